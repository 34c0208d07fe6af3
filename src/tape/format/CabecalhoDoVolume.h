// Cabeçalho de um volume de backup (BV) na fita.
#pragma once

#include "tape/format/LeitorDeBlocos.h"

enum TCompressaoFita : uint8_t {
    _NaoComprime = 0,
    _ComprimePorHardware = 1,
    _ComprimePorSoftware = 2,
    _NaoDeterminada = 3,
};

// Não gravado: particionado quando o volume ocupa mais de uma fita.
enum TBVStatus : uint8_t { _BVCompleto = 0, _BVParticionado = 1 };

class TBVHeader {
  public:
    static constexpr uint16_t kVersaoAtual = 8;
    static constexpr uint8_t kAlgoritmoImplode = 10;

    // Lê um cabeçalho na posição do leitor. Assinatura errada ou registro
    // danificado: EBVException; versão acima de 8: EBVNewerVersion.
    void Load(TBlockReader& blockReader);

    // Mesmos campos de conteúdo (versão, fita, estado e retenção não contam).
    bool IsEqual(const TBVHeader& outro) const;
    // IsEqual e número de fita maior que o do outro.
    bool IsAContinuation(const TBVHeader& outro) const;
    // Outra fita do mesmo volume: IsEqual e também a versão e a retenção, que a
    // gravação de um volume repete igual em cada fita e um outro backup com os
    // mesmos campos de conteúdo pode ter diferentes.
    bool MesmoBackup(const TBVHeader& outro) const;
    // Só a partir da versão 7 cada arquivo vem entre as marcas de início e fim.
    bool UsesStartEndFileFlags() const { return versionNumber >= 7; }

    uint16_t versionNumber = kVersaoAtual;
    WideString pTitle;
    uint32_t pFilesCount = 0;
    int64_t pFilesSize = 0;
    TDateTime pDateTime = 0;
    uint16_t pTapeNumber = 1;
    uint32_t pFileOffset = 0;
    bool pPathCompleto = false;
    bool pTemSenha = false;
    WideString pSenha;
    TCompressaoFita pCompressao = _NaoDeterminada;
    uint8_t pAlgoritmo = kAlgoritmoImplode;
    WideString pnameMediaPool;
    int32_t pPeriodoRetencaoMediaPool = 0;
    TBVStatus pStatus = _BVCompleto;

  private:
    void LeCampos(TBlockReader& blockReader);
};
