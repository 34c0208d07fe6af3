// CRC-32 dos arquivos ZIP e das fitas (polinômio 0x04C11DB7 refletido), com o
// mesmo contrato do crc32 da zlib: crc32(crc32(0, a), b) == crc32(0, a + b).
//
// Com a ISA-L (construção com KAP_COM_ISAL) a soma é a dela, por multiplicação sem
// vai-um, de 4 a 6 vezes mais rápida que a da zlib e que a dobra que tínhamos
// escrita à mão (medido com pedaços de 4 KiB e de 256 KiB); sem ela, a da zlib.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t Crc32(uint32_t crc, const void* dados, size_t n);

namespace crc32detalhe {
// Só a versão por tabela (zlib); os testes comparam as duas.
uint32_t PorTabela(uint32_t crc, const void* dados, size_t n);
// true quando Crc32 usa a ISA-L.
bool UsaIsal();
}  // namespace crc32detalhe
