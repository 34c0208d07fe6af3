// Os dados de um membro: compactação, cifra e CRC-32, em pedaços.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gera/ZipCifra.h"
#include "gera/ZipEntrada.h"
#include "gera/ZipSaida.h"

namespace gera {

struct ResultadoMembro {
    uint32_t crc = 0;
    uint64_t compactado = 0;  // inclui o cabeçalho de cifra
    uint64_t original = 0;
};

// cifra: quando há, recebe primeiro os 12 bytes claros do cabeçalho.
ResultadoMembro GravaDadosMembro(const EntradaZip& e, SaidaZip& saida, CifraZip* cifra,
                                 const std::array<uint8_t, 12>& cabecalhoClaro);

}  // namespace gera
