// Os bytes de um arquivo INI no disco, por sistema (posix/Ini.cpp, win32/Ini.cpp);
// as regras das funções de perfil ficam todas em Ini.cpp. Só src/platform usa.
#pragma once

#include <cstdint>
#include <string>

#include "base/Texto.h"

namespace plataforma {

// O arquivo inteiro (caminho do programa); um arquivo que não existe é vazio.
uint32_t LeBytesDoIni(const WideString& arquivo, std::string& bytes);
// Grava num arquivo ao lado e troca de nome: o INI nunca fica pela metade.
uint32_t TrocaBytesDoIni(const WideString& arquivo, const std::string& bytes);

}  // namespace plataforma
