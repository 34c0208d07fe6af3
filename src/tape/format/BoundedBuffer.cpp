#include "tape/format/BoundedBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
constexpr std::chrono::milliseconds kFatia{1000};
}

TBoundedBuffer::TBoundedBuffer(uint32_t entryMaxSize)
    : entries(kEspacos, std::vector<uint8_t>(entryMaxSize)),
      usedSizes(kEspacos, 0),
      pEntryMaxSize(entryMaxSize) {}

bool TBoundedBuffer::PutEntry(const uint8_t* entry, uint32_t entrySize) {
    std::unique_lock<std::mutex> trava(pTrava);
    while (!stopForError_ && cheios >= kCheiosNoMaximo) {
        pMudou.wait_for(trava, kFatia);
    }
    if (stopForError_) {
        return false;
    }
    const uint32_t n = std::min(entrySize, pEntryMaxSize);
    if (n > 0) {
        std::memcpy(entries[static_cast<size_t>(nextEntryToWrite)].data(), entry, n);
    }
    usedSizes[static_cast<size_t>(nextEntryToWrite)] = n;
    nextEntryToWrite = (nextEntryToWrite + 1) % kEspacos;
    ++cheios;
    trava.unlock();
    pMudou.notify_all();
    return true;
}

TBoundedBufferEntry TBoundedBuffer::GetEntry() {
    TBoundedBufferEntry resultado;
    std::unique_lock<std::mutex> trava(pTrava);
    while (!stopForError_ && cheios == 0 && !noMoreEntries_) {
        pMudou.wait_for(trava, kFatia);
    }
    if (stopForError_ || cheios == 0) {
        return resultado;
    }
    resultado.entry = entries[static_cast<size_t>(nextEntryToRead)].data();
    resultado.usedSize = usedSizes[static_cast<size_t>(nextEntryToRead)];
    nextEntryToRead = (nextEntryToRead + 1) % kEspacos;
    --cheios;
    trava.unlock();
    pMudou.notify_all();
    return resultado;
}

void TBoundedBuffer::NoMoreEntries() {
    {
        std::lock_guard<std::mutex> trava(pTrava);
        noMoreEntries_ = true;
    }
    pMudou.notify_all();
}

void TBoundedBuffer::StopForError() {
    {
        std::lock_guard<std::mutex> trava(pTrava);
        stopForError_ = true;
    }
    pMudou.notify_all();
}

bool TBoundedBuffer::Parado() const {
    std::lock_guard<std::mutex> trava(pTrava);
    return stopForError_;
}
