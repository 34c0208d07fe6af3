// Anel de 11 espaços de um bloco entre a thread que lê a fita e a que grava o
// arquivo. Só 10 podem estar cheios ao mesmo tempo: o espaço que o consumidor
// recebeu por último não é sobrescrito antes do próximo GetEntry.
//
// As esperas usam variáveis de condição (nada de girar): StopForError e
// NoMoreEntries acordam na hora quem espera; além disso cada espera é cortada em
// fatias de 1000 ms que reveem os indicadores.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

struct TBoundedBufferEntry {
    const uint8_t* entry = nullptr;
    uint32_t usedSize = 0;  // 0: fim dos dados ou parada
};

class TBoundedBuffer {
  public:
    static constexpr int kEspacos = 11;
    static constexpr int kCheiosNoMaximo = 10;

    // Os espaços são alocados aqui, uma vez.
    explicit TBoundedBuffer(uint32_t entryMaxSize);
    TBoundedBuffer(const TBoundedBuffer&) = delete;
    TBoundedBuffer& operator=(const TBoundedBuffer&) = delete;

    // Copia até pEntryMaxSize bytes no próximo espaço livre; false se parado.
    bool PutEntry(const uint8_t* entry, uint32_t entrySize);
    // O mesmo em dois passos, sem a cópia: o produtor recebe o próximo espaço livre
    // (esperando por um; nullptr se parado), enche-o no lugar e o entrega com
    // ConfirmaEntrada. Até a confirmação o consumidor não o vê.
    uint8_t* ReservaEntrada();
    void ConfirmaEntrada(uint32_t entrySize);
    // O próximo espaço cheio (o ponteiro, não uma cópia); usedSize 0 no fim dos
    // dados (NoMoreEntries com o anel vazio) ou na parada.
    TBoundedBufferEntry GetEntry();
    void NoMoreEntries();
    void StopForError();

    uint32_t EntryMaxSize() const { return pEntryMaxSize; }

  private:
    mutable std::mutex pTrava;
    std::condition_variable pMudou;
    std::vector<std::vector<uint8_t>> entries;
    std::vector<uint32_t> usedSizes;
    int cheios = 0;
    int nextEntryToRead = 0;
    int nextEntryToWrite = 0;
    bool noMoreEntries_ = false;
    bool stopForError_ = false;
    uint32_t pEntryMaxSize;
};
