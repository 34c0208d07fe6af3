// Registros do fim do arquivo ZIP: fim do diretório central com a marca do
// produto, o fim ZIP64 e o seu localizador, e os valores com que o motor trabalha.
#pragma once

#include <cstdint>

#include "base/Texto.h"
#include "zip/RegistrosLeitura.h"

class TEndCentralDirectory {
  public:
    TEndCentralDirectory(bool _pathCompleto = false, bool _backupACL = false,
                         bool _unicodeStr = false);

    uint32_t Size() const { return 28; }  // o registro com a marca
    // Lê 22 bytes e a marca (comentário de 0 ou 6 bytes). Assinatura ou marca
    // errada, outro tamanho de comentário: EDCLExplode (vazia).
    void Load(TFonteZip& fonte, const WideString& zipFileName);
    // Algum campo saturado: os valores verdadeiros estão no fim ZIP64.
    bool CheckZip64() const;

    uint16_t pNumberOfThisDisk = 0;
    uint16_t pNumberOfDiskStartCentralDirectory = 0;
    uint16_t pNumberOfCentralDirectoryEntriesThisDisk = 0;
    uint16_t pTotalNumberOfCentralDirectoryEntries = 0;
    uint32_t pSizeOfCentralDirectory = 0;
    uint32_t pOffsetOfStartCentralDirectory = 0;
    uint16_t zipFileCommentLength = 0;
    bool pPathCompleto;
    bool pPodeConterDuplicados = false;
    bool pBackupACL;
    bool pUnicodeStr;
};

class TEndCentralDirectory64 {
  public:
    uint32_t Size() const { return 56; }
    // Assinatura errada ou valor que não cabe num inteiro com sinal: EDCLExplode.
    void Load(TFonteZip& fonte, const WideString& zipFileName);

    uint64_t pSizeOfRecord = 0;
    uint16_t pVersionMadeBy = 0;
    uint32_t pNumberOfThisDisk = 0;
    uint32_t pNumberOfDiskStartCentralDirectory = 0;
    int64_t pNumberOfCentralDirectoryEntriesThisDisk = 0;
    int64_t pTotalNumberOfCentralDirectoryEntries = 0;
    int64_t pSizeOfCentralDirectory = 0;
    int64_t pOffsetOfStartCentralDirectory = 0;
};

class TEndCentralDirectoryLocator64 {
  public:
    uint32_t Size() const { return 20; }
    void Load(TFonteZip& fonte, const WideString& zipFileName);

    uint32_t pNumberOfDiskStartZip64CentralDirectory = 0;
    int64_t pRelativeOffsetZip64CentralDirectory = 0;
    uint32_t pTotalNumberOfDisks = 0;
};

// Os valores de fim com que o motor trabalha.
struct TEndCentralDirectoryRestoreInfo {
    uint32_t NumberOfThisDisk = 0;
    uint32_t NumberOfDiskStartCentralDirectory = 0;
    int64_t NumberOfCentralDirectoryEntriesThisDisk = 0;
    int64_t TotalNumberOfCentralDirectoryEntries = 0;
    int64_t SizeOfCentralDirectory = 0;
    int64_t OffsetOfStartCentralDirectory = 0;

    void CopiaDe(const TEndCentralDirectory& fim);
    void CopiaDe(const TEndCentralDirectory64& fim64);
};
