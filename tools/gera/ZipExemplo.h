// O pequeno backup ZIP de exemplo que acompanha o programa.
#pragma once

#include <vector>

#include "gera/ZipEntrada.h"

namespace gera {

// Pastas e arquivos com acentos nos nomes, datas e tempos NTFS; um membro
// compactado, outro armazenado, um vazio.
std::vector<EntradaZip> EntradasDeExemplo();

}  // namespace gera
