#include "tape/device/BlockSize.h"

#include "foundation/Erros.h"
#include "tape/device/Descoberta.h"
#include "tape/device/FitaKAP.h"
#include "tape/device/Primitivas.h"

TTapeDriveBlockSizes GetDriveBlockSizes2(int32_t driveNumber) {
    const TTapeDriveBlockSizes semDrive{DEFAULT_TAMANHO_BLOCO_FITA, DEFAULT_TAMANHO_BLOCO_FITA,
                                        DEFAULT_TAMANHO_BLOCO_FITA};
    const WideString mensagem = W("Problemas ao obter os tamanhos de bloco do drive de fita.");
    TTapeHandle handle = OpenTapeDevice(driveNumber);
    if (!handle) {
        return semDrive;
    }
    if (driveNumber == 0) {
        handle.reset();  // o cache do dispositivo 0 responde
        try {
            return GetDriveCapabilities2(0).tapeDriveBlockSizes;
        } catch (const WideException&) {
            throw EKAPTape(mensagem, 0);
        }
    }
    plataforma::ParametrosDoDrive p;
    const uint32_t resultado = QueryDriveParameters(*handle, p);
    handle.reset();
    if (resultado != 0) {
        throw EKAPTape(mensagem, 0);
    }
    return {p.MinimumBlockSize, p.MaximumBlockSize, p.DefaultBlockSize};
}

uint32_t DefaultBlockSize(int32_t driveNumber, uint32_t tamanhoCfg) {
    if (!TKAPTape_KAP::TapeExists2(driveNumber)) {
        return tamanhoCfg;
    }
    if (GetDriveCapabilities2(driveNumber).setBlockSize) {
        return tamanhoCfg;  // o drive aceita o tamanho que o programa definir
    }
    // O drive que não muda de tamanho é usado com o seu padrão.
    return GetDriveBlockSizes2(driveNumber).defBlockSize;
}

int32_t DefaultBlockSizeForDrives(const TTapeDrivesInfoList* drives) {
    if (drives == nullptr || drives->Count() != 1) {
        return DEFAULT_TAMANHO_BLOCO_FITA;
    }
    try {
        return static_cast<int32_t>(
            DefaultBlockSize(drives->Items(0).TapeID(), DEFAULT_TAMANHO_BLOCO_FITA));
    } catch (...) {
        return DEFAULT_TAMANHO_BLOCO_FITA;
    }
}
