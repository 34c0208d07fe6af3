// Caminhos do programa (Windows) <-> caminhos nativos do POSIX: Z: é a raiz, as
// outras unidades e os compartilhamentos só existem quando [UNIDADES] os mapeia.
#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"

namespace plataforma {

namespace {

bool ComecaCom(const WideString& s, const char16_t* prefixo) {
    return s.rfind(prefixo, 0) == 0;
}

// Junta a pasta nativa com o resto (separado por "\"), sem barras duplicadas.
uint32_t Junta(std::string pasta, WideStringView resto, std::string& nativo) {
    while (pasta.size() > 1 && pasta.back() == '/') {
        pasta.pop_back();
    }
    std::string r = pasta;
    size_t i = 0;
    while (i <= resto.size()) {
        size_t fim = resto.find(u'\\', i);
        if (fim == WideStringView::npos) {
            fim = resto.size();
        }
        WideStringView parte = resto.substr(i, fim - i);
        i = fim + 1;
        if (parte.empty()) {
            continue;
        }
        if (parte.find(u'/') != WideStringView::npos || parte.find(u'\0') != WideStringView::npos) {
            return erro::kNomeInvalido;
        }
        if (r.empty() || r.back() != '/') {
            r.push_back('/');
        }
        r += texto::ParaUtf8(parte);
    }
    nativo = r.empty() ? "/" : r;
    return erro::kSucesso;
}

}  // namespace

uint32_t CaminhoNativo(const WideString& entrada, std::string& nativo) {
    const WideString c = SemPrefixoLongo(entrada);
    if (c.size() >= 2 && c[1] == u':' &&
        ((c[0] >= u'A' && c[0] <= u'Z') || (c[0] >= u'a' && c[0] <= u'z'))) {
        if (c.size() > 2 && c[2] != u'\\') {
            return erro::kCaminhoNaoEncontrado;  // "C:relativo" não tem sentido aqui
        }
        std::string pasta = MapaDeUnidades::Global().PastaDaUnidade(c[0]);
        if (pasta.empty()) {
            return erro::kCaminhoNaoEncontrado;
        }
        return Junta(pasta, WideStringView(c).substr(2), nativo);
    }
    if (ComecaCom(c, u"\\\\")) {
        size_t fimServidor = c.find(u'\\', 2);
        if (fimServidor == WideString::npos || fimServidor == 2) {
            return erro::kCaminhoDeRedeNaoEncontrado;
        }
        size_t fimPasta = c.find(u'\\', fimServidor + 1);
        if (fimPasta == WideString::npos) {
            fimPasta = c.size();
        }
        if (fimPasta == fimServidor + 1) {
            return erro::kCaminhoDeRedeNaoEncontrado;
        }
        std::string pasta = MapaDeUnidades::Global().PastaDoCompartilhamento(c.substr(0, fimPasta));
        if (pasta.empty()) {
            return erro::kCaminhoDeRedeNaoEncontrado;
        }
        return Junta(pasta, WideStringView(c).substr(fimPasta), nativo);
    }
    return erro::kCaminhoNaoEncontrado;
}

namespace {

// "/a/./b/../c" -> "/a/c", sem consultar o disco; ".." na raiz fica na raiz.
std::string ResolveLexico(const std::string& abs) {
    std::vector<std::string> partes;
    size_t i = 0;
    while (i <= abs.size()) {
        size_t fim = abs.find('/', i);
        if (fim == std::string::npos) {
            fim = abs.size();
        }
        std::string parte = abs.substr(i, fim - i);
        i = fim + 1;
        if (parte.empty() || parte == ".") {
            continue;
        }
        if (parte == "..") {
            if (!partes.empty()) {
                partes.pop_back();
            }
            continue;
        }
        partes.push_back(std::move(parte));
    }
    std::string r;
    for (const auto& p : partes) {
        r += "/" + p;
    }
    return r.empty() ? "/" : r;
}

}  // namespace

WideString CaminhoDoPrograma(const std::string& nativo) {
    std::string abs = nativo;
    if (abs.empty() || abs[0] != '/') {
        char buf[PATH_MAX];
        std::string atual = getcwd(buf, sizeof buf) ? buf : "/";
        abs = atual + (atual.back() == '/' ? "" : "/") + nativo;
    }
    WideString r = u"Z:";
    WideString largo = texto::DeUtf8(ResolveLexico(abs));
    for (auto ch : largo) {
        r.push_back(ch == u'/' ? u'\\' : ch);
    }
    // "Z:\pasta\" -> "Z:\pasta" (a raiz fica "Z:\")
    while (r.size() > 3 && r.back() == u'\\') {
        r.pop_back();
    }
    return r;
}

}  // namespace plataforma
