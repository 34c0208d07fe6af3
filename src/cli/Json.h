// Texto JSON mínimo para a saída --json.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Texto.h"

// "texto" com as barras, aspas e controles escapados, no fim de destino. A forma
// larga é convertida para UTF-8 e junta as partes num só texto (pasta e nome).
void AcrescentaJsonTexto(std::string& destino, std::string_view utf8);
void AcrescentaJsonTexto(std::string& destino, WideStringView parte, WideStringView resto = {});

// O mesmo, numa cadeia nova.
std::string JsonTexto(const WideString& texto);
std::string JsonTexto(const std::string& utf8);
inline std::string JsonLogico(bool valor) {
    return valor ? "true" : "false";
}
