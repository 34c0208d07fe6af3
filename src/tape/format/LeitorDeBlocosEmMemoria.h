// Leitor de blocos sobre bytes em memória, cortados em blocos de blockSize (o
// último pode ser curto). Sabe quantos bytes restam: uma leitura além do fim
// levanta EBVRegistroInvalido sem consumir nada.
#pragma once

#include "tape/format/LeitorDeBlocos.h"

class TLeitorDeBlocosEmMemoria : public TBlockReader {
  public:
    // posicaoInicial: endereço lógico do primeiro bloco dos dados.
    TLeitorDeBlocosEmMemoria(std::vector<uint8_t> dados, int32_t blockSize,
                             int64_t posicaoInicial = 0, int32_t tapeNumber = 1);

    int64_t PhysicalCurrentPosition() override { return pPosicaoInicial + pBlocosEntregues; }
    int32_t TapeNumber() override { return pTapeNumber; }

  protected:
    void ReadBlock(uint8_t* buffer, int32_t length, TKAPThread* thread) override;
    std::optional<int64_t> BytesAlemDoBloco() const override;

  private:
    std::vector<uint8_t> pDados;
    size_t pEntregues = 0;      // bytes reais já postos em blocos
    int32_t pReaisNoBloco = 0;  // bytes reais do bloco atual (o resto é zero)
    bool pTemBloco = false;
    int64_t pBlocosEntregues = 0;
    int64_t pPosicaoInicial;
    int32_t pTapeNumber;
};
