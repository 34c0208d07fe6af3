// Pasta temporária do sistema e caminho do executável, na forma do programa.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/Arquivos.h"
#include "platform/Caminhos.h"

namespace plataforma {

WideString PastaTemporariaDoSistema() {
    const char* tmp = std::getenv("TMPDIR");
    return CaminhoDoPrograma(tmp && *tmp ? tmp : "/tmp");
}

WideString CaminhoDoExecutavel() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) {
        return WideString();
    }
    return CaminhoDoPrograma(std::string(buf, static_cast<size_t>(n)));
}

}  // namespace plataforma
