// Entrada do diretório central, como o K.A.P Backup a grava.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/Texto.h"
#include "platform/Arquivos.h"
#include "zip/RegistrosConstantes.h"
#include "zip/RegistrosLeitura.h"

// Campo extra NTFS (36 bytes) guardado como está: tag 0x000a, tamanho 32,
// reservado, tag de atributo 1, tamanho 24, gravação, acesso, criação.
struct TCentralDirEntry64ExtraFieldNTFS {
    std::array<uint8_t, 36> bytes{};

    static TCentralDirEntry64ExtraFieldNTFS Monta(plataforma::FileTime gravacao,
                                                  plataforma::FileTime acesso,
                                                  plataforma::FileTime criacao);
    plataforma::FileTime Gravacao() const { return LeU64(bytes.data() + 12); }
    plataforma::FileTime Acesso() const { return LeU64(bytes.data() + 20); }
    plataforma::FileTime Criacao() const { return LeU64(bytes.data() + 28); }
};

class TCentralDirectoryEntry {
  public:
    TCentralDirectoryEntry(TDCLCompressionMode compressionMode, bool _arqNTFS,
                           plataforma::FileTime ftLastWriteTime,
                           plataforma::FileTime ftLastAccessTime,
                           plataforma::FileTime ftCreationTime, bool _unicodeStr,
                           uint16_t _compressionMethod);
    // Como o leitor cria: _Normal, sem NTFS, tempos zero.
    TCentralDirectoryEntry(bool _unicodeStr, uint16_t _compressionMethod);

    // Lê uma entrada na posição atual. Regra quebrada: EDCLExplode (vazia); fim do
    // disco no início: EDCLEOD; registro incompleto ou erro: EFileRead(zipFileName).
    void Load(TFonteZip& fonte, const WideString& zipFileName, bool lerACL);

    plataforma::FileTime DataModificacaoNTFS() const { return extraFieldNTFS.Gravacao(); }
    plataforma::FileTime DataAcessoNTFS() const { return extraFieldNTFS.Acesso(); }
    plataforma::FileTime DataCriacaoNTFS() const { return extraFieldNTFS.Criacao(); }
    void FreeACLBuffer();
    bool EhPasta() const;

    // Dos maiores para os menores, sem enchimento entre eles: um backup tem centenas
    // de milhares destas entradas na memória.
    int64_t pCompressedSize = 0;
    int64_t pUncompressedSize = 0;
    int64_t pRelativeOffsetOfLocalHeader = 0;
    WideString pFileName;       // como gravado; o TZIPFile troca "/" por "\" ao ler o diretório
    std::vector<uint8_t> pACL;  // vazio: nenhum bloco de segurança
    int32_t pCRC32 = 0;
    uint32_t pDiskNumberStart = 0;
    uint32_t pExternalFileAttributes = 0;
    uint32_t pACLSize = 0;
    TDCLCompressionMode pCompressionMode = _Normal;
    uint16_t pCompressionMethod = 0;
    uint16_t pLastModFileTime = 0;
    uint16_t pLastModFileDate = 0;
    TCentralDirEntry64ExtraFieldNTFS extraFieldNTFS;
    bool pArquivoUNC = false;
    bool pTemSenha = false;
    bool pArqNTFS = false;
    bool pUnicodeStr = false;
};
