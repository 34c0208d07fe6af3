// Pasta temporária nova para cada teste, apagada no fim (RAII).
#pragma once

#include <filesystem>
#include <string>

#include "base/Texto.h"

class PastaDeTeste {
  public:
    PastaDeTeste();
    ~PastaDeTeste();
    PastaDeTeste(const PastaDeTeste&) = delete;
    PastaDeTeste& operator=(const PastaDeTeste&) = delete;

    const std::filesystem::path& Nativa() const { return pNativa; }
    // A mesma pasta na forma do programa (Z:\...), sem barra final.
    WideString Programa() const;
    // Caminho nativo de um item dentro da pasta.
    std::filesystem::path operator/(const std::string& nome) const { return pNativa / nome; }

  private:
    std::filesystem::path pNativa;
};

// Lê e grava arquivos inteiros (nativos), para preparar e conferir testes.
std::string LeArquivoInteiro(const std::filesystem::path& p);
void GravaArquivoInteiro(const std::filesystem::path& p, const std::string& conteudo);
