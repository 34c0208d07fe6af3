// O kap-restaura-cli rodado como processo (entrada de /dev/null, sem terminal).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct TExecucaoCli {
    int codigo = -1;
    std::string saida;  // stdout
    std::string erros;  // stderr
};

// Roda o programa de $KAP_BIN com os argumentos; saídas gravadas na pasta dada.
TExecucaoCli RodaCli(const std::vector<std::string>& args, const std::filesystem::path& pasta);
