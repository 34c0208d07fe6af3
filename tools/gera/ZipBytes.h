// Bytes little-endian e constantes dos registros ZIP (uso interno do gerador).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace gera {

constexpr uint32_t kAssinaturaLocal = 0x04034b50;
constexpr uint32_t kAssinaturaCentral = 0x02014b50;
constexpr uint32_t kAssinaturaFim = 0x06054b50;
constexpr uint32_t kAssinaturaFim64 = 0x06064b50;
constexpr uint32_t kAssinaturaLocalizador64 = 0x07064b50;
constexpr uint16_t kTagZip64 = 0x0001;
constexpr uint16_t kTagNtfs = 0x000a;
constexpr uint32_t kSatura32 = 0xFFFFFFFF;
constexpr uint16_t kSatura16 = 0xFFFF;
constexpr uint16_t kFlagsSemCifra = 8;
constexpr uint16_t kFlagsComCifra = 9;
constexpr size_t kTamanhoCabecalhoCifra = 12;

// Acrescenta inteiros little-endian a um vetor de bytes.
class BytesLE {
  public:
    BytesLE& U8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    BytesLE& U16(uint16_t v) { return Le(v, 2); }
    BytesLE& U32(uint32_t v) { return Le(v, 4); }
    BytesLE& U64(uint64_t v) { return Le(v, 8); }
    BytesLE& Texto(std::string_view s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    BytesLE& Bytes(const std::vector<uint8_t>& v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }

    std::vector<uint8_t> b;

  private:
    BytesLE& Le(uint64_t v, int n) {
        for (int i = 0; i < n; ++i) {
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
};

}  // namespace gera
