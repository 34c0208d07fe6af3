// Thread que lê da fita os bytes de um arquivo guardado sem compressão e os põe
// no anel para a thread que grava (vários blocos por espaço).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "tape/format/BoundedBuffer.h"
#include "tape/format/LeitorDeBlocosDaFita.h"
#include "tape/format/ThreadKAP.h"

class TTapeReaderThread : public TKAPThread {
  public:
    // Cria um leitor de blocos novo na posição corrente da fita (com a imagem do
    // bloco de fim de partição).
    using TCriaLeitorDeBlocos = std::function<std::unique_ptr<TTapeBlockReader>()>;

    // Suspensa. Se o leitor de blocos não puder ser criado, o erro fica guardado,
    // o anel é parado e a thread já nasce terminada.
    TTapeReaderThread(TInteracao& porta, TBoundedBuffer& boundedBuffer,
                      const TCriaLeitorDeBlocos& criaLeitor, int64_t tapeFileSize);
    ~TTapeReaderThread() override;

    // O leitor de blocos da thread (a thread principal lê as marcas de início e de
    // fim por ele, antes de Start e depois do fim). Nulo se a criação falhou.
    TTapeBlockReader* pTapeBlockReader() const { return pLeitor.get(); }
    // Bytes do arquivo já postos no anel.
    int64_t NCopiedBytes() const { return pNCopiedBytes.load(); }
    // CRC-32 dos bytes postos no anel (depois do fim da thread).
    uint32_t Crc() const { return pCrc; }

  protected:
    void Execute() override;

  private:
    void Falhou(const WideException& e);
    int64_t TamanhoDoPedaco() const;

    TBoundedBuffer& boundedBuffer;
    std::atomic<int64_t> pNCopiedBytes{0};
    std::unique_ptr<TTapeBlockReader> pLeitor;
    int64_t pTapeFileSize;
    uint32_t pCrc = 0;
};
