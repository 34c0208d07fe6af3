// CRC-32 dos arquivos ZIP e das fitas (polinômio 0x04C11DB7 refletido), com o
// mesmo contrato do crc32 da zlib: crc32(crc32(0, a), b) == crc32(0, a + b).
//
// Nos processadores com multiplicação sem vai-um (PCLMULQDQ) os blocos longos são
// dobrados 64 bytes por vez, várias vezes mais rápido que por tabela; o resto (e os
// processadores sem a instrução) fica com a zlib.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Crc32(uint32_t crc, const void* dados, size_t n);

namespace crc32detalhe {
// Só a versão por tabela (zlib); os testes comparam as duas.
uint32_t PorTabela(uint32_t crc, const void* dados, size_t n);
// true quando Crc32 usa a dobra por multiplicação sem vai-um.
bool UsaDobra();
}  // namespace crc32detalhe
