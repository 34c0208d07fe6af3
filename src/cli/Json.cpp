#include "cli/Json.h"

#include <algorithm>

namespace {

bool PrecisaDeEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\';
}

// Os trechos sem nada a escapar vão de uma vez; cada byte escapado, no seu lugar.
void AcrescentaEscapado(std::string& destino, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    size_t corrido = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (!PrecisaDeEscape(c)) {
            continue;
        }
        destino.append(s.data() + corrido, i - corrido);
        corrido = i + 1;
        switch (c) {
            case '"':
                destino += "\\\"";
                break;
            case '\\':
                destino += "\\\\";
                break;
            case '\n':
                destino += "\\n";
                break;
            case '\r':
                destino += "\\r";
                break;
            case '\t':
                destino += "\\t";
                break;
            default:
                destino += "\\u00";
                destino += kHex[c >> 4];
                destino += kHex[c & 0xF];
        }
    }
    destino.append(s.data() + corrido, s.size() - corrido);
}

}  // namespace

void AcrescentaJsonTexto(std::string& destino, std::string_view utf8) {
    destino += '"';
    AcrescentaEscapado(destino, utf8);
    destino += '"';
}

void AcrescentaJsonTexto(std::string& destino, WideStringView parte, WideStringView resto) {
    destino += '"';
    // Convertido no próprio destino; só um nome com algo a escapar passa por uma cópia.
    const size_t inicio = destino.size();
    texto::AcrescentaUtf8(destino, parte);
    texto::AcrescentaUtf8(destino, resto);
    const auto convertido = destino.begin() + static_cast<std::ptrdiff_t>(inicio);
    if (std::any_of(convertido, destino.end(),
                    [](char c) { return PrecisaDeEscape(static_cast<unsigned char>(c)); })) {
        const std::string utf8(convertido, destino.end());
        destino.resize(inicio);
        AcrescentaEscapado(destino, utf8);
    }
    destino += '"';
}

std::string JsonTexto(const std::string& utf8) {
    std::string r;
    AcrescentaJsonTexto(r, utf8);
    return r;
}

std::string JsonTexto(const WideString& texto) {
    std::string r;
    AcrescentaJsonTexto(r, WideStringView(texto));
    return r;
}
