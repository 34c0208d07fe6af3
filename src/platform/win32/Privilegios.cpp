// Privilégios no token do processo (OpenProcessToken, LookupPrivilegeValueW,
// AdjustTokenPrivileges).
#include "platform/Privilegios.h"
#include "platform/CodigosErro.h"
#include "platform/win32/Win32.h"

namespace plataforma {

uint32_t AjustaPrivilegioDoProcesso(const WideString& nome, bool habilita) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return win32::UltimoErro();
    }
    const win32::HandleDoSistema dono(token);
    LUID luid{};
    if (!::LookupPrivilegeValueW(nullptr, win32::Largo(nome).c_str(), &luid)) {
        return win32::UltimoErro();  // 1313: não é nome de privilégio
    }
    TOKEN_PRIVILEGES pedido{};
    pedido.PrivilegeCount = 1;
    pedido.Privileges[0].Luid = luid;
    pedido.Privileges[0].Attributes = habilita ? SE_PRIVILEGE_ENABLED : 0;
    if (!::AdjustTokenPrivileges(token, FALSE, &pedido, sizeof pedido, nullptr, nullptr)) {
        return win32::UltimoErro();
    }
    // Feita a chamada, o sistema diz se ajustou tudo: 0, ou 1300 quando o usuário
    // não tem o privilégio.
    return win32::UltimoErro();
}

}  // namespace plataforma
