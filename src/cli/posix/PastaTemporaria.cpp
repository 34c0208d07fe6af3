// A pasta temporária e o link dos discos no POSIX.
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "cli/Sistema.h"

std::string CriaPastaTemporariaCli(const std::string& prefixo) {
    const char* base = std::getenv("TMPDIR");
    std::string modelo = std::string(base && *base ? base : "/tmp") + "/" + prefixo + "XXXXXX";
    if (mkdtemp(modelo.data()) == nullptr) {
        throw std::runtime_error("não foi possível criar uma pasta temporária");
    }
    return modelo;
}

bool ApontaLink(const std::filesystem::path& link, const std::filesystem::path& alvo) {
    std::error_code ec;
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(std::filesystem::absolute(alvo, ec), link, ec);
    return !ec;
}
