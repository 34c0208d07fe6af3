// Restauração de um arquivo: nome de destino, entrada, sobrescrita, posição na fita.
#include <cmath>
#include <ctime>

#include "foundation/Aritmetica.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/Utilitarios.h"
#include "interacao/ConfirmaSobrescrita.h"
#include "interacao/Interacao.h"
#include "nucleo/NomeNoDestino.h"
#include "nucleo/SaidaRestaurada.h"
#include "platform/Arquivos.h"
#include "tape/format/KAPTapeReader.h"

TBVDirEntryReader& TKAPTapeReader::FindBVDirEntry(const WideString& name) {
    for (const auto& e : extractingBVDir->pEntries) {
        if (e->pFileName == name) {
            return *e;
        }
    }
    throw EFind(u"TKAPTapeReader.FindBVDirEntry()");
}

TBVDirEntryReader* TKAPTapeReader::NextFileEntry() {
    auto& entradas = extractingBVDir->pEntries;
    while (currentFileBVDirEntry < entradas.size()) {
        TBVDirEntryReader* e = entradas[currentFileBVDirEntry++].get();
        if (!e->IsDir()) {
            return e;
        }
    }
    return nullptr;
}

void TKAPTapeReader::AdvanceCurrentPos(int64_t bytes) {
    const int64_t bloco = pKAPTape->BlockSize();
    currentPos += bytes / bloco + (bytes % bloco != 0 ? 1 : 0);
}

bool TKAPTapeReader::UpdateProgress(int64_t total) {
    bool continua = true;
    if (TJanelaProgresso* janela = pPorta.JanelaProgresso()) {
        janela->SetTamanhoParcial(total);
        continua = janela->ContinuaProcessando();
    }
    pPorta.ProcessaMensagens();
    return continua;
}

// A confirmação de sobrescrita: true para gravar (a saída substitui o existente no fim).
bool TKAPTapeReader::ConfirmaSobrescrita(const WideString& dest, const TBVDirEntryReader& entry) {
    const auto novo = [&entry] {
        return (entry.pFileLastWriteTime == 0 ? W("<data inválida>")
                                              : TextoDataHoraDoFileTime(entry.pFileLastWriteTime)) +
               u" - " + FormataTamanho(static_cast<uint64_t>(entry.pFileSize), false);
    };
    return ::ConfirmaSobrescrita(pPorta, dest, entry.pFileName, novo, pSobrescreverTodos);
}

// Põe a fita no primeiro bloco do arquivo, pedindo a fita certa num volume particionado.
void TKAPTapeReader::PosicionaNoArquivo(const TBVDirEntryReader& entry) {
    int64_t base = extractingBVDir->pPosFirstFile;
    if (BVHeaderEntry(extractingBVDirIndex).pStatus == _BVParticionado) {
        if (pCurrentTapeNumber != entry.pTapeNumber) {
            AskForTape(extractingBVDirIndex, entry.pTapeNumber);
            pCurrentTapeNumber = entry.pTapeNumber;
            currentTapePosFirstFile = pKAPTape->GetCurrentPos();
            currentPos = currentTapePosFirstFile;  // a posição antiga era de outra fita
        }
        base = currentTapePosFirstFile;
    }
    const int64_t start = base + entry.pBlockOffset;
    if (currentPos != start) {
        Posiciona(start);
        currentPos = start;
    }
}

int64_t TKAPTapeReader::RestoreFile(const WideString& fileName, const WideString& destinationPath,
                                    bool restaurarTodos, bool restaurarPastas, bool restaurarACLs) {
    TResultTratamentoUnidadeUNC tuu = tuuNadaFeito;
    const WideString relName = NomeDestinoFita(extractingBVDir->PathCompleto(), destinationPath,
                                               fileName, restaurarPastas, tuu);
    VerificaNomeNoDestino(relName, destinationPath);

    TBVDirEntryReader* entry = nullptr;
    if (restaurarTodos) {
        entry = NextFileEntry();
    }
    if (!entry || entry->pFileName != fileName) {
        entry = &FindBVDirEntry(fileName);
    }
    if (!ConfirmaSobrescrita(destinationPath + relName, *entry)) {
        return entry->pFileSize;
    }
    // As pastas do arquivo existem e nenhuma é link antes de a fita andar.
    pPastas.Prepara(ParteDePasta(relName), destinationPath);
    PosicionaNoArquivo(*entry);

    // Lendo dados de arquivos (depois de ler um diretório a operação ainda dizia
    // _ReadingBVDir, o que recusaria a troca de fita no meio do arquivo).
    pCurrentOperation = _ReadingFiles;
    const uint16_t t0 = pCurrentTapeNumber;
    int64_t flagBytes = 0;
    const TBVHeader& header = BVHeaderEntry(extractingBVDirIndex);
    try {
        if (header.pCompressao == _ComprimePorSoftware) {
            UncompressTapeToFile(header.pAlgoritmo, *entry, destinationPath, relName, restaurarACLs,
                                 flagBytes);
        } else {
            CopyTapeToFileThread(*entry, destinationPath, relName, restaurarACLs, flagBytes);
        }
    } catch (...) {
        if (pCurrentTapeNumber != t0) {
            currentPos = pKAPTape->GetCurrentPos();
        }
        throw;
    }
    if (pCurrentTapeNumber != t0) {
        currentPos = pKAPTape->GetCurrentPos();
    } else {
        AdvanceCurrentPos(SomaLimitada(entry->pTapeFileSize, flagBytes));
    }
    return entry->pFileSize;
}

void ConcluiArquivo(TSaidaRestaurada& saida, const TBVDirEntryReader& entry, uint32_t crc) {
    if (crc != static_cast<uint32_t>(entry.pCRC32)) {
        saida.Mantem();
        throw EDCLCRC(MensagemDeCrc(saida.Destino()));  // o arquivo fica
    }
    const plataforma::FileTime criacao = entry.pFileCreationTime;
    const plataforma::FileTime acesso = entry.pFileLastAccessTime;
    const plataforma::FileTime gravacao = entry.pFileLastWriteTime;
    saida.Conclui(&criacao, &acesso, &gravacao, entry.pFileAttr);
}
