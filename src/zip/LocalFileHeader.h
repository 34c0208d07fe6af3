// Cabeçalho local de um membro, lido logo antes dos dados.
#pragma once

#include <cstdint>

#include "base/Texto.h"
#include "zip/RegistrosConstantes.h"
#include "zip/RegistrosLeitura.h"

class TLocalFileHeader {
  public:
    TLocalFileHeader(bool _arquivoZip64, bool _unicodeStr, uint16_t _compressionMethod,
                     TDCLCompressionMode compressionMode);

    // Lê o cabeçalho na posição atual; depois dele começam os dados do membro.
    // Erros como TCentralDirectoryEntry::Load.
    void Load(TFonteZip& fonte, const WideString& zipFileName);

    uint16_t pCompressionMethod = 0;
    uint16_t pLastModFileTime = 0;
    uint16_t pLastModFileDate = 0;
    WideString pFileName;
    TDCLCompressionMode compressionMode = _Normal;
    bool pArquivoZip64 = false;  // campo de tamanho comprimido = 0xFFFFFFFF
    bool pTemSenha = false;      // flags de membro cifrado
    bool pUnicodeStr = false;
};
