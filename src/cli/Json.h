// Texto JSON mínimo para a saída --json.
#pragma once

#include <cstdint>
#include <string>

#include "base/Texto.h"

// "texto" com as barras, aspas e controles escapados.
std::string JsonTexto(const WideString& texto);
std::string JsonTexto(const std::string& utf8);
inline std::string JsonLogico(bool valor) {
    return valor ? "true" : "false";
}
