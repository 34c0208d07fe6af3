#include "PastaTemporaria.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/Caminhos.h"

PastaDeTeste::PastaDeTeste() {
    const char* base = std::getenv("TMPDIR");
    std::string modelo = std::string(base && *base ? base : "/tmp") + "/kap-teste-XXXXXX";
    if (!mkdtemp(modelo.data())) {
        throw std::runtime_error("mkdtemp falhou");
    }
    pNativa = modelo;
}

PastaDeTeste::~PastaDeTeste() {
    std::error_code ec;
    // Devolve a permissão de escrita a tudo antes de apagar (testes de somente leitura).
    for (auto it = std::filesystem::recursive_directory_iterator(pNativa, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(pNativa, ec);
}

WideString PastaDeTeste::Programa() const { return plataforma::CaminhoDoPrograma(pNativa.string()); }

std::string LeArquivoInteiro(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void GravaArquivoInteiro(const std::filesystem::path& p, const std::string& conteudo) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << conteudo;
}
