// A thread que esvazia o anel entregando os bytes à saída restaurada (o arquivo
// de destino da restauração de fita). O arquivo é criado, conferido e concluído
// por quem a criou, na thread principal: esta só grava.
#pragma once

#include <atomic>
#include <cstdint>

#include "nucleo/Descompressao.h"
#include "tape/format/BoundedBuffer.h"
#include "tape/format/ThreadKAP.h"

class TTapeFileWriterThread : public TKAPThread {
  public:
    // Suspensa.
    TTapeFileWriterThread(TInteracao& porta, TBoundedBuffer& boundedBuffer,
                          TSaidaDecodificador& saida);
    ~TTapeFileWriterThread() override;

    // A saída recusou um pedaço (falha de gravação, cancelamento, dados
    // danificados): o motivo está nela e o anel foi parado.
    bool Parou() const { return pParou; }

  protected:
    void Execute() override;

  private:
    TBoundedBuffer& boundedBuffer;
    TSaidaDecodificador& pSaida;
    std::atomic<bool> pParou{false};
};
