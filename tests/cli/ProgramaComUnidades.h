// Um kap-restaura-cli com uma seção [UNIDADES] própria no KAP.ini. No POSIX, um
// link físico (ou uma cópia) do programa numa pasta do teste, com o KAP.ini ao lado
// (o programa o lê da pasta dele); no Windows [UNIDADES] não vale, e o programa de
// sempre serve.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"

inline TOpcoesProcessoCli ProgramaComUnidades(const std::filesystem::path& pasta,
                                              const std::string& linhas) {
    TOpcoesProcessoCli opcoes;
#ifndef _WIN32
    namespace fs = std::filesystem;
    const char* bin = std::getenv("KAP_BIN");
    const fs::path original = fs::path(bin ? bin : ".") / "kap-restaura-cli";
    const fs::path copia = pasta / "programa" / "kap-restaura-cli";
    fs::create_directories(copia.parent_path());
    fs::remove(copia);
    std::error_code erro;
    fs::create_hard_link(original, copia, erro);
    if (erro) {
        fs::copy_file(original, copia);
    }
    GravaArquivoInteiro(copia.parent_path() / "KAP.ini", "[UNIDADES]\n" + linhas);
    opcoes.Programa(fs::absolute(copia).string());
#else
    static_cast<void>(pasta);
    static_cast<void>(linhas);
#endif
    return opcoes;
}
