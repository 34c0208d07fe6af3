#include "tape/format/DiretorioDoVolume.h"

#include "foundation/Aritmetica.h"
#include "tape/format/RegistroDeFita.h"

namespace {
constexpr std::string_view kAssinatura = "K.A.P. Backup - BVDir";
}

TBVDirEntryReader& TBVDir::Entry(size_t index) const {
    if (index < 1 || index > pEntries.size()) {
        throw EFind(u"TBVDir.Entry()");
    }
    return *pEntries[index - 1];
}

int64_t TBVDir::FileCount() const {
    int64_t n = 0;
    for (const auto& e : pEntries) {
        n += e->IsDir() ? 0 : 1;
    }
    return n;
}

int64_t TBVDir::FileSize() const {
    int64_t soma = 0;
    for (const auto& e : pEntries) {
        AcumulaLimitado(soma, e->IsDir() ? 0 : e->pFileSize);
    }
    return soma;
}

bool TBVDir::PathCompleto() const {
    return !pEntries.empty() && pEntries.front()->PathCompleto();
}

void TBVDirReader::Load(TBlockReader& blockReader, bool readEntries) {
    bvEntriesPosition = 0;
    pbvDirTapePosition = blockReader.PhysicalCurrentPosition();
    pbvTapeNumber = blockReader.TapeNumber();
    CarregaRegistro(MensagemDeRegistroDanificado(u"BVDir"), [&] { LeCabecalho(blockReader); });
    if (readEntries) {
        LeEntradas(blockReader);
    }
    pPodeConterDuplicados = versionNumber == 1;
}

void TBVDirReader::LeCabecalho(TBlockReader& r) {
    ExigeAssinatura(r, kAssinatura, MensagemDeRegistroDanificado(u"BVDir"));
    versionNumber = r.ReadWord();
    ExigeVersaoConhecida(versionNumber, kVersaoAtual);
    uint16_t tamanho = static_cast<uint16_t>(kAssinatura.size()) + 2;

    pPosFirstFile = r.ReadInt64();
    tamanho += 8;
    pNaoUsarBackupRead = false;
    if (versionNumber >= 3) {
        pNaoUsarBackupRead = r.ReadBoolean();
        tamanho += 1;
    }
    pTipoBackup = TIPO_GENERICO;
    if (versionNumber == 4) {
        pTipoBackup = r.ReadBoolean() ? TIPO_EXCHANGE_SERVER_55 : TIPO_GENERICO;
        tamanho += 1;
    } else if (versionNumber >= 5) {
        const uint8_t tipo = r.ReadByte();
        if (tipo > kMaiorTipoDoItem) {
            throw EBVRegistroInvalido();
        }
        pTipoBackup = static_cast<TTipoDoItem>(tipo);
        tamanho += 1;
    }
    pCopiarACLs = false;
    if (versionNumber >= 6) {
        pCopiarACLs = r.ReadBoolean();
        tamanho += 1;
    }
    pEntryCount = r.ReadCardinal();
    bvEntriesPosition = tamanho + 4;
}

// A contagem é hostil: cada entrada é lida da fita antes de entrar na lista.
// A soma dos tamanhos também: um total que não cabe em 64 bits é registro danificado,
// e daí em diante FileSize e ListFiles somam sem estourar.
void TBVDirReader::LeEntradas(TBlockReader& r) {
    pEntries.clear();
    int64_t total = 0;
    for (uint32_t i = 0; i < pEntryCount; ++i) {
        auto entrada = std::make_unique<TBVDirEntryReader>();
        entrada->Load(r);
        if (!entrada->IsDir() && __builtin_add_overflow(total, entrada->pFileSize, &total)) {
            throw EBVException(MensagemDeRegistroDanificado(u"BVDir"));
        }
        pEntries.push_back(std::move(entrada));
    }
}

void TBVDirReader::PosicionaEntries(TBlockReader& blockReader) const {
    blockReader.Skip(bvEntriesPosition);
}

TListaDeArquivosARestaurar TBVDirReader::ListFiles(int64_t& fileListSize) const {
    TListaDeArquivosARestaurar lista;
    fileListSize = 0;
    for (const auto& e : pEntries) {
        if (e->IsDir()) {
            continue;
        }
        lista.push_back(std::make_unique<TRestoreTapeFileInfo>(e->pFileName, e->pTapeNumber,
                                                               e->pBlockOffset, e->pFileSize));
        AcumulaLimitado(fileListSize, e->pFileSize);
    }
    return lista;
}
