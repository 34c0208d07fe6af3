// Marcas de início e de fim de arquivo (volumes de cabeçalho versão 7 em diante):
// cercam os dados de cada arquivo na área de dados do volume.
#pragma once

#include "tape/format/LeitorDeBlocos.h"

class TStartFileFlag {
  public:
    static constexpr uint16_t kVersaoAtual = 1;

    // Assinatura errada ou registro danificado: EBVException; versão acima de 1: EBVNewerVersion.
    void Load(TBlockReader& blockReader, TKAPThread* _kapThread = nullptr);
    // Bytes do registro: 26 + 2 × unidades do nome.
    int32_t Size() const;

    uint16_t versionNumber = kVersaoAtual;
    WideString pFileName;
    int64_t pFileSize = 0;
    uint32_t pFileNumber = 0;
    bool pUsarBackupWrite = false;
    bool pCopiarACLs = false;
};

class TEndFileFlag {
  public:
    static constexpr uint16_t kVersaoAtual = 1;

    void Load(TBlockReader& blockReader, TKAPThread* _kapThread = nullptr);
    static constexpr int32_t Size() { return 12; }

    uint16_t versionNumber = kVersaoAtual;
    int32_t pCRC32 = 0;
};

// Num volume com marcas (comMarcas), a de início ou a de fim do arquivo que começa ou
// acaba agora; marcas soma os bytes delas. Sem marcas, nada é lido.
void LeMarcaDeInicio(bool comMarcas, TBlockReader& blockReader, int64_t& marcas);
void LeMarcaDeFim(bool comMarcas, TBlockReader& blockReader, int64_t& marcas);
