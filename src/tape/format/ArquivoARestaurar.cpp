#include "tape/format/ArquivoARestaurar.h"

#include <algorithm>

estado::Valor<uint16_t> CurrentTapeNumber(0);

TRestoreTapeFileInfo::TRestoreTapeFileInfo(WideString _fileName, uint16_t _tapeNumber,
                                           int64_t _blockOffset, int64_t _fileSize)
    : pFileName(std::move(_fileName)),
      pTapeNumber(_tapeNumber),
      pBlockOffset(_blockOffset),
      pFileSize(_fileSize) {}

namespace {
int Compara(int64_t a, int64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
}  // namespace

int CompareRestoreTapeFileInfo(const TRestoreTapeFileInfo& a, const TRestoreTapeFileInfo& b) {
    const uint16_t t = CurrentTapeNumber;
    const bool aNaFita = a.pTapeNumber == t;
    const bool bNaFita = b.pTapeNumber == t;
    if (aNaFita != bNaFita) {
        return aNaFita ? -1 : 1;
    }
    if (a.pTapeNumber != b.pTapeNumber) {
        return Compara(a.pTapeNumber, b.pTapeNumber);
    }
    return Compara(a.pBlockOffset, b.pBlockOffset);
}

void OrdenaArquivosARestaurar(TListaDeArquivosARestaurar& lista) {
    std::sort(lista.begin(), lista.end(),
              [](const auto& a, const auto& b) { return CompareRestoreTapeFileInfo(*a, *b) < 0; });
}
