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
        r += texto::ParaNativo(parte);
    }
    nativo = r.empty() ? "/" : r;
    return erro::kSucesso;
}

// A raiz de um caminho sem o prefixo longo: a letra da unidade ("C:" seguido de
// "\" ou do fim) ou o compartilhamento "\\servidor\pasta" e onde o resto começa.
struct RaizDoPrograma {
    enum class Tipo { Nenhuma, Unidade, Compartilhamento, Invalida } tipo = Tipo::Nenhuma;
    char16_t letra = 0;
    WideString compartilhamento;
    size_t fim = 0;
};

RaizDoPrograma LeRaiz(const WideString& c) {
    RaizDoPrograma r;
    if (c.size() >= 2 && c[1] == u':' &&
        ((c[0] >= u'A' && c[0] <= u'Z') || (c[0] >= u'a' && c[0] <= u'z'))) {
        // "C:relativo" não tem sentido aqui
        r.tipo = c.size() > 2 && c[2] != u'\\' ? RaizDoPrograma::Tipo::Nenhuma
                                               : RaizDoPrograma::Tipo::Unidade;
        r.letra = c[0];
        r.fim = 2;
        return r;
    }
    if (!ComecaCom(c, u"\\\\")) {
        return r;
    }
    r.tipo = RaizDoPrograma::Tipo::Invalida;
    const size_t fimServidor = c.find(u'\\', 2);
    if (fimServidor == WideString::npos || fimServidor == 2) {
        return r;
    }
    size_t fimPasta = c.find(u'\\', fimServidor + 1);
    if (fimPasta == WideString::npos) {
        fimPasta = c.size();
    }
    if (fimPasta == fimServidor + 1) {
        return r;
    }
    r.tipo = RaizDoPrograma::Tipo::Compartilhamento;
    r.compartilhamento = c.substr(0, fimPasta);
    r.fim = fimPasta;
    return r;
}

}  // namespace

uint32_t CaminhoNativo(const WideString& entrada, std::string& nativo) {
    const WideString c = SemPrefixoLongo(entrada);
    const RaizDoPrograma raiz = LeRaiz(c);
    std::string pasta;
    switch (raiz.tipo) {
        case RaizDoPrograma::Tipo::Nenhuma:
            return erro::kCaminhoNaoEncontrado;
        case RaizDoPrograma::Tipo::Invalida:
            return erro::kCaminhoDeRedeNaoEncontrado;
        case RaizDoPrograma::Tipo::Unidade:
            pasta = MapaDeUnidades::Global().PastaDaUnidade(raiz.letra);
            if (pasta.empty()) {
                return erro::kCaminhoNaoEncontrado;
            }
            break;
        case RaizDoPrograma::Tipo::Compartilhamento:
            pasta = MapaDeUnidades::Global().PastaDoCompartilhamento(raiz.compartilhamento);
            if (pasta.empty()) {
                return erro::kCaminhoDeRedeNaoEncontrado;
            }
            break;
    }
    return Junta(pasta, WideStringView(c).substr(raiz.fim), nativo);
}

bool RaizMapeada(const WideString& caminho, OrigemDoCaminho origem) {
    const RaizDoPrograma raiz = LeRaiz(SemPrefixoLongo(caminho));
    const MapaDeUnidades& mapa = MapaDeUnidades::Global();
    switch (raiz.tipo) {
        case RaizDoPrograma::Tipo::Unidade:
            return mapa.UnidadeMapeada(raiz.letra) ||
                   (origem == OrigemDoCaminho::Pessoa && !mapa.PastaDaUnidade(raiz.letra).empty());
        case RaizDoPrograma::Tipo::Compartilhamento:
            return mapa.CompartilhamentoMapeado(raiz.compartilhamento);
        default:
            return false;
    }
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
