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
    uint8_t* espaco = ReservaEntrada();
    if (espaco == nullptr) {
        return false;
    }
    const uint32_t n = std::min(entrySize, pEntryMaxSize);
    if (n > 0) {
        std::memcpy(espaco, entry, n);
    }
    ConfirmaEntrada(n);
    return true;
}

// O espaço reservado é o de nextEntryToWrite: com no máximo 10 cheios ele não é o
// que o consumidor recebeu por último, e só a confirmação o conta como cheio.
uint8_t* TBoundedBuffer::ReservaEntrada() {
    std::unique_lock<std::mutex> trava(pTrava);
    while (!stopForError_ && cheios >= kCheiosNoMaximo) {
        pMudou.wait_for(trava, kFatia);
    }
    if (stopForError_) {
        return nullptr;
    }
    return entries[static_cast<size_t>(nextEntryToWrite)].data();
}

void TBoundedBuffer::ConfirmaEntrada(uint32_t entrySize) {
    {
        std::lock_guard<std::mutex> trava(pTrava);
        usedSizes[static_cast<size_t>(nextEntryToWrite)] = std::min(entrySize, pEntryMaxSize);
        nextEntryToWrite = (nextEntryToWrite + 1) % kEspacos;
        ++cheios;
    }
    pMudou.notify_all();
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
