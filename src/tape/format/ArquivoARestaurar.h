// Um arquivo escolhido para restaurar, e a ordem em que a fita é lida.
#pragma once

#include <memory>
#include <vector>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"

class TRestoreTapeFileInfo {
  public:
    TRestoreTapeFileInfo(WideString _fileName, uint16_t _tapeNumber, int64_t _blockOffset,
                         int64_t _fileSize);

    WideString pFileName;
    uint16_t pTapeNumber;
    int64_t pBlockOffset;
    int64_t pFileSize;
};

using TListaDeArquivosARestaurar = std::vector<std::unique_ptr<TRestoreTapeFileInfo>>;

// A fita que está no drive, para a ordenação. O coordenador a define logo antes de ordenar.
extern estado::Valor<uint16_t> CurrentTapeNumber;

// Negativo, 0 ou positivo: primeiro os itens da fita CurrentTapeNumber, depois as
// outras fitas em ordem crescente; dentro de cada fita, pelo deslocamento em blocos.
int CompareRestoreTapeFileInfo(const TRestoreTapeFileInfo& item1,
                               const TRestoreTapeFileInfo& item2);

// Ordena a lista por CompareRestoreTapeFileInfo (ordenação comum, não estável).
void OrdenaArquivosARestaurar(TListaDeArquivosARestaurar& lista);
