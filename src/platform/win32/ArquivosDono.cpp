// O dono e a segurança de um arquivo substituído: o arquivo novo é criado na pasta
// do destino e receberia a segurança herdada dela; ao substituir o antigo (MoveFileEx
// com REPLACE_EXISTING), ele fica com o dono, o grupo e a DACL do antigo (protegida
// quando a do antigo era). O antigo é aberto só para ler a segurança, sem seguir
// um ponto de reparse; a gravação vai pelo identificador aberto do novo (que a
// semântica de backup abre com WRITE_DAC e WRITE_OWNER quando pode). A segurança
// gravada no backup, quando o usuário pede, vem depois pela gravação de backup.
#include <windows.h>

#include <aclapi.h>

#include <memory>

#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

struct LiberaLocal {
    void operator()(void* p) const { ::LocalFree(p); }
};

constexpr uint32_t kDonoInvalido = 1307;       // ERROR_INVALID_OWNER
constexpr uint32_t kPrivilegioNaoTido = 1314;  // ERROR_PRIVILEGE_NOT_HELD

}  // namespace

uint32_t Arquivo::HerdaDonoEModo(const WideString& antigo) {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(antigo, sistema)) {
        return r;
    }
    win32::NiveisPresos niveis;
    if (uint32_t r = niveis.Prende(sistema)) {
        return r;
    }
    win32::HandleDoSistema h(::CreateFileW(
        sistema.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
        nullptr));
    if (!h.Valido()) {
        return win32::UltimoErro();
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h.Get(), &info)) {
        return win32::UltimoErro();
    }
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        return erro::kAcessoNegado;  // só um arquivo comum empresta
    }
    PSID dono = nullptr, grupo = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descritor = nullptr;
    const DWORD lido = ::GetSecurityInfo(
        h.Get(), SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &dono,
        &grupo, &dacl, nullptr, &descritor);
    if (lido != ERROR_SUCCESS) {
        return lido;
    }
    const std::unique_ptr<void, LiberaLocal> guarda(descritor);
    SECURITY_DESCRIPTOR_CONTROL controle = 0;
    DWORD revisao = 0;
    const bool protegida = ::GetSecurityDescriptorControl(descritor, &controle, &revisao) &&
                           (controle & SE_DACL_PROTECTED) != 0;
    const SECURITY_INFORMATION daDacl =
        DACL_SECURITY_INFORMATION |
        (protegida ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    HANDLE novo = win32::Handle(pId);
    const DWORD tudo = ::SetSecurityInfo(
        novo, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | daDacl,
        dono, grupo, dacl, nullptr);
    if (tudo == ERROR_SUCCESS) {
        return erro::kSucesso;
    }
    // Sem o privilégio de dar outro dono: ao menos a DACL (o código fica para o log).
    if (tudo == erro::kAcessoNegado || tudo == kDonoInvalido || tudo == kPrivilegioNaoTido) {
        (void)::SetSecurityInfo(novo, SE_FILE_OBJECT, daDacl, nullptr, nullptr, dacl, nullptr);
    }
    return tudo;
}

}  // namespace plataforma
