// Bytes do formato de fita do produto, montados à mão: inteiros little-endian sem
// alinhamento, cadeias com contagem Integer de unidades UTF-16, assinaturas ASCII.
// Não usa nada do leitor (src/tape/format): os testes de um conferem o outro.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gera {

class BytesDeFita {
  public:
    BytesDeFita& Byte(uint8_t v);
    BytesDeFita& Boolean(bool v) { return Byte(v ? 1 : 0); }
    BytesDeFita& Word(uint16_t v) { return Inteiro(v, 2); }
    BytesDeFita& Integer(int32_t v) { return Inteiro(static_cast<uint32_t>(v), 4); }
    BytesDeFita& Cardinal(uint32_t v) { return Inteiro(v, 4); }
    BytesDeFita& Int64(int64_t v) { return Inteiro(static_cast<uint64_t>(v), 8); }
    BytesDeFita& FileTime(uint64_t v) { return Inteiro(v, 8); }
    BytesDeFita& DataHora(double diasDesde1899);  // IEEE-754, 8 bytes
    // Contagem Integer de unidades, depois as unidades UTF-16LE, sem terminador.
    BytesDeFita& Cadeia(std::u16string_view s);
    // Texto ASCII cru, sem comprimento nem terminador.
    BytesDeFita& Ascii(std::string_view s);
    BytesDeFita& Bytes(std::span<const uint8_t> b);

    const std::vector<uint8_t>& Dados() const { return pDados; }
    std::vector<uint8_t> Tira() { return std::move(pDados); }

  private:
    BytesDeFita& Inteiro(uint64_t v, int largura);
    std::vector<uint8_t> pDados;
};

}  // namespace gera
