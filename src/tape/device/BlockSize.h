// Tamanho de bloco e características dos drives de fita.
//
// DefaultBlockSize escolhe o tamanho a propor para um drive. As perguntas ao
// drive passam por uma ConsultaDeDrives: a camada de fita instala a real (sobre a
// abertura do dispositivo e o cache do dispositivo 0); sem ela não há drive
// nenhum e vale o tamanho configurado. Os testes instalam a sua.
#pragma once

#include <cstdint>
#include <memory>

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

// As perguntas que DefaultBlockSize faz; as duas últimas lançam EKAPTape na falha.
class ConsultaDeDrives {
  public:
    virtual ~ConsultaDeDrives() = default;
    virtual bool TapeExists2(uint32_t driveNumber) = 0;
    virtual TTapeDriveCapabilities GetDriveCapabilities2(uint32_t driveNumber) = 0;
    virtual TTapeDriveBlockSizes GetDriveBlockSizes2(uint32_t driveNumber) = 0;
};

// Consulta do processo; nullptr: nenhum drive. Reiniciada por estado::ReiniciaTudo().
void DefineConsultaDeDrives(std::shared_ptr<ConsultaDeDrives> consulta);

// O tamanho a propor: tamanhoCfg quando o drive não existe ou aceita qualquer
// tamanho; senão o tamanho padrão do próprio drive. Erros do drive passam adiante.
uint32_t DefaultBlockSize(uint32_t driveNumber, uint32_t tamanhoCfg);
