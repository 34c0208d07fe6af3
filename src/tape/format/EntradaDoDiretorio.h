// Entrada do diretório de um volume: um arquivo ou pasta e o lugar dos seus dados.
#pragma once

#include <vector>

#include "tape/format/LeitorDeBlocos.h"

class TBVDirEntry {
  public:
    virtual ~TBVDirEntry() = default;

    // O nome termina em "\".
    virtual bool IsDir() const;
    // Caminho completo: começa com "\\" (e tem mais de 2 caracteres) ou tem ":" na 2ª posição.
    virtual bool PathCompleto() const;

    uint16_t versionNumber = 0;
    WideString pFileName;
    TFileTime pFileCreationTime = 0;
    TFileTime pFileLastAccessTime = 0;
    TFileTime pFileLastWriteTime = 0;
    uint32_t pFileAttr = 0;
    int64_t pFileSize = 0;
    int32_t pCRC32 = 0;
    int64_t pTapeFileSize = 0;
    uint16_t pTapeNumber = 0;
    int64_t pBlockOffset = 0;
};

class TBVDirEntryReader : public TBVDirEntry {
  public:
    static constexpr uint16_t VERSION_NUMBER = 3;
    // Maior bloco de segurança aceito: acima disso a entrada está danificada.
    static constexpr uint32_t kMaximoACL = 16 * 1024 * 1024;

    // Lê uma entrada. Versão acima de 3: linha no KAP.log e EBVNewerVersion;
    // registro danificado: EBVException com a mensagem do BVDir.
    void Load(TBlockReader& blockReader);
    // Solta os dados de segurança (pACL vazio, pACLSize 0).
    virtual void FreeACL();

    uint32_t pACLSize = 0;
    std::vector<uint8_t> pACL;

  private:
    void LeSeguranca(TBlockReader& blockReader);
};

// Igual, mas guarda os dados de segurança lidos.
class TBVDirEntryReaderLoadACL : public TBVDirEntryReader {
  public:
    void FreeACL() override {}
};
