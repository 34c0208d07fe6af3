/*
 * Presents the chosen files of a tape volume to the restore loop. Names and sizes come from the
 * list and the CRCs from a map filled once at construction, while the restoring itself is passed
 * on to the tape reader.
 */
#include "app/FonteDeBackupFita.h"

#include "tape/format/KAPTapeReader.h"

TFonteDeBackupFita::TFonteDeBackupFita(
    TKAPTapeReader& _leitor, const TListaDeArquivosARestaurar& _lista,
    const std::vector<std::unique_ptr<TBVDirEntryReader>>& entradasDoVolume, TTipoDoItem _tipo)
    : leitor(_leitor), lista(_lista), tipo(_tipo) {
    // The CRCs are copied here, so entradasDoVolume need not outlive the constructor. With a
    // repeated name, emplace keeps the first CRC.
    for (const auto& e : entradasDoVolume) {
        crcs.emplace(e->pFileName, static_cast<uint32_t>(e->pCRC32));
    }
}

uint32_t TFonteDeBackupFita::Crc(size_t i) const {
    const auto crc = crcs.find(lista[i]->pFileName);
    // 0 means the name is not in the volume directory, and cannot be told from a recorded CRC of
    // 0.
    return crc == crcs.end() ? 0 : crc->second;
}

WideString TFonteDeBackupFita::Origem() const {
    return leitor.NomeDrive();
}

int64_t TFonteDeBackupFita::Restaura(size_t i, const TDestinoDaRestauracao& destino) {
    return leitor.RestoreFile(lista[i]->pFileName, destino.destino, destino.restaurarTodos,
                              destino.restaurarPastas, destino.restaurarACL);
}

const plataforma::PerdasDoBackup& TFonteDeBackupFita::PerdasDoUltimoArquivo() const {
    return leitor.PerdasDoUltimoArquivo();
}

bool TFonteDeBackupFita::TemFaseDasPastas() const {
    return tipo != TIPO_EXCHANGE_BRICK_LEVEL && tipo != TIPO_ESTADO_DO_SISTEMA_VSS;
}

int64_t TFonteDeBackupFita::CriaPastas(const TDestinoDaRestauracao& destino, bool& simParaTodos) {
    if (destino.restaurarTodos) {
        return leitor.RestoreDirectories(destino.destino, simParaTodos);
    }
    leitor.RestoreDirectoriesAtribs(destino.destino);
    // The attributes step reports no count, so it adds no folder failures and leaves simParaTodos
    // untouched.
    return 0;
}
