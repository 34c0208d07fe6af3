#include "tape/format/ThreadLeitorDeFita.h"

#include <algorithm>
#include <vector>

#include <zlib.h>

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

TTapeReaderThread::TTapeReaderThread(TBoundedBuffer& _boundedBuffer,
                                     const TCriaLeitorDeBlocos& criaLeitor, int64_t tapeFileSize)
    : boundedBuffer(_boundedBuffer), pTapeFileSize(tapeFileSize) {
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

void TTapeReaderThread::Execute() {
    std::vector<uint8_t> trabalho(boundedBuffer.EntryMaxSize());
    try {
        if (!pLeitor) {
            return;
        }
        int64_t n = 0;
        do {
            const int64_t falta = pTapeFileSize - pNCopiedBytes.load();
            n = std::min<int64_t>({static_cast<int64_t>(pLeitor->BlockSize()), falta,
                                   static_cast<int64_t>(trabalho.size())});
            n = std::max<int64_t>(n, 0);
            pLeitor->Read(trabalho.data(), static_cast<int32_t>(n), this);
            pCrc = static_cast<uint32_t>(
                crc32_z(pCrc.load(), trabalho.data(), static_cast<size_t>(n)));
            pNCopiedBytes += n;
            if (!boundedBuffer.PutEntry(trabalho.data(), static_cast<uint32_t>(n))) {
                break;  // o outro lado parou: não adianta ler mais
            }
        } while (n != 0 && !Terminated());
    } catch (const WideException& e) {
        Falhou(e);
    } catch (const std::exception& e) {
        GravaLogDaThread(u"TapeReaderThread.Execute exception ao ler dados da fita", e);
        Falhou(WrapException(e));
    }
    boundedBuffer.NoMoreEntries();
}
