#include "tape/format/ThreadLeitorDeFita.h"

#include <algorithm>

#include "foundation/Crc32.h"
#include "foundation/Log.h"

namespace {
const char16_t* const kLogThreads = u"ThreadException.Log";

void GravaLogDaThread(const WideString& local, const std::exception& e) {
    try {
        GravaLogDebug(local, u"e.Message : " + texto::DeUtf8(e.what()), kLogThreads);
    } catch (const WideException&) {
        // o log de diagnóstico não muda o erro que se relata
    }
}
}  // namespace

TTapeReaderThread::TTapeReaderThread(TInteracao& porta, TBoundedBuffer& _boundedBuffer,
                                     const TCriaLeitorDeBlocos& criaLeitor, int64_t tapeFileSize)
    : TKAPThread(porta), boundedBuffer(_boundedBuffer), pTapeFileSize(tapeFileSize) {
    try {
        pLeitor = criaLeitor();
    } catch (const WideException& e) {
        Falhou(e);
    } catch (const std::exception& e) {
        GravaLogDaThread(u"TTapeReaderThread.Create. Exception ao criar o TTapeBlockReader", e);
        Falhou(WrapException(e));
    }
}

TTapeReaderThread::~TTapeReaderThread() {
    Terminate();
    WaitFor();
}

void TTapeReaderThread::Falhou(const WideException& e) {
    boundedBuffer.StopForError();
    SetError(e);
    Terminate();
}

// Um espaço do anel, menos o que falta do bloco corrente quando ele está pela
// metade: assim os pedaços seguintes começam em blocos inteiros, que o leitor de
// blocos entrega direto no destino.
int64_t TTapeReaderThread::TamanhoDoPedaco() const {
    const int64_t espaco = boundedBuffer.EntryMaxSize();
    const int64_t bloco = pLeitor->BlockSize();
    const int64_t noBloco = bloco - pLeitor->BlockUsed();
    if (noBloco <= 0 || noBloco >= bloco || espaco < 2 * bloco) {
        return espaco;
    }
    return noBloco + (espaco / bloco - 1) * bloco;
}

// Cada espaço do anel é enchido no lugar, com tantos bytes quantos couberem (vários
// blocos da fita); o último pedaço, vazio, diz ao gravador que os dados acabaram.
void TTapeReaderThread::Execute() {
    try {
        if (!pLeitor) {
            return;
        }
        int64_t n = 0;
        do {
            const int64_t falta = pTapeFileSize - pNCopiedBytes.load();
            n = std::min<int64_t>(falta, TamanhoDoPedaco());
            n = std::max<int64_t>(n, 0);
            uint8_t* espaco = boundedBuffer.ReservaEntrada();
            if (espaco == nullptr) {
                break;  // o outro lado parou: não adianta ler mais
            }
            pLeitor->Read(espaco, static_cast<int32_t>(n), this);
            // A CRC aqui, com os bytes que a leitura acabou de pôr no cache deste
            // núcleo: somada no gravador ela era a primeira a buscá-los de longe.
            pCrc = Crc32(pCrc, espaco, static_cast<size_t>(n));
            pNCopiedBytes += n;
            boundedBuffer.ConfirmaEntrada(static_cast<uint32_t>(n));
        } while (n != 0 && !Terminated());
    } catch (const WideException& e) {
        Falhou(e);
    } catch (const std::exception& e) {
        GravaLogDaThread(u"TapeReaderThread.Execute exception ao ler dados da fita", e);
        Falhou(WrapException(e));
    }
    boundedBuffer.NoMoreEntries();
}
