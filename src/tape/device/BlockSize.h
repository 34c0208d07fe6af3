// Tamanho de bloco e características dos drives de fita.
//
// Perguntas de classe (sem objeto de fita): cada uma abre o drive só pelo tempo
// da pergunta e o fecha de novo. O dispositivo 0 tem um cache do processo, com o
// resultado da primeira consulta (uma falha fica lembrada); estado::ReiniciaTudo()
// o esvazia.
#pragma once

#include <cstdint>

#include "platform/Fita.h"

inline constexpr uint32_t DEFAULT_TAMANHO_BLOCO_FITA = 16384;

struct TTapeDriveBlockSizes {
    uint32_t minBlockSize = 0;
    uint32_t maxBlockSize = 0;
    uint32_t defBlockSize = 0;
};

struct TTapeDriveCapabilities {
    bool format = false;
    bool fixedPartitions = false;
    bool hardwareCompression = false;
    bool fixedBlocks = false;
    bool variableBlocks = false;
    bool setBlockSize = false;
    bool setLogicalBlock = false;
    bool getLogicalBlock = false;
    bool writeSM = false;
    bool findSM = false;
    bool writeFM = false;
    bool findFM = false;
    bool tension = false;
    bool eject = false;
    TTapeDriveBlockSizes tapeDriveBlockSizes;
};

class TTapeDrivesInfoList;

// As catorze características pelas palavras de recursos (tamanhos zerados).
TTapeDriveCapabilities CapacidadesDosParametros(const plataforma::ParametrosDoDrive& p);
// A regra de ejeção (FeaturesLow & TAPE_DRIVE_EJECT_MEDIA).
bool DriveEjeta(const plataforma::ParametrosDoDrive& p);

// EKAPTape "Problemas ao obter as características do drive de fita." (erro 0) na
// falha, depois da linha em "KAP.log". Dispositivo 0: pelo cache.
TTapeDriveCapabilities GetDriveCapabilities2(int32_t driveNumber);
// 16384 nos três quando o drive não abre; EKAPTape numa consulta que falha.
TTapeDriveBlockSizes GetDriveBlockSizes2(int32_t driveNumber);
// O tamanho a propor: tamanhoCfg quando o drive não existe ou aceita qualquer
// tamanho; senão o padrão do próprio drive. Erros do drive passam adiante.
uint32_t DefaultBlockSize(int32_t driveNumber, uint32_t tamanhoCfg);
// O que a janela principal propõe para a lista de drives; nunca lança.
int32_t DefaultBlockSizeForDrives(const TTapeDrivesInfoList* drives);

// Esvazia o cache do dispositivo 0 (também feito por estado::ReiniciaTudo()).
void ReiniciaCacheDoDrive0();
