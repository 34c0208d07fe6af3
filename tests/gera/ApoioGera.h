// Apoio dos testes dos geradores: programas externos (unzip, python3) e leitura
// independente de campos little-endian.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gera/ZipEntrada.h"

struct ResultadoProcesso {
    int codigo = -1;
    std::string saida;  // stdout e stderr juntos
};

// Roda um comando de shell (argumentos já citados com Citado).
ResultadoProcesso RodaComando(const std::string& comando);
std::string Citado(const std::string& s);

// `unzip -t` (com -P quando há senha).
ResultadoProcesso UnzipTeste(const std::filesystem::path& zip, const std::string& senha = "");

// zipfile do Python: testzip() e o conteúdo de cada membro, na ordem do diretório,
// gravado em pasta/0, pasta/1...; devolve o código do processo e a saída.
ResultadoProcesso PythonExtrai(const std::filesystem::path& zip, const std::filesystem::path& pasta,
                               const std::string& senha = "");

// Só testzip(); imprime o número de entradas.
ResultadoProcesso PythonTesta(const std::filesystem::path& zip);

std::vector<uint8_t> LeBytes(const std::filesystem::path& p);
uint64_t LeLE(const std::vector<uint8_t>& b, size_t pos, int largura);
