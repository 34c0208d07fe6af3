#include "platform/Ini.h"

#include <limits>
#include <mutex>

#include "platform/CodigosErro.h"
#include "platform/IniNoDisco.h"

namespace plataforma {

namespace {

bool Branco(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
}

WideStringView Apara(WideStringView s) {
    while (!s.empty() && Branco(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && Branco(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Nome da seção quando a linha é um cabeçalho "[nome]" (o resto da linha não conta).
std::optional<WideStringView> CabecalhoDeSecao(WideStringView linha) {
    WideStringView t = Apara(linha);
    if (t.empty() || t.front() != u'[') {
        return std::nullopt;
    }
    size_t fim = t.find(u']');
    if (fim == WideStringView::npos) {
        return std::nullopt;
    }
    return Apara(t.substr(1, fim - 1));
}

bool Comentario(WideStringView linha) {
    WideStringView t = Apara(linha);
    return !t.empty() && t.front() == u';';
}

struct Par {
    WideStringView chave;
    WideStringView valor;
};

// Linha "chave=valor"; comentários e linhas sem "=" não são pares.
std::optional<Par> ParDaLinha(WideStringView linha) {
    if (Comentario(linha)) {
        return std::nullopt;
    }
    size_t igual = linha.find(u'=');
    if (igual == WideStringView::npos) {
        return std::nullopt;
    }
    WideStringView chave = Apara(linha.substr(0, igual));
    if (chave.empty()) {
        return std::nullopt;
    }
    WideStringView valor = Apara(linha.substr(igual + 1));
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') &&
        valor.back() == valor.front()) {
        valor = valor.substr(1, valor.size() - 2);
    }
    return Par{chave, valor};
}

bool MesmoNome(WideStringView a, WideStringView b) {
    return texto::IguaisSemCaixa(a, b);
}

// UTF-8 válido, também com as metades soltas na forma dos nomes nativos (uma pasta
// de [UNIDADES] com um nome assim continua a mesma pasta).
bool Utf8Valido(std::string_view bytes) {
    return texto::ParaNativo(texto::DeUtf8(bytes)) == bytes;
}

}  // namespace

ConteudoIni ConteudoIni::DeBytes(std::string_view bytes) {
    ConteudoIni c;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    WideString tudo = Utf8Valido(bytes) ? texto::DeUtf8(bytes) : texto::DeAnsi(bytes);
    size_t primeiroLf = tudo.find(u'\n');
    c.pCrLf = primeiroLf == WideString::npos || (primeiroLf > 0 && tudo[primeiroLf - 1] == u'\r');
    size_t i = 0;
    while (i < tudo.size()) {
        size_t fim = tudo.find(u'\n', i);
        if (fim == WideString::npos) {
            fim = tudo.size();
        }
        WideString linha = tudo.substr(i, fim - i);
        if (!linha.empty() && linha.back() == u'\r') {
            linha.pop_back();
        }
        c.pLinhas.push_back(std::move(linha));
        i = fim + 1;
    }
    return c;
}

std::string ConteudoIni::ParaBytes() const {
    const char* fim = pCrLf ? "\r\n" : "\n";
    std::string r;
    for (const auto& linha : pLinhas) {
        r += texto::ParaUtf8(linha);
        r += fim;
    }
    return r;
}

std::optional<WideString> ConteudoIni::Le(WideStringView secao, WideStringView chave) const {
    bool dentro = false;
    bool secaoVista = false;
    for (const auto& linha : pLinhas) {
        if (auto nome = CabecalhoDeSecao(linha)) {
            // Só a primeira seção com o nome vale.
            if (dentro) {
                return std::nullopt;
            }
            dentro = !secaoVista && MesmoNome(*nome, secao);
            secaoVista = secaoVista || dentro;
            continue;
        }
        if (!dentro) {
            continue;
        }
        if (auto par = ParDaLinha(linha); par && MesmoNome(par->chave, chave)) {
            return WideString(par->valor);
        }
    }
    return std::nullopt;
}

std::vector<ParIni> ConteudoIni::LeSecao(WideStringView secao) const {
    std::vector<ParIni> pares;
    bool dentro = false;
    for (const auto& linha : pLinhas) {
        if (auto nome = CabecalhoDeSecao(linha)) {
            if (dentro) {
                break;
            }
            dentro = MesmoNome(*nome, secao);
            continue;
        }
        if (!dentro) {
            continue;
        }
        if (auto par = ParDaLinha(linha)) {
            bool repetida = false;
            for (const auto& p : pares) {
                repetida = repetida || MesmoNome(p.first, par->chave);
            }
            if (!repetida) {
                pares.emplace_back(WideString(par->chave), WideString(par->valor));
            }
        }
    }
    return pares;
}

void ConteudoIni::Grava(WideStringView secao, WideStringView chave, WideStringView valor) {
    size_t inicio = pLinhas.size();  // linha do cabeçalho da seção
    for (size_t i = 0; i < pLinhas.size(); ++i) {
        auto nome = CabecalhoDeSecao(pLinhas[i]);
        if (nome && MesmoNome(*nome, secao)) {
            inicio = i;
            break;
        }
    }
    if (inicio == pLinhas.size()) {
        pLinhas.push_back(u"[" + WideString(secao) + u"]");
        pLinhas.push_back(WideString(chave) + u"=" + WideString(valor));
        return;
    }
    size_t ultima = inicio;  // última linha não vazia da seção
    for (size_t i = inicio + 1; i < pLinhas.size(); ++i) {
        if (CabecalhoDeSecao(pLinhas[i])) {
            break;
        }
        auto par = ParDaLinha(pLinhas[i]);
        if (par && MesmoNome(par->chave, chave)) {
            pLinhas[i] = WideString(par->chave) + u"=" + WideString(valor);
            return;
        }
        if (!Apara(pLinhas[i]).empty()) {
            ultima = i;
        }
    }
    pLinhas.insert(pLinhas.begin() + static_cast<std::ptrdiff_t>(ultima + 1),
                   WideString(chave) + u"=" + WideString(valor));
}

int32_t InteiroDoPerfil(WideStringView valor) {
    WideStringView t = Apara(valor);
    bool negativo = false;
    if (!t.empty() && (t.front() == u'-' || t.front() == u'+')) {
        negativo = t.front() == u'-';
        t.remove_prefix(1);
    }
    uint32_t base = 10;
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    uint64_t n = 0;
    for (char16_t c : t) {
        uint32_t d;
        if (c >= u'0' && c <= u'9') {
            d = c - u'0';
        } else if (base == 16 && c >= u'a' && c <= u'f') {
            d = c - u'a' + 10;
        } else if (base == 16 && c >= u'A' && c <= u'F') {
            d = c - u'A' + 10;
        } else {
            break;
        }
        // Como o sistema: o valor dá a volta em 32 bits.
        n = (n * base + d) & 0xFFFFFFFFull;
    }
    uint32_t u = static_cast<uint32_t>(n);
    return static_cast<int32_t>(negativo ? 0u - u : u);
}

namespace {

// Gravações do processo no mesmo INI não se atropelam.
std::mutex travaDeGravacao;

uint32_t LeConteudo(const WideString& arquivo, ConteudoIni& conteudo) {
    std::string bytes;
    uint32_t r = LeBytesDoIni(arquivo, bytes);
    if (r == erro::kSucesso) {
        conteudo = ConteudoIni::DeBytes(bytes);
    }
    return r;
}

}  // namespace

uint32_t LeValorIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                    std::optional<WideString>& valor) {
    ConteudoIni conteudo;
    uint32_t r = LeConteudo(arquivo, conteudo);
    valor = r == erro::kSucesso ? conteudo.Le(secao, chave) : std::nullopt;
    return r;
}

uint32_t LeSecaoIni(const WideString& arquivo, const WideString& secao,
                    std::vector<ParIni>& pares) {
    ConteudoIni conteudo;
    uint32_t r = LeConteudo(arquivo, conteudo);
    pares = r == erro::kSucesso ? conteudo.LeSecao(secao) : std::vector<ParIni>();
    return r;
}

uint32_t GravaValorIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                       const WideString& valor) {
    std::lock_guard<std::mutex> trava(travaDeGravacao);
    ConteudoIni conteudo;
    if (uint32_t r = LeConteudo(arquivo, conteudo)) {
        return r;
    }
    conteudo.Grava(secao, chave, valor);
    return TrocaBytesDoIni(arquivo, conteudo.ParaBytes());
}

WideString LeTextoIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                      const WideString& padrao) {
    std::optional<WideString> valor;
    if (LeValorIni(arquivo, secao, chave, valor) != 0 || !valor) {
        return padrao;
    }
    return *valor;
}

int32_t LeInteiroIni(const WideString& arquivo, const WideString& secao, const WideString& chave,
                     int32_t padrao) {
    std::optional<WideString> valor;
    if (LeValorIni(arquivo, secao, chave, valor) != 0 || !valor || valor->empty()) {
        return padrao;
    }
    return InteiroDoPerfil(*valor);
}

}  // namespace plataforma
