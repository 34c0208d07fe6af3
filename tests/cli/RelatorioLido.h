// O arquivo de --relatorio lido de volta: cada linha um documento JSON.
#pragma once

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "JsonLido.h"
#include "PastaTemporaria.h"
#include "foundation/Crc32.h"

inline std::vector<TJsonLido> LeRelatorio(const std::filesystem::path& arquivo) {
    std::istringstream texto(LeArquivoInteiro(arquivo));
    std::vector<TJsonLido> linhas;
    for (std::string linha; std::getline(texto, linha);) {
        linhas.push_back(LeJson(linha));
    }
    return linhas;
}

// A CRC-32 dos bytes como o relatório a escreve (8 dígitos hexadecimais).
inline std::string CrcEmHexa(const std::string& bytes) {
    char r[12];
    std::snprintf(r, sizeof r, "%08x",
                  static_cast<unsigned>(
                      Crc32(0, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
    return r;
}
