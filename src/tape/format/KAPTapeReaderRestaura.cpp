// Restauração de um arquivo: nome de destino, entrada, sobrescrita, posição na fita.
#include <cmath>
#include <ctime>

#include "foundation/Aritmetica.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/Utilitarios.h"
#include "interacao/ConfirmaSobrescrita.h"
#include "interacao/Interacao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/NomeNoDestino.h"
#include "platform/Arquivos.h"
#include "tape/format/KAPTapeReader.h"

// Pelo índice dos nomes do diretório em restauração, feito na primeira busca:
// restaurar uma seleção de milhares de arquivos não percorre a lista a cada um.
// Nomes repetidos (versão 1) dão o primeiro, como a busca em ordem. Um índice que
// não confere com a lista (o diretório foi lido de novo) é refeito.
TBVDirEntryReader& TKAPTapeReader::FindBVDirEntry(const WideString& name) {
    const auto& entradas = extractingBVDir->pEntries;
    const auto acha = [&]() -> TBVDirEntryReader* {
        const auto it = pIndiceDosNomes.find(name);
        if (it == pIndiceDosNomes.end() || it->second >= entradas.size() ||
            entradas[it->second]->pFileName != name) {
            return nullptr;
        }
        return entradas[it->second].get();
    };
    TBVDirEntryReader* e = pIndiceDe == extractingBVDir ? acha() : nullptr;
    if (e == nullptr) {
        pIndiceDosNomes.clear();
        pIndiceDosNomes.reserve(entradas.size());
        for (size_t i = 0; i < entradas.size(); ++i) {
            pIndiceDosNomes.emplace(entradas[i]->pFileName, i);  // fica o primeiro
        }
        pIndiceDe = extractingBVDir;
        e = acha();
    }
    if (e == nullptr) {
        throw EFind(u"TKAPTapeReader.FindBVDirEntry()");
    }
    return *e;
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
    const bool grava = ::ConfirmaSobrescrita(pPorta, dest, entry.pFileName, novo,
                                             pSobrescreverTodos, pSubstituiExistente);
    pNaoSobrescritos += grava ? 0 : 1;
    return grava;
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
    pPerdasDoUltimo = {};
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
    if (pSaidas->GravaNoDestino()) {
        if (!ConfirmaSobrescrita(destinationPath + relName, *entry)) {
            return entry->pFileSize;
        }
        // As pastas do arquivo existem e nenhuma é link antes de a fita andar.
        pPastas.Prepara(ParteDePasta(relName), destinationPath);
    }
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

TEntradaDaSaida TKAPTapeReader::EntradaDaSaida(const TBVDirEntryReader& entry,
                                               const WideString& dest, bool restaurarACLs) const {
    TEntradaDaSaida e;
    e.destino = dest;
    // A fita guarda sempre o fluxo de backup: os dados do arquivo (blocos esparsos
    // inclusive) não passam do tamanho original, que os buracos (não guardados no
    // fluxo) podem deixar maior que o fluxo.
    e.fluxoDeBackup = true;
    e.backupComSeguranca = extractingBVDir && extractingBVDir->pCopiarACLs;
    e.restaurarSeguranca = restaurarACLs;
    e.tamanhoOriginal = entry.pFileSize;
    e.progressoAnterior = restauracao.bytesRestaurados;
    return e;
}

void TKAPTapeReader::ConcluiArquivo(TSaidaDeEntrada& saida, const TBVDirEntryReader& entry,
                                    uint32_t crc, bool temposAntesDaCrc) {
    const plataforma::FileTime criacao = entry.pFileCreationTime;
    const plataforma::FileTime acesso = entry.pFileLastAccessTime;
    const plataforma::FileTime gravacao = entry.pFileLastWriteTime;
    if (crc != static_cast<uint32_t>(entry.pCRC32)) {
        // O arquivo fica, sem atributos; com as datas quando elas vêm antes da CRC.
        if (temposAntesDaCrc) {
            saida.MantemELancaCrc(MensagemDeCrc(saida.Destino()), &criacao, &acesso, &gravacao);
        }
        saida.MantemELancaCrc(MensagemDeCrc(saida.Destino()));
    }
    saida.Conclui(&criacao, &acesso, &gravacao, entry.pFileAttr);
    pPerdasDoUltimo = saida.Perdas();
}
