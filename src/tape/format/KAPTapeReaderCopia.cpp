// Cópia de um arquivo guardado sem compressão: uma thread lê a fita, outra grava o
// arquivo, e a thread principal espera por elas sem girar, mantendo a interface viva.
// Um arquivo que cabe num espaço do anel é copiado pela própria thread principal:
// as duas threads não teriam nada a sobrepor (uma leria o espaço, a outra o
// gravaria depois), e criá-las custa centenas de microssegundos por arquivo, o
// que numa fita de milhares de arquivos pequenos é quase todo o tempo.
#include <algorithm>
#include <chrono>

#include "foundation/Erros.h"
#include "interacao/Interacao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/FalhaDaDecodificacao.h"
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
        thread.Porta().ProcessaMensagens();  // um pedido de fita da thread pode estar esperando
    }
    thread.WaitFor();
}

// A saída recusou um pedaço: o motivo dela, como o de um descompressor que parou
// (cancelamento, falha de gravação ou, com dados além do declarado ou um fluxo de
// backup malformado, dados danificados). Uma saída que recusa nunca está Concluida.
[[noreturn]] void LancaRecusaDaSaida(TSaidaDeEntrada& saida, const WideString& dest) {
    const WideString danificados = MensagemDeDadosDanificados(dest);
    LancaFalhaDaDecodificacao(saida.Motivo(), saida, nullptr, danificados, dest);
    throw EDCLExplode(danificados);
}

}  // namespace

void TKAPTapeReader::CopyTapeToFileThread(const TBVDirEntryReader& entry,
                                          const WideString& destinationPath,
                                          const WideString& relName, bool restaurarACLs,
                                          int64_t& flagBytes) {
    const WideString dest = destinationPath + relName;
    flagBytes = 0;
    const TBVHeader& header = BVHeaderEntry(extractingBVDirIndex);
    const uint32_t espacoDoAnel =
        TamanhoDoEspacoDoAnel(static_cast<uint32_t>(pKAPTape->BlockSize()));
    const int64_t naMesmaThreadAte =
        pCopiaNaMesmaThreadAte >= 0 ? pCopiaNaMesmaThreadAte : int64_t{espacoDoAnel};
    const bool naMesmaThread = entry.pTapeFileSize <= naMesmaThreadAte;

    // Os bytes lidos já param em pTapeFileSize.
    TEntradaDaSaida daSaida = EntradaDaSaida(entry, dest, restaurarACLs);
    daSaida.substituiExistente = pSubstituiExistente;
    // Pelas threads, a que lê soma a CRC, com os bytes no cache dela.
    daSaida.somaCrc = naMesmaThread;
    const std::unique_ptr<TSaidaDeEntrada> criada = pSaidas->Cria(daSaida);
    TSaidaDeEntrada& saida = *criada;
    if (naMesmaThread) {
        CopiaNaMesmaThread(entry, saida, dest, espacoDoAnel, flagBytes);
        return;
    }
    uint32_t crc = 0;

    TBoundedBuffer buffer(espacoDoAnel);
    auto leitor = std::make_unique<TTapeReaderThread>(
        pPorta, buffer, [this] { return NovoLeitorDeBlocos(); }, entry.pTapeFileSize);
    auto gravador = std::make_unique<TTapeFileWriterThread>(pPorta, buffer, saida);
    bool iniciou = false;

    auto paraTudo = [&] {
        leitor->Terminate();
        gravador->Terminate();
        buffer.StopForError();  // acorda quem estiver esperando no anel
    };
    // As threads terminam antes da saída (que apaga o arquivo numa falha).
    auto espera = [&] {
        if (iniciou) {
            EsperaComInterface(*gravador);
            EsperaComInterface(*leitor);
        }
        gravador.reset();
        leitor.reset();
    };

    try {
        TTapeBlockReader* blocos = leitor->pTapeBlockReader();
        if (blocos) {
            LeMarcaDeInicio(header.UsesStartEndFileFlags(), *blocos, flagBytes);
        }
        leitor->Start();
        gravador->Start();
        iniciou = true;

        // O progresso é consultado ao menos uma vez por arquivo, mesmo quando a cópia
        // acaba antes da primeira volta: um cancelamento pedido nunca se perde.
        for (;;) {
            if (leitor->Error() || gravador->Parou()) {
                paraTudo();
                break;
            }
            if (!UpdateProgress(restauracao.bytesRestaurados + leitor->NCopiedBytes())) {
                restauracao.cancelamentoPedido = true;
                paraTudo();
                throw EUserCancel();
            }
            if (gravador->Finished()) {
                break;
            }
            gravador->EsperaFim(kEsperaEntreAtualizacoes);
        }
        EsperaComInterface(*gravador);
        EsperaComInterface(*leitor);
        if (gravador->Parou()) {
            LancaRecusaDaSaida(saida, dest);
        }
        if (leitor->Error()) {
            std::rethrow_exception(leitor->GetRaisedException());
        }
        crc = leitor->Crc();
        if (blocos) {
            LeMarcaDeFim(header.UsesStartEndFileFlags(), *blocos, flagBytes);
        }
    } catch (...) {
        espera();
        throw;
    }
    espera();
    ConcluiArquivo(saida, entry, crc, true);
}

// Os mesmos passos das duas threads, um depois do outro: a marca de início, os
// dados em pedaços de um espaço do anel (a CRC somada pela saída), a marca de fim.
void TKAPTapeReader::CopiaNaMesmaThread(const TBVDirEntryReader& entry, TSaidaDeEntrada& saida,
                                        const WideString& dest, uint32_t pedaco,
                                        int64_t& flagBytes) {
    // Uma falha da fita sai como sairia da thread que lê: a cópia da família.
    const auto daFita = [](auto&& leitura) {
        try {
            leitura();
        } catch (const WideException& e) {
            std::rethrow_exception(e.CreateCopy());
        } catch (const std::exception& e) {
            throw TKAPThread::WrapException(e);
        }
    };
    const TBVHeader& header = BVHeaderEntry(extractingBVDirIndex);
    std::unique_ptr<TTapeBlockReader> blocos;
    daFita([&] { blocos = NovoLeitorDeBlocos(); });
    daFita([&] { LeMarcaDeInicio(header.UsesStartEndFileFlags(), *blocos, flagBytes); });
    pBufferDaCopia.resize(std::max<size_t>(pBufferDaCopia.size(), pedaco));
    // O progresso é consultado antes de cada pedaço e no fim, ao menos uma vez.
    for (int64_t copiados = 0;;) {
        if (!UpdateProgress(restauracao.bytesRestaurados + copiados)) {
            restauracao.cancelamentoPedido = true;
            throw EUserCancel();
        }
        if (copiados >= entry.pTapeFileSize) {
            break;
        }
        const auto n =
            static_cast<int32_t>(std::min<int64_t>(pedaco, entry.pTapeFileSize - copiados));
        daFita([&] { blocos->Read(pBufferDaCopia.data(), n); });
        copiados += n;
        if (!saida.Grava(pBufferDaCopia.data(), static_cast<size_t>(n))) {
            LancaRecusaDaSaida(saida, dest);
        }
    }
    LeMarcaDeFim(header.UsesStartEndFileFlags(), *blocos, flagBytes);
    ConcluiArquivo(saida, entry, saida.Crc(), true);
}
