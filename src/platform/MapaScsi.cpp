// O mapa SCSI do registro: a chave de cada unidade e as unidades virtuais, que
// entram no mapa nos dois sistemas (ver Registro.h).
#include "platform/Registro.h"
#include "platform/UnidadesDeFita.h"

namespace plataforma {

NoDoRegistro& UnidadeDoMapaScsi(NoDoRegistro& hklm, uint32_t porta, uint32_t barramento,
                                uint32_t alvo, uint32_t lun) {
    return hklm.Caminho(u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port " + texto::Decimal(porta) +
                        u"\\Scsi Bus " + texto::Decimal(barramento) + u"\\Target Id " +
                        texto::Decimal(alvo) + u"\\Logical Unit Id " + texto::Decimal(lun));
}

void MontaUnidadesVirtuais(NoDoRegistro& hklm) {
    for (const UnidadeRegistrada& u : UnidadesDeFita::Global().Registradas()) {
        if (!u.virtual_) {
            continue;
        }
        NoDoRegistro& unidade = UnidadeDoMapaScsi(hklm, 99, 0, u.numero % 32, u.numero / 32);
        unidade.DefineTexto(u"DeviceName", u"Tape" + texto::Decimal(u.numero));
        unidade.DefineTexto(u"Identifier", u.identificador);
        unidade.DefineTexto(u"Type", u"TapePeripheral");
    }
}

}  // namespace plataforma
