// Mapa SCSI do registro no POSIX: HKLM\HARDWARE\DEVICEMAP\Scsi montado a partir de
// /sys/class/scsi_tape (cada stN: "Scsi Port H\Scsi Bus C\Target Id T\Logical
// Unit Id L", DeviceName "Tape"+N, Identifier = fabricante + modelo + revisão
// como o inquiry SCSI os dá, em 8 + 16 + 4 caracteres) e das unidades virtuais
// registradas na tabela de unidades (as do KAP.ini; MontaUnidadesVirtuais, em
// Registro.h).
#pragma once

#include <filesystem>

#include "platform/Registro.h"

namespace plataforma {

// Acrescenta ao HKLM os drives achados sob raizSysfs (um diretório com entradas
// stN cujo "device" leva a um diretório "H:C:T:L" com vendor, model e rev).
void MontaMapaScsi(NoDoRegistro& hklm, const std::filesystem::path& raizSysfs);
// Montador com os dois, para FontePosixDoRegistro.
MontadorDoRegistro MontadorDeFitas(std::filesystem::path raizSysfs = "/sys/class/scsi_tape");

}  // namespace plataforma
