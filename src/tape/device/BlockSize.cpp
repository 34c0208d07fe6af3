#include "tape/device/BlockSize.h"

#include "foundation/EstadoGlobal.h"

namespace {

estado::Protegido<std::shared_ptr<ConsultaDeDrives>> consultaDeDrives;

}  // namespace

void DefineConsultaDeDrives(std::shared_ptr<ConsultaDeDrives> consulta) {
    consultaDeDrives.Define(std::move(consulta));
}

uint32_t DefaultBlockSize(uint32_t driveNumber, uint32_t tamanhoCfg) {
    std::shared_ptr<ConsultaDeDrives> consulta = consultaDeDrives.Le();
    if (!consulta || !consulta->TapeExists2(driveNumber)) {
        return tamanhoCfg;
    }
    if (consulta->GetDriveCapabilities2(driveNumber).setBlockSize) {
        return tamanhoCfg;  // o drive aceita o tamanho que o programa definir
    }
    // O drive que não muda de tamanho é usado com o seu padrão.
    return consulta->GetDriveBlockSizes2(driveNumber).defBlockSize;
}
