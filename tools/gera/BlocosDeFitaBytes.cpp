#include "gera/BlocosDeFitaBytes.h"

#include <bit>

namespace gera {

BytesDeFita& BytesDeFita::Byte(uint8_t v) {
    pDados.push_back(v);
    return *this;
}

BytesDeFita& BytesDeFita::Inteiro(uint64_t v, int largura) {
    for (int i = 0; i < largura; ++i) {
        pDados.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    return *this;
}

BytesDeFita& BytesDeFita::DataHora(double dias) {
    return Inteiro(std::bit_cast<uint64_t>(dias), 8);
}

BytesDeFita& BytesDeFita::Cadeia(std::u16string_view s) {
    Integer(static_cast<int32_t>(s.size()));
    for (char16_t c : s) {
        Word(c);
    }
    return *this;
}

BytesDeFita& BytesDeFita::Ascii(std::string_view s) {
    pDados.insert(pDados.end(), s.begin(), s.end());
    return *this;
}

BytesDeFita& BytesDeFita::Bytes(std::span<const uint8_t> b) {
    pDados.insert(pDados.end(), b.begin(), b.end());
    return *this;
}

}  // namespace gera
