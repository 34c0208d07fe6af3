// exemplo PASTA: o backup ZIP de exemplo que acompanha o programa.
#include <cstdio>
#include <filesystem>

#include "Subcomandos.h"
#include "gera/ZipExemplo.h"

int ExecutaExemplo(const ArgumentosSubcomando& args) {
    if (args.size() != 1) {
        throw ErroDeUso{"informe só a pasta de saída"};
    }
    const std::filesystem::path pasta = CaminhoDoArgumento(args[0]);
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    gera::MapaZip mapa = gera::GravaZip(pasta / "exemplo.zip", gera::EntradasDeExemplo());
    for (const auto& a : mapa.arquivos) {
        std::printf("%s\n", TextoDoCaminho(a).c_str());
    }
    return 0;
}
