#include "zip/EndCentralDirectory.h"

#include "zip/RegistrosConstantes.h"
#include "zip/RegistrosRegras.h"

using namespace zip;

namespace {
constexpr uint32_t kTamanhoFim = 22;
constexpr uint16_t kTamanhoMarca = 6;
}  // namespace

TEndCentralDirectory::TEndCentralDirectory(bool _pathCompleto, bool _backupACL, bool _unicodeStr)
    : pPathCompleto(_pathCompleto), pBackupACL(_backupACL), pUnicodeStr(_unicodeStr) {}

void TEndCentralDirectory::Load(TFonteZip& fonte, const WideString& zipFileName) {
    uint8_t r[kTamanhoFim];
    LeRegistro(fonte, r, kTamanhoFim, zipFileName);
    Exige(LeU32(r) == kAssinaturaFimCentral, "assinatura do registro de fim", 0);
    pNumberOfThisDisk = LeU16(r + 4);
    pNumberOfDiskStartCentralDirectory = LeU16(r + 6);
    pNumberOfCentralDirectoryEntriesThisDisk = LeU16(r + 8);
    pTotalNumberOfCentralDirectoryEntries = LeU16(r + 10);
    pSizeOfCentralDirectory = LeU32(r + 12);
    pOffsetOfStartCentralDirectory = LeU32(r + 16);
    zipFileCommentLength = LeU16(r + 20);

    // A marca do produto: sem comentário, um ZIP comum.
    if (zipFileCommentLength == 0) {
        pPathCompleto = pBackupACL = pUnicodeStr = false;
        pPodeConterDuplicados = true;
        return;
    }
    Exige(zipFileCommentLength == kTamanhoMarca, "tamanho do comentário do arquivo", 20);
    uint8_t m[kTamanhoMarca];
    LeRegistro(fonte, m, kTamanhoMarca, zipFileName);
    Exige(m[0] == 'K' && m[1] == 'A' && m[2] == 'P', "marca do produto no comentário", 22);
    Exige(LeU16(m + 3) <= 1, "versão da marca do produto", 25);
    pPathCompleto = (m[5] & 1) != 0;
    pBackupACL = (m[5] & 2) != 0;
    pUnicodeStr = (m[5] & 4) != 0;
    pPodeConterDuplicados = false;
}

bool TEndCentralDirectory::CheckZip64() const {
    return pNumberOfThisDisk == kSaturado16 || pNumberOfDiskStartCentralDirectory == kSaturado16 ||
           pNumberOfCentralDirectoryEntriesThisDisk == kSaturado16 ||
           pTotalNumberOfCentralDirectoryEntries == kSaturado16 ||
           pSizeOfCentralDirectory == kSaturado32 || pOffsetOfStartCentralDirectory == kSaturado32;
}

void TEndCentralDirectory64::Load(TFonteZip& fonte, const WideString& zipFileName) {
    uint8_t r[56];
    LeRegistro(fonte, r, Size(), zipFileName);
    Exige(LeU32(r) == kAssinaturaFimCentral64, "assinatura do registro de fim ZIP64", 0);
    pSizeOfRecord = LeU64(r + 4);
    pVersionMadeBy = LeU16(r + 12);
    pNumberOfThisDisk = LeU32(r + 16);
    pNumberOfDiskStartCentralDirectory = LeU32(r + 20);
    pNumberOfCentralDirectoryEntriesThisDisk =
        ComSinal(LeU64(r + 24), "entradas neste disco (ZIP64)");
    pTotalNumberOfCentralDirectoryEntries = ComSinal(LeU64(r + 32), "total de entradas (ZIP64)");
    pSizeOfCentralDirectory = ComSinal(LeU64(r + 40), "tamanho do diretório central (ZIP64)");
    pOffsetOfStartCentralDirectory = ComSinal(LeU64(r + 48), "início do diretório central (ZIP64)");
}

void TEndCentralDirectoryLocator64::Load(TFonteZip& fonte, const WideString& zipFileName) {
    uint8_t r[20];
    LeRegistro(fonte, r, Size(), zipFileName);
    Exige(LeU32(r) == kAssinaturaLocalizador64, "assinatura do localizador ZIP64", 0);
    pNumberOfDiskStartZip64CentralDirectory = LeU32(r + 4);
    pRelativeOffsetZip64CentralDirectory =
        ComSinal(LeU64(r + 8), "posição do registro de fim ZIP64");
    pTotalNumberOfDisks = LeU32(r + 16);
}

void TEndCentralDirectoryRestoreInfo::CopiaDe(const TEndCentralDirectory& fim) {
    NumberOfThisDisk = fim.pNumberOfThisDisk;
    NumberOfDiskStartCentralDirectory = fim.pNumberOfDiskStartCentralDirectory;
    NumberOfCentralDirectoryEntriesThisDisk = fim.pNumberOfCentralDirectoryEntriesThisDisk;
    TotalNumberOfCentralDirectoryEntries = fim.pTotalNumberOfCentralDirectoryEntries;
    SizeOfCentralDirectory = fim.pSizeOfCentralDirectory;
    OffsetOfStartCentralDirectory = fim.pOffsetOfStartCentralDirectory;
}

void TEndCentralDirectoryRestoreInfo::CopiaDe(const TEndCentralDirectory64& fim64) {
    NumberOfThisDisk = fim64.pNumberOfThisDisk;
    NumberOfDiskStartCentralDirectory = fim64.pNumberOfDiskStartCentralDirectory;
    NumberOfCentralDirectoryEntriesThisDisk = fim64.pNumberOfCentralDirectoryEntriesThisDisk;
    TotalNumberOfCentralDirectoryEntries = fim64.pTotalNumberOfCentralDirectoryEntries;
    SizeOfCentralDirectory = fim64.pSizeOfCentralDirectory;
    OffsetOfStartCentralDirectory = fim64.pOffsetOfStartCentralDirectory;
}
