// Caminhos do programa para as funções W e tempos do sistema (ver Win32.h).
#include <vector>

#include "platform/CodigosErro.h"
#include "platform/win32/Win32.h"

namespace plataforma::win32 {

namespace {

bool ComecaCom(std::wstring_view s, std::wstring_view prefixo) {
    return s.substr(0, prefixo.size()) == prefixo;
}

bool Letra(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// "\\?\" + o caminho absoluto resolvido pelo texto; 0 ou o código do sistema.
uint32_t Resolve(const std::wstring& absoluto, std::wstring& saida) {
    std::vector<wchar_t> buf(absoluto.size() + MAX_PATH);
    for (;;) {
        DWORD n = ::GetFullPathNameW(absoluto.c_str(), static_cast<DWORD>(buf.size()), buf.data(),
                                     nullptr);
        if (n == 0) {
            return UltimoErro();
        }
        if (n < buf.size()) {
            std::wstring completo(buf.data(), n);
            saida = ComecaCom(completo, L"\\\\") ? L"\\\\?\\UNC\\" + completo.substr(2)
                                                 : L"\\\\?\\" + completo;
            return erro::kSucesso;
        }
        buf.resize(n + 1);
    }
}

}  // namespace

uint32_t CaminhoDoSistema(const WideString& caminho, std::wstring& saida) {
    std::wstring c = Largo(caminho);
    if (c.find(L'\0') != std::wstring::npos) {
        return erro::kNomeInvalido;
    }
    for (auto& ch : c) {
        if (ch == L'/') {
            ch = L'\\';
        }
    }
    if (ComecaCom(c, L"\\\\?\\") || ComecaCom(c, L"\\\\.\\")) {
        saida = std::move(c);
        return erro::kSucesso;
    }
    if (c.size() == 2 && Letra(c[0]) && c[1] == L':') {
        c += L'\\';
    }
    const bool unidade = c.size() >= 3 && Letra(c[0]) && c[1] == L':' && c[2] == L'\\';
    const bool compartilhamento = c.size() > 2 && ComecaCom(c, L"\\\\") && c[2] != L'\\';
    if (!unidade && !compartilhamento) {
        return erro::kCaminhoNaoEncontrado;
    }
    return Resolve(c, saida);
}

std::string NativoDasFalhas(const std::wstring& sistema) {
    std::wstring_view s = sistema;
    if (ComecaCom(s, L"\\\\?\\UNC\\")) {
        return "\\\\" + texto::ParaUtf8(DoSistema(s.substr(8)));
    }
    if (ComecaCom(s, L"\\\\?\\")) {
        s.remove_prefix(4);
    }
    return texto::ParaUtf8(DoSistema(s));
}

FileTime DeFileTime(const FILETIME& ft) {
    return (static_cast<FileTime>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME ParaFileTime(FileTime t) {
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(t);
    ft.dwHighDateTime = static_cast<DWORD>(t >> 32);
    return ft;
}

}  // namespace plataforma::win32
