#include "gera/ZipCifra.h"

#include <array>

namespace gera {

namespace {

constexpr std::array<uint32_t, 256> TabelaCrc() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kTabelaCrc = TabelaCrc();

}  // namespace

uint32_t PassoCrc(uint32_t c, uint8_t b) {
    return (c >> 8) ^ kTabelaCrc[(c ^ b) & 0xFF];
}

CifraZip::CifraZip(std::string_view senha) : chaves{0x12345678u, 0x23456789u, 0x34567890u} {
    for (char c : senha) {
        Atualiza(static_cast<uint8_t>(c));
    }
}

void CifraZip::Atualiza(uint8_t claro) {
    chaves[0] = PassoCrc(chaves[0], claro);
    chaves[1] = (chaves[1] + (chaves[0] & 0xFF)) * 134775813u + 1;
    chaves[2] = PassoCrc(chaves[2], static_cast<uint8_t>(chaves[1] >> 24));
}

uint8_t CifraZip::ByteDoFluxo() const {
    uint32_t t = (chaves[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

uint8_t CifraZip::Cifra(uint8_t claro) {
    uint8_t s = ByteDoFluxo();
    Atualiza(claro);
    return claro ^ s;
}

uint8_t CifraZip::Decifra(uint8_t cifrado) {
    uint8_t c = cifrado ^ ByteDoFluxo();
    Atualiza(c);
    return c;
}

void CifraZip::CifraBuffer(uint8_t* dados, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dados[i] = Cifra(dados[i]);
    }
}

}  // namespace gera
