// Bytes do nome de uma entrada, como o produto grava.
#pragma once

#include <string>

#include "base/Texto.h"

namespace gera {

// unicode: UTF-16LE. Senão, 8 bits: as letras acentuadas da tabela do produto pelo
// código da página 850 (Ÿ, que ela não tem, vira 0x98) e o resto em Windows-1252.
std::string CodificaNomeZip(WideStringView nome, bool unicode);

}  // namespace gera
