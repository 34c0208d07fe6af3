// Campos little-endian dentro de um bloco de controle, sempre dentro dos limites.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Texto.h"

// Monta um bloco zerado. Um campo que não cabe lança EKAPInvalidTapeBlockSize.
class CamposDeBloco {
  public:
    explicit CamposDeBloco(size_t tamanho) : pBloco(tamanho, 0) {}
    void Bytes(size_t pos, const void* dados, size_t n);
    void Byte(size_t pos, uint8_t v) { Bytes(pos, &v, 1); }
    void Palavra16(size_t pos, uint16_t v);
    void Palavra32(size_t pos, uint32_t v);
    // Comprimento (32 bits, em caracteres) e os caracteres; devolve a posição seguinte.
    size_t GravaAnsi(size_t pos, const std::string& s);
    size_t GravaLargo(size_t pos, const WideString& s);
    const std::vector<uint8_t>& Bloco() const { return pBloco; }

  private:
    std::vector<uint8_t> pBloco;
};

// Lê campos de um bloco; o que passaria do fim é "não cabe" (false), nunca lido.
class CamposLidos {
  public:
    explicit CamposLidos(const std::vector<uint8_t>& bloco) : pBloco(bloco) {}
    bool Iguais(size_t pos, const void* dados, size_t n) const;
    uint8_t Byte(size_t pos) const { return pos < pBloco.size() ? pBloco[pos] : 0; }
    uint16_t Palavra16(size_t pos) const;
    // Texto até o primeiro NUL, no máximo n bytes.
    std::string TextoAteNul(size_t pos, size_t n) const;
    // Comprimento e caracteres; pos avança. false quando não cabe no bloco.
    bool LeAnsi(size_t& pos, std::string& s) const;
    bool LeLargo(size_t& pos, WideString& s) const;

  private:
    bool Cabe(size_t pos, uint64_t n) const {
        return pos <= pBloco.size() && n <= pBloco.size() - pos;
    }
    bool Palavra32(size_t pos, uint32_t& v) const;
    const std::vector<uint8_t>& pBloco;
};
