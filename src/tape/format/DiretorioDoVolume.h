// Diretório de um volume: o registro de cabeçalho e as entradas, na ordem da fita.
#pragma once

#include <memory>
#include <vector>

#include "tape/format/ArquivoARestaurar.h"
#include "tape/format/EntradaDoDiretorio.h"
#include "tape/format/TipoDoItem.h"

class TBVDir {
  public:
    virtual ~TBVDir() = default;

    // Entrada pela posição, a partir de 1; fora da lista: EFind.
    TBVDirEntryReader& Entry(size_t index) const;
    size_t EntryCount() const { return pEntries.size(); }
    // Entradas que não são pastas: quantas e a soma dos tamanhos originais.
    int64_t FileCount() const;
    int64_t FileSize() const;
    // PathCompleto da primeira entrada; falso num diretório vazio.
    bool PathCompleto() const;

    uint16_t versionNumber = 0;
    int64_t pPosFirstFile = 0;
    bool pNaoUsarBackupRead = false;
    TTipoDoItem pTipoBackup = TIPO_GENERICO;
    bool pCopiarACLs = false;
    uint32_t pEntryCount = 0;            // contagem gravada no registro
    bool pPodeConterDuplicados = false;  // versão 1: nomes podem se repetir
    std::vector<std::unique_ptr<TBVDirEntryReader>> pEntries;
};

class TBVDirReader : public TBVDir {
  public:
    static constexpr uint16_t kVersaoAtual = 6;

    // Lê o registro; as entradas só quando readEntries. Assinatura errada ou
    // registro danificado: EBVException; versão acima de 6: EBVNewerVersion.
    // Se uma entrada falhar, as lidas até ali ficam na lista.
    void Load(TBlockReader& blockReader, bool readEntries);
    // Num leitor recém-criado em pbvDirTapePosition: pula o cabeçalho do registro,
    // deixando a próxima leitura na primeira entrada.
    void PosicionaEntries(TBlockReader& blockReader) const;
    // Um item por entrada que não é pasta, na ordem do diretório; fileListSize
    // recebe a soma dos tamanhos.
    TListaDeArquivosARestaurar ListFiles(int64_t& fileListSize) const;

    int64_t pbvDirTapePosition = 0;
    int32_t pbvTapeNumber = 0;
    uint16_t bvEntriesPosition = 0;  // bytes do início do registro até a primeira entrada

  private:
    void LeCabecalho(TBlockReader& blockReader);
    void LeEntradas(TBlockReader& blockReader);
};
