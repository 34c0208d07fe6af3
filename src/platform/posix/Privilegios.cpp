#include "platform/Privilegios.h"

#include "platform/CodigosErro.h"

namespace plataforma {

namespace {

// Nomes que o sistema reconhece (o programa usa os quatro primeiros).
const char16_t* const kPrivilegios[] = {
    u"SeBackupPrivilege",        u"SeRestorePrivilege",      u"SeTakeOwnershipPrivilege",
    u"SeSecurityPrivilege",      u"SeShutdownPrivilege",     u"SeDebugPrivilege",
    u"SeChangeNotifyPrivilege",  u"SeManageVolumePrivilege", u"SeSystemtimePrivilege",
    u"SeIncreaseQuotaPrivilege", u"SeLoadDriverPrivilege",   u"SeCreateSymbolicLinkPrivilege",
};

bool Conhecido(const WideString& nome) {
    for (const char16_t* p : kPrivilegios) {
        if (texto::IguaisSemCaixa(nome, p)) {
            return true;
        }
    }
    return false;
}

}  // namespace

uint32_t AjustaPrivilegioDoProcesso(const WideString& nome, bool habilita) {
    if (!Conhecido(nome)) {
        return erro::kPrivilegioInexistente;
    }
    // Desabilitar o que não se tem também não é um ajuste feito.
    return erro::kPrivilegioNaoConcedido;
}

}  // namespace plataforma
