// Atributos pelo próprio sistema (GetFileAttributesW, SetFileAttributesW).
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {
// Os que SetFileAttributesW aceita: somente leitura, oculto, sistema, arquivo,
// normal, temporário, offline, não indexado. Pasta, reparse e os bits altos que um
// ZIP de outra origem traz (o modo Unix) ficam fora, como no POSIX.
constexpr uint32_t kDefiniveis = atributo::kSomenteLeitura | atributo::kOculto |
                                 atributo::kSistema | atributo::kArquivo | atributo::kNormal |
                                 atributo::kTemporario | 0x1000 | 0x2000;
}  // namespace

uint32_t LeAtributos(const WideString& caminho, uint32_t& atributos) {
    atributos = atributo::kInvalido;
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(caminho, sistema)) {
        return r;
    }
    win32::NiveisPresos niveis;
    if (uint32_t r = niveis.Prende(sistema)) {
        return r;
    }
    const DWORD a = ::GetFileAttributesW(sistema.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        return win32::UltimoErro();
    }
    atributos = a;
    return erro::kSucesso;
}

uint32_t DefineAtributos(const WideString& caminho, uint32_t atributos) {
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(caminho, sistema)) {
        return r;
    }
    win32::NiveisPresos niveis;
    if (uint32_t r = niveis.Prende(sistema)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::Atributos, win32::NativoDasFalhas(sistema))) {
        return r;
    }
    uint32_t a = atributos & kDefiniveis;
    if (a != atributo::kNormal) {
        a &= ~atributo::kNormal;  // normal só vale sozinho
    }
    if (!::SetFileAttributesW(sistema.c_str(), a == 0 ? atributo::kNormal : a)) {
        return win32::UltimoErro();
    }
    return erro::kSucesso;
}

}  // namespace plataforma
