#include "JsonLido.h"

#include <cctype>
#include <cstdlib>

namespace {

class TLeitor {
  public:
    explicit TLeitor(const std::string& s) : p(s) {}

    TJsonLido Documento() {
        TJsonLido v = Valor();
        Brancos();
        if (i != p.size()) {
            Falha("algo depois do documento");
        }
        return v;
    }

  private:
    [[noreturn]] void Falha(const std::string& o) const {
        throw std::runtime_error("JSON inválido na posição " + std::to_string(i) + ": " + o);
    }
    void Brancos() {
        while (i < p.size() && (p[i] == ' ' || p[i] == '\n' || p[i] == '\r' || p[i] == '\t')) {
            ++i;
        }
    }
    void Espera(char c) {
        Brancos();
        if (i >= p.size() || p[i] != c) {
            Falha(std::string("esperava '") + c + "'");
        }
        ++i;
    }
    bool Palavra(const char* w) {
        const std::string s(w);
        if (p.compare(i, s.size(), s) == 0) {
            i += s.size();
            return true;
        }
        return false;
    }
    static void Utf8(std::string& r, uint32_t c) {
        if (c < 0x80) {
            r += static_cast<char>(c);
        } else if (c < 0x800) {
            r += static_cast<char>(0xC0 | (c >> 6));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            r += static_cast<char>(0xE0 | (c >> 12));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            r += static_cast<char>(0xF0 | (c >> 18));
            r += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            r += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            r += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    uint32_t Hex4() {
        if (i + 4 > p.size()) {
            Falha("\\u incompleto");
        }
        char* fim = nullptr;
        const std::string h = p.substr(i, 4);
        const uint32_t c = static_cast<uint32_t>(std::strtoul(h.c_str(), &fim, 16));
        if (fim != h.c_str() + 4) {
            Falha("\\u inválido");
        }
        i += 4;
        return c;
    }
    std::string Texto() {
        Espera('"');
        std::string r;
        for (;;) {
            if (i >= p.size()) {
                Falha("texto sem fim");
            }
            const char c = p[i++];
            if (c == '"') {
                return r;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                Falha("controle sem escape");
            }
            if (c != '\\') {
                r += c;
                continue;
            }
            if (i >= p.size()) {
                Falha("escape sem fim");
            }
            switch (const char e = p[i++]) {
                case '"':
                case '\\':
                case '/':
                    r += e;
                    break;
                case 'n':
                    r += '\n';
                    break;
                case 'r':
                    r += '\r';
                    break;
                case 't':
                    r += '\t';
                    break;
                case 'b':
                    r += '\b';
                    break;
                case 'f':
                    r += '\f';
                    break;
                case 'u': {
                    uint32_t u = Hex4();
                    if (u >= 0xD800 && u < 0xDC00 && Palavra("\\u")) {
                        u = 0x10000 + ((u - 0xD800) << 10) + (Hex4() - 0xDC00);
                    }
                    Utf8(r, u);
                    break;
                }
                default:
                    Falha("escape desconhecido");
            }
        }
    }
    TJsonLido Valor() {
        Brancos();
        TJsonLido v;
        if (i >= p.size()) {
            Falha("fim do texto");
        }
        const char c = p[i];
        if (c == '{') {
            ++i;
            v.tipo = TJsonLido::Tipo::Objeto;
            Brancos();
            if (i < p.size() && p[i] == '}') {
                ++i;
                return v;
            }
            for (;;) {
                Brancos();
                std::string nome = Texto();
                Espera(':');
                if (!v.objeto.emplace(std::move(nome), Valor()).second) {
                    Falha("membro repetido");
                }
                Brancos();
                if (i < p.size() && p[i] == ',') {
                    ++i;
                    continue;
                }
                Espera('}');
                return v;
            }
        }
        if (c == '[') {
            ++i;
            v.tipo = TJsonLido::Tipo::Lista;
            Brancos();
            if (i < p.size() && p[i] == ']') {
                ++i;
                return v;
            }
            for (;;) {
                v.lista.push_back(Valor());
                Brancos();
                if (i < p.size() && p[i] == ',') {
                    ++i;
                    continue;
                }
                Espera(']');
                return v;
            }
        }
        if (c == '"') {
            v.tipo = TJsonLido::Tipo::Texto;
            v.texto = Texto();
            return v;
        }
        if (Palavra("true") || Palavra("false")) {
            v.tipo = TJsonLido::Tipo::Logico;
            v.logico = p[i - 1] == 'e' && p[i - 2] == 'u';
            return v;
        }
        if (Palavra("null")) {
            return v;
        }
        const size_t inicio = i;
        if (i < p.size() && p[i] == '-') {
            ++i;
        }
        while (i < p.size() && (std::isdigit(static_cast<unsigned char>(p[i])) || p[i] == '.' ||
                                p[i] == 'e' || p[i] == 'E' || p[i] == '+' || p[i] == '-')) {
            ++i;
        }
        if (i == inicio) {
            Falha("valor desconhecido");
        }
        char* fim = nullptr;
        const std::string n = p.substr(inicio, i - inicio);
        v.numero = std::strtod(n.c_str(), &fim);
        if (fim != n.c_str() + n.size()) {
            Falha("número inválido");
        }
        v.tipo = TJsonLido::Tipo::Numero;
        return v;
    }

    const std::string& p;
    size_t i = 0;
};

}  // namespace

TJsonLido LeJson(const std::string& documento) {
    return TLeitor(documento).Documento();
}
