/*
 * Serves the chosen entries of an open ZIP to the restore loop, passing extraction and folders on
 * to the ZIP engine. Each choice pairs a name with an entry pointer that may be null, and the
 * methods that read the entry allow for that.
 */
#include "app/FonteDeBackupZip.h"

#include "nucleo/EstadoDaRestauracao.h"

TFonteDeBackupZip::TFonteDeBackupZip(TZIPFile& _zip, const TEscolhidas& _escolhidas,
                                     const WideString& _arquivoZIP)
    : zip(_zip), escolhidas(_escolhidas), arquivoZIP(_arquivoZIP) {}

int64_t TFonteDeBackupZip::Tamanho(size_t i) const {
    const TZIPEntry* entrada = escolhidas[i].second;
    // A choice without an entry counts as size 0, so only its name identifies it.
    return entrada ? entrada->pUncompressedSize : 0;
}

uint32_t TFonteDeBackupZip::Crc(size_t i) const {
    const TZIPEntry* entrada = escolhidas[i].second;
    return entrada ? static_cast<uint32_t>(entrada->pCentralDir->pCRC32) : 0;
}

int64_t TFonteDeBackupZip::Restaura(size_t i, const TDestinoDaRestauracao& destino) {
    const auto& [nome, entrada] = escolhidas[i];
    // Cleared before each extraction, so that a request made during one entry does not carry over
    // to the next.
    restauracao.cancelamentoPedido = false;
    return zip.ExtractFile(nome, destino.destino, destino.restaurarPastas,
                           entrada ? entrada->pCentralDir : nullptr);
}

const plataforma::PerdasDoBackup& TFonteDeBackupZip::PerdasDoUltimoArquivo() const {
    return zip.PerdasDoUltimoArquivo();
}

int64_t TFonteDeBackupZip::CriaPastas(const TDestinoDaRestauracao& destino, bool& simParaTodos) {
    if (destino.restaurarTodos) {
        return zip.ExtractDirectories(destino.destino, simParaTodos);
    }
    zip.RestoreDirectoriesAtribs(destino.destino);
    // No failures to report: only the attributes were set and simParaTodos was not consulted.
    return 0;
}
