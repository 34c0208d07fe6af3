// Cópia de um arquivo guardado sem compressão: uma thread lê a fita, outra grava o
// arquivo, e a thread principal espera por elas sem girar, mantendo a interface viva.
#include <algorithm>
#include <chrono>

#include "foundation/ArquivosUtil.h"
#include "interacao/Interacao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Arquivos.h"
#include "tape/format/BoundedBuffer.h"
#include "tape/format/KAPTapeReader.h"
#include "tape/format/MarcasDeArquivo.h"
#include "tape/format/ThreadGravadorDeArquivo.h"
#include "tape/format/ThreadLeitorDeFita.h"

namespace {
// Entre duas atualizações da interface a thread principal dorme esperando o fim
// da thread (ou este tempo), em vez de girar.
constexpr std::chrono::milliseconds kEsperaEntreAtualizacoes{50};

// Cada espaço do anel leva vários blocos, até 128 KiB: menos trocas entre as
// threads e gravações maiores, e o anel inteiro (11 espaços) ainda cabe no cache,
// onde o CRC e a gravação acham os bytes que a leitura acabou de pôr (espaços de
// 1 MiB foram duas vezes mais lentos). Blocos maiores: um bloco por espaço.
uint32_t TamanhoDoEspacoDoAnel(uint32_t bloco) {
    constexpr uint32_t kAlvo = 128 * 1024;
    return bloco * std::max<uint32_t>(1, kAlvo / bloco);
}

void EsperaComInterface(TKAPThread& thread) {
    while (!thread.EsperaFim(kEsperaEntreAtualizacoes)) {
        if (TInteracao* porta = InteracaoAtual()) {
            porta->ProcessaMensagens();  // um pedido de fita da thread pode estar esperando
        }
    }
    thread.WaitFor();
}

}  // namespace

WideString MensagemDeCrc(const WideString& dest) {
    return W("Problemas no CRC do arquivo \"") + dest +
           W("\". O arquivo não foi restaurado corretamente.");
}

void TKAPTapeReader::CopyTapeToFileThread(const TBVDirEntryReader& entry,
                                          const WideString& destinationPath,
                                          const WideString& relName,
                                          TResultTratamentoUnidadeUNC tuu, bool restaurarACLs,
                                          int64_t& flagBytes) {
    const WideString dest = destinationPath + relName;
    flagBytes = 0;
    bool apagar = false;
    bool iniciou = false;
    const TBVHeader& header = BVHeaderEntry(extractingBVDirIndex);

    TBoundedBuffer buffer(TamanhoDoEspacoDoAnel(static_cast<uint32_t>(pKAPTape->pBlockSize)));
    auto leitor = std::make_unique<TTapeReaderThread>(
        buffer, [this] { return NovoLeitorDeBlocos(); }, entry.pTapeFileSize);
    auto gravador = std::make_unique<TTapeFileWriterThread>(
        buffer, restaurarACLs, restauracao.naoUsarBackupWrite.load(), dest,
        restauracao.bytesRestaurados.load(), destinationPath, relName, tuu);
    gravador->AbreArquivoDestino();

    auto paraTudo = [&] {
        leitor->Terminate();
        gravador->Terminate();
        buffer.StopForError();  // acorda quem estiver esperando no anel
    };
    auto finaliza = [&] {
        if (iniciou) {
            EsperaComInterface(*gravador);
        }
        gravador.reset();  // fecha o arquivo
        if (apagar) {
            ApagaArquivo(dest);
        }
        if (iniciou) {
            EsperaComInterface(*leitor);
        }
        leitor.reset();
    };

    try {
        TTapeBlockReader* blocos = leitor->pTapeBlockReader();
        if (header.UsesStartEndFileFlags() && blocos) {
            TStartFileFlag inicio;
            inicio.Load(*blocos);
            flagBytes += inicio.Size();
        }
        leitor->Start();
        gravador->Start();
        iniciou = true;

        // O progresso é consultado ao menos uma vez por arquivo, mesmo quando a cópia
        // acaba antes da primeira volta: um cancelamento pedido nunca se perde.
        for (;;) {
            if (leitor->pError || gravador->pError) {
                paraTudo();
                break;
            }
            if (!UpdateProgress(restauracao.bytesRestaurados + leitor->pNCopiedBytes)) {
                apagar = true;
                paraTudo();
                throw EUserCancel();
            }
            if (gravador->pFinished) {
                break;
            }
            gravador->EsperaFim(kEsperaEntreAtualizacoes);
        }
        EsperaComInterface(*gravador);
        EsperaComInterface(*leitor);
        if (leitor->pError) {
            apagar = true;
            std::rethrow_exception(leitor->GetRaisedException());
        }
        if (gravador->pError) {
            apagar = true;
            std::rethrow_exception(gravador->GetRaisedException());
        }
        if (header.UsesStartEndFileFlags() && blocos) {
            flagBytes += TEndFileFlag::Size();
            TEndFileFlag fim;
            fim.Load(*blocos);
        }
        const plataforma::FileTime criacao = entry.pFileCreationTime;
        const plataforma::FileTime acesso = entry.pFileLastAccessTime;
        const plataforma::FileTime gravacao = entry.pFileLastWriteTime;
        gravador->pDestFile().DefineTempos(&criacao, &acesso, &gravacao);
        if (leitor->pCrc != static_cast<uint32_t>(entry.pCRC32)) {
            throw EDCLCRC(MensagemDeCrc(dest));  // o arquivo fica
        }
        plataforma::DefineAtributos(CaminhoLongo(dest), entry.pFileAttr);
    } catch (...) {
        finaliza();
        throw;
    }
    finaliza();
}
