#include "zip/LocalFileHeader.h"

#include <string>

#include "zip/RegistrosRegras.h"

using namespace zip;

TLocalFileHeader::TLocalFileHeader(bool _arquivoZip64, bool _unicodeStr,
                                   uint16_t _compressionMethod, TDCLCompressionMode compressionMode)
    : pCompressionMethod(_compressionMethod),
      compressionMode(compressionMode),
      pArquivoZip64(_arquivoZip64),
      pUnicodeStr(_unicodeStr) {}

void TLocalFileHeader::Load(TFonteZip& fonte, const WideString& zipFileName) {
    uint8_t r[kTamanhoLocal];
    LeRegistro(fonte, r, kTamanhoLocal, zipFileName);

    const uint16_t versao = LeU16(r + 4);
    const uint16_t flags = LeU16(r + 6);
    const uint16_t metodo = LeU16(r + 8);
    const uint32_t comprimido = LeU32(r + 18);
    const uint32_t original = LeU32(r + 22);
    const uint16_t n = LeU16(r + 26);
    Exige(LeU32(r) == kAssinaturaLocal, "assinatura do cabeçalho local", 0);
    Exige(FlagsValidas(flags), "flags do cabeçalho local", 6);
    Exige(LeU32(r + 14) == 0, "CRC do cabeçalho local", 14);
    Exige(comprimido == 0 || comprimido == kSaturado32, "tamanho compactado do cabeçalho local",
          18);
    Exige(original == 0 || original == kSaturado32, "tamanho original do cabeçalho local", 22);
    Exige(LeU16(r + 28) == 0, "tamanho do extra do cabeçalho local", 28);

    pFileName = LeNomeRegistro(fonte, n, pUnicodeStr, zipFileName);
    const bool pasta = EhNomeDePasta(pFileName);
    if (comprimido == kSaturado32) {
        Exige(versao == kVersao45, "versão do cabeçalho local", 4);
    } else if (pasta) {
        Exige(versao == kVersao10, "versão do cabeçalho local", 4);
    } else {
        Exige(versao == kVersao10 || versao == kVersao20, "versão do cabeçalho local", 4);
    }
    Exige(MetodoValido(pasta, metodo), "método do cabeçalho local", 8);

    pCompressionMethod = metodo;
    pLastModFileTime = LeU16(r + 10);
    pLastModFileDate = LeU16(r + 12);
    pArquivoZip64 = comprimido == kSaturado32;
    pTemSenha = flags == kFlagsComSenha;
}
