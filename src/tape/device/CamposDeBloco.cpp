#include "tape/device/CamposDeBloco.h"

#include <cstring>

#include "foundation/Erros.h"

void CamposDeBloco::Bytes(size_t pos, const void* dados, size_t n) {
    if (pos > pBloco.size() || n > pBloco.size() - pos) {
        throw EKAPInvalidTapeBlockSize(0);  // o bloco é pequeno demais para os campos
    }
    if (n > 0) {
        std::memcpy(pBloco.data() + pos, dados, n);
    }
}

void CamposDeBloco::Palavra16(size_t pos, uint16_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Bytes(pos, b, 2);
}

void CamposDeBloco::Palavra32(size_t pos, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    Bytes(pos, b, 4);
}

size_t CamposDeBloco::GravaAnsi(size_t pos, const std::string& s) {
    Palavra32(pos, static_cast<uint32_t>(s.size()));
    Bytes(pos + 4, s.data(), s.size());
    return pos + 4 + s.size();
}

size_t CamposDeBloco::GravaLargo(size_t pos, const WideString& s) {
    Palavra32(pos, static_cast<uint32_t>(s.size()));
    pos += 4;
    for (char16_t c : s) {
        Palavra16(pos, static_cast<uint16_t>(c));
        pos += 2;
    }
    return pos;
}

bool CamposLidos::Iguais(size_t pos, const void* dados, size_t n) const {
    return Cabe(pos, n) && std::memcmp(pBloco.data() + pos, dados, n) == 0;
}

uint16_t CamposLidos::Palavra16(size_t pos) const {
    return static_cast<uint16_t>(Byte(pos) | Byte(pos + 1) << 8);
}

bool CamposLidos::Palavra32(size_t pos, uint32_t& v) const {
    if (!Cabe(pos, 4)) {
        return false;
    }
    v = static_cast<uint32_t>(Byte(pos)) | static_cast<uint32_t>(Byte(pos + 1)) << 8 |
        static_cast<uint32_t>(Byte(pos + 2)) << 16 | static_cast<uint32_t>(Byte(pos + 3)) << 24;
    return true;
}

std::string CamposLidos::TextoAteNul(size_t pos, size_t n) const {
    std::string s;
    for (size_t i = 0; i < n && pos + i < pBloco.size() && pBloco[pos + i] != 0; ++i) {
        s.push_back(static_cast<char>(pBloco[pos + i]));
    }
    return s;
}

bool CamposLidos::LeAnsi(size_t& pos, std::string& s) const {
    uint32_t n = 0;
    if (!Palavra32(pos, n) || !Cabe(pos + 4, n)) {
        return false;
    }
    s.assign(reinterpret_cast<const char*>(pBloco.data() + pos + 4), n);
    pos += 4 + n;
    return true;
}

bool CamposLidos::LeLargo(size_t& pos, WideString& s) const {
    uint32_t n = 0;
    if (!Palavra32(pos, n) || !Cabe(pos + 4, uint64_t(n) * 2)) {
        return false;
    }
    s.clear();
    for (uint32_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char16_t>(Palavra16(pos + 4 + 2 * i)));
    }
    pos += 4 + size_t(n) * 2;
    return true;
}
