// O dono e o modo de um arquivo substituído: nada a fazer no Windows. O arquivo
// novo é criado na pasta do destino e recebe a segurança que o sistema dá a um
// arquivo criado ali (a herdada da pasta), e a segurança gravada no backup vem
// pela gravação de backup quando o usuário pede; o dono e os bits do POSIX não
// existem aqui.
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"

namespace plataforma {

uint32_t Arquivo::HerdaDonoEModo(const WideString&) {
    return erro::kSucesso;
}

}  // namespace plataforma
