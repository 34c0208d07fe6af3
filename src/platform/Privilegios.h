// Privilégios do processo (backup, restauração, posse, segurança).
//
// No Windows, o ajuste no token do processo (AdjustTokenPrivileges) de um
// privilégio que o usuário tem. No POSIX nenhum privilégio do Windows é
// concedido: a resposta é "não concedido", sem erro nem mensagem.
#pragma once

#include <cstdint>

#include "base/Texto.h"

namespace plataforma {

// Habilita ou desabilita o privilégio no processo: 0 quando feito; 1300 quando o
// processo não o tem; 1313 quando o nome não é de um privilégio.
uint32_t AjustaPrivilegioDoProcesso(const WideString& nome, bool habilita);

}  // namespace plataforma
