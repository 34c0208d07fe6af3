#include "zip/DataDescriptor.h"

#include "zip/RegistrosRegras.h"

void TDataDescriptor64::Load(TFonteZip& fonte, const WideString& zipFileName) {
    uint8_t r[20];
    LeRegistro(fonte, r, Size(), zipFileName);
    pCRC32 = static_cast<int32_t>(LeU32(r));
    if (arquivoZip64) {
        pCompressedSize = zip::ComSinal(LeU64(r + 4), "tamanho compactado do descritor");
        pUncompressedSize = zip::ComSinal(LeU64(r + 12), "tamanho original do descritor");
    } else {
        pCompressedSize = LeU32(r + 4);
        pUncompressedSize = LeU32(r + 8);
    }
}
