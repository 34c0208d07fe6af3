#include "dialogs/CaminhoDigitado.h"

#include <cstdlib>

#include "platform/Caminhos.h"

namespace {

bool Branco(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

WideString SemBrancosNasPontas(const WideString& t) {
    size_t i = 0, f = t.size();
    while (i < f && Branco(t[i])) {
        ++i;
    }
    while (f > i && Branco(t[f - 1])) {
        --f;
    }
    return t.substr(i, f - i);
}

int ValorHexa(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "%20" e afins de um endereço file:// voltam a ser os bytes (UTF-8) do nome.
std::string SemEscapes(const std::string& s) {
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int a = ValorHexa(s[i + 1]), b = ValorHexa(s[i + 2]);
            if (a >= 0 && b >= 0) {
                r.push_back(static_cast<char>(a * 16 + b));
                i += 2;
                continue;
            }
        }
        r.push_back(s[i]);
    }
    return r;
}

// O caminho nativo absoluto que o texto descreve; vazio quando não é um.
std::string Nativo(const WideString& texto, const std::string& pastaPessoal) {
    std::string t = texto::ParaUtf8(texto);
    const std::string kArquivo = "file://";
    if (t.compare(0, kArquivo.size(), kArquivo) == 0) {
        t = t.substr(kArquivo.size());
        const std::string kLocal = "localhost/";
        if (t.compare(0, kLocal.size(), kLocal) == 0) {
            t = t.substr(kLocal.size() - 1);
        }
        return t.empty() || t[0] != '/' ? std::string() : SemEscapes(t);
    }
    if (!pastaPessoal.empty() && (t == "~" || t.compare(0, 2, "~/") == 0)) {
        return pastaPessoal + t.substr(1);
    }
    return !t.empty() && t[0] == '/' ? t : std::string();
}

}  // namespace

std::string PastaPessoalDoUsuario() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return home;
    }
    return {};
}

WideString CaminhoDigitado(const WideString& texto, const std::string& pastaPessoal) {
    WideString t = SemBrancosNasPontas(texto);
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front()) {
        const WideString dentro = t.substr(1, t.size() - 2);
        if (!Nativo(dentro, pastaPessoal).empty()) {
            t = dentro;
        }
    }
    const std::string nativo = Nativo(t, pastaPessoal);
    if (nativo.empty()) {
        return texto;  // não é nativo: as regras do programa decidem
    }
    WideString programa = plataforma::CaminhoDoPrograma(nativo);
    // Uma pasta digitada com a barra final continua uma pasta (sem nome de arquivo).
    if (nativo.back() == '/' && programa.back() != u'\\') {
        programa += u'\\';
    }
    return programa;
}

WideString MensagemComFormaNativa(const WideString& mensagem, TTipoDeCaminho tipo,
                                  const std::string& pastaPessoal) {
    const std::string pasta =
        pastaPessoal.empty() || pastaPessoal == "/" ? std::string("/home/usuario") : pastaPessoal;
    const std::string exemplo = pasta + (tipo == tcOrigem ? "/backup.zip" : "/restaurado");
    return mensagem + W("\r- ou ser um caminho do Linux, como \"") + texto::DeUtf8(exemplo) +
           W("\" (que vira \"") + plataforma::CaminhoDoPrograma(exemplo) + u"\").";
}
