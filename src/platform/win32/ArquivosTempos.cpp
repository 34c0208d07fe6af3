// Tempos pelo próprio sistema: SetFileTime (os três, criação inclusive) e o
// relógio em FILETIME.
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

// SetFileTime com nulos onde o tempo fica como está.
uint32_t Aplica(HANDLE h, const FileTime* criacao, const FileTime* acesso,
                const FileTime* gravacao) {
    FILETIME c{}, a{}, g{};
    if (criacao) {
        c = win32::ParaFileTime(*criacao);
    }
    if (acesso) {
        a = win32::ParaFileTime(*acesso);
    }
    if (gravacao) {
        g = win32::ParaFileTime(*gravacao);
    }
    return ::SetFileTime(h, criacao ? &c : nullptr, acesso ? &a : nullptr, gravacao ? &g : nullptr)
               ? erro::kSucesso
               : win32::UltimoErro();
}

}  // namespace

FileTime AgoraFileTime() {
    FILETIME ft{};
    ::GetSystemTimeAsFileTime(&ft);
    return win32::DeFileTime(ft);
}

uint32_t Arquivo::DefineTempos(const FileTime* criacao, const FileTime* acesso,
                               const FileTime* gravacao) {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    if (!criacao && !acesso && !gravacao) {
        return erro::kSucesso;
    }
    if (uint32_t r = falhas::ConfereVigiado(falhas::Chamada::Atributos, pVigiado)) {
        return r;
    }
    return Aplica(win32::Handle(pId), criacao, acesso, gravacao);
}

uint32_t DefineTempos(const WideString& caminho, const FileTime* criacao, const FileTime* acesso,
                      const FileTime* gravacao) {
    std::wstring sistema;
    if (uint32_t r = win32::CaminhoDoSistema(caminho, sistema)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::Atributos, win32::NativoDasFalhas(sistema))) {
        return r;
    }
    win32::NiveisPresos niveis;
    if (uint32_t r = niveis.Prende(sistema)) {
        return r;
    }
    // Só o direito de mudar atributos; semântica de backup para abrir pastas.
    win32::HandleDoSistema h(
        ::CreateFileW(sistema.c_str(), FILE_WRITE_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | niveis.SemSeguir(), nullptr));
    if (!h.Valido()) {
        return win32::UltimoErro();
    }
    if (uint32_t r = niveis.RecusaReparse(h.Get())) {
        return r;  // confinado, um ponto de reparse não é datado
    }
    return Aplica(h.Get(), criacao, acesso, gravacao);
}

}  // namespace plataforma
