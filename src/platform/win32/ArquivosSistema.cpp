// Pasta temporária do sistema e caminho do executável (GetTempPathW,
// GetLongPathNameW, GetModuleFileNameW).
#include <vector>

#include "platform/Arquivos.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

// Sem a barra final, menos na raiz ("C:\").
WideString SemBarraFinal(WideString s) {
    while (s.size() > 3 && s.back() == u'\\') {
        s.pop_back();
    }
    return s;
}

}  // namespace

WideString PastaTemporariaDoSistema() {
    wchar_t buf[MAX_PATH + 2];
    const DWORD n = ::GetTempPathW(MAX_PATH + 2, buf);
    if (n == 0 || n > MAX_PATH + 1) {
        return WideString();
    }
    std::vector<wchar_t> longo(32768);
    const DWORD m = ::GetLongPathNameW(buf, longo.data(), static_cast<DWORD>(longo.size()));
    if (m == 0 || m >= longo.size()) {
        return SemBarraFinal(win32::DoSistema(std::wstring_view(buf, n)));
    }
    return SemBarraFinal(win32::DoSistema(std::wstring_view(longo.data(), m)));
}

WideString CaminhoDoExecutavel() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) {
            return WideString();
        }
        if (n < buf.size()) {
            return win32::DoSistema(std::wstring_view(buf.data(), n));
        }
        buf.resize(buf.size() * 2);  // cortado: cabe num buffer maior
    }
}

}  // namespace plataforma
