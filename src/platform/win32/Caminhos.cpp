// No Windows o caminho do programa já é o nativo (ver Caminhos.h): a tradução só
// tira o prefixo longo e acerta as barras; [UNIDADES] não entra.
#include <vector>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/win32/Win32.h"

namespace plataforma {

namespace {

bool ComecaCom(WideStringView s, WideStringView prefixo) {
    return s.substr(0, prefixo.size()) == prefixo;
}

bool Absoluto(WideStringView c) {
    const bool letra =
        c.size() >= 2 && ((c[0] >= u'A' && c[0] <= u'Z') || (c[0] >= u'a' && c[0] <= u'z'));
    if (letra && c[1] == u':') {
        return c.size() == 2 || c[2] == u'\\';
    }
    return c.size() > 2 && ComecaCom(c, u"\\\\") && c[2] != u'\\';
}

}  // namespace

uint32_t CaminhoNativo(const WideString& entrada, std::string& nativo) {
    if (entrada.find(u'\0') != WideString::npos) {
        return erro::kNomeInvalido;
    }
    WideString sem = SemPrefixoLongo(entrada);
    if (!Absoluto(sem)) {
        // "\\?\Volume{...}\", "\\?\GLOBALROOT\...": só existem com o prefixo.
        if (sem.size() == entrada.size()) {
            return erro::kCaminhoNaoEncontrado;
        }
        sem = u"\\\\?\\" + sem;
    }
    if (sem.size() == 2 && sem[1] == u':') {
        sem += u'\\';
    }
    nativo = texto::ParaNativo(sem);
    return erro::kSucesso;
}

bool RaizMapeada(const WideString& caminho, OrigemDoCaminho) {
    // O local original é a unidade de verdade: toda raiz vale (a que não existe
    // responde o erro do sistema ao criar).
    return Absoluto(SemPrefixoLongo(caminho));
}

WideString CaminhoDoPrograma(const std::string& nativo) {
    std::wstring c = win32::Largo(texto::DeUtf8(nativo));
    for (auto& ch : c) {
        if (ch == L'/') {
            ch = L'\\';
        }
    }
    WideString r = win32::DoSistema(c);
    if (!ComecaCom(r, u"\\\\?\\") && !ComecaCom(r, u"\\\\.\\")) {
        std::vector<wchar_t> buf(c.size() + MAX_PATH);
        const DWORD n =
            ::GetFullPathNameW(c.c_str(), static_cast<DWORD>(buf.size()), buf.data(), nullptr);
        if (n > 0 && n < buf.size()) {
            r = win32::DoSistema(std::wstring_view(buf.data(), n));
        }
    }
    // "C:\pasta\" -> "C:\pasta"; a raiz fica "C:\", um compartilhamento sem a barra.
    while (r.size() > 3 && r.back() == u'\\') {
        r.pop_back();
    }
    return r;
}

}  // namespace plataforma
