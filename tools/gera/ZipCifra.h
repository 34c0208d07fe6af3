// Cifra tradicional do ZIP (três chaves de 32 bits atualizadas a cada byte claro),
// escrita a partir do algoritmo publicado. Um objeto por membro.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace gera {

class CifraZip {
  public:
    // senha: bytes já na página de código do produto (Windows-1252).
    explicit CifraZip(std::string_view senha);

    uint8_t Cifra(uint8_t claro);
    uint8_t Decifra(uint8_t cifrado);
    void CifraBuffer(uint8_t* dados, size_t n);

    uint32_t Chave(int i) const { return chaves[i]; }

  private:
    uint8_t ByteDoFluxo() const;
    void Atualiza(uint8_t claro);

    uint32_t chaves[3];
};

// Passo do registrador de CRC-32 (polinômio 0xEDB88320, sem inversões).
uint32_t PassoCrc(uint32_t c, uint8_t b);

}  // namespace gera
