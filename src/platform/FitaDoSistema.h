// O drive de fita do próprio sistema para um número sem unidade registrada: no
// Linux o driver st (/dev/nstN, posix/FitaLinux.h), no Windows "\\.\TAPE" + n
// (win32/FitaWindows.h). Só a tabela de unidades usa.
#pragma once

#include <cstdint>

#include "platform/UnidadesDeFita.h"

namespace plataforma {

FabricaDeFita FabricaFitaDoSistema(uint32_t numero);

}  // namespace plataforma
