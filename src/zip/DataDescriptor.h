// Descritor de dados (sem assinatura): CRC e tamanhos depois dos dados do membro.
#pragma once

#include <cstdint>

#include "base/Texto.h"
#include "zip/RegistrosLeitura.h"

class TDataDescriptor64 {
  public:
    explicit TDataDescriptor64(bool _arquivoZip64) : arquivoZip64(_arquivoZip64) {}

    uint32_t Size() const { return arquivoZip64 ? 20 : 12; }
    // Fim do disco no início: EDCLEOD; incompleto: EFileRead(zipFileName); tamanho
    // de 64 bits que não cabe num inteiro com sinal: EDCLExplode.
    void Load(TFonteZip& fonte, const WideString& zipFileName);

    int32_t pCRC32 = 0;
    int64_t pCompressedSize = 0;
    int64_t pUncompressedSize = 0;
    bool arquivoZip64;
};
