// Constantes dos registros ZIP que o K.A.P Backup grava, e o modo de compressão.
#pragma once

#include <cstdint>

enum TDCLCompressionMode { _NoneCompress, _Fast, _Normal, _Maximum };

namespace zip {

inline constexpr uint32_t kAssinaturaLocal = 0x04034b50;
inline constexpr uint32_t kAssinaturaCentral = 0x02014b50;
inline constexpr uint32_t kAssinaturaFimCentral = 0x06054b50;
inline constexpr uint32_t kAssinaturaFimCentral64 = 0x06064b50;
inline constexpr uint32_t kAssinaturaLocalizador64 = 0x07064b50;

inline constexpr uint16_t kVersao10 = 10;  // pastas e membros guardados
inline constexpr uint16_t kVersao20 = 20;  // membros comprimidos (deflate)
inline constexpr uint16_t kVersao45 = 45;  // membros com tamanhos ZIP64

inline constexpr uint16_t kMetodoGuardado = 0;
inline constexpr uint16_t kMetodoDeflate = 8;
inline constexpr uint16_t kMetodoImplode = 10;  // DCL implode

inline constexpr uint16_t kFlagsSemSenha = 8;  // bit 3: descritor de dados
inline constexpr uint16_t kFlagsComSenha = 9;  // bit 0 (criptografia) + bit 3

inline constexpr uint16_t kTagZip64 = 0x0001;
inline constexpr uint16_t kTagNTFS = 0x000a;

inline constexpr uint32_t kSaturado32 = 0xFFFFFFFF;
inline constexpr uint16_t kSaturado16 = 0xFFFF;

inline constexpr uint32_t kTamanhoLocal = 30;
inline constexpr uint32_t kTamanhoCentral = 46;
inline constexpr uint32_t kTamanhoExtraNTFS = 36;

}  // namespace zip
