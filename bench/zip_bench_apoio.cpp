// O que os programas de benchmark de restauração dividem: a pasta de trabalho, a
// carga da máquina, o próprio programa e a linha de comando ao lado, o PATH.
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "zip_bench.h"

namespace benchzip {

LeitorDeOpcoes::LeitorDeOpcoes(int argc, char** argv, const char* uso)
    : pArgc(argc), pArgv(argv), pUso(uso) {}

bool LeitorDeOpcoes::Proxima() {
    if (++pIndice >= pArgc) {
        return false;
    }
    pAtual = pArgv[pIndice];
    return true;
}

std::string LeitorDeOpcoes::Valor() {
    if (pIndice + 1 >= pArgc) {
        throw std::runtime_error("falta o valor de " + pAtual);
    }
    return pArgv[++pIndice];
}

void LeitorDeOpcoes::Desconhecida() const {
    throw std::runtime_error("opção desconhecida: " + pAtual + "\n" + pUso);
}

OpcoesDosArquivos::OpcoesDosArquivos() {
    const char* tmp = std::getenv("TMPDIR");
    pasta = tmp && *tmp ? tmp : "/tmp";
}

bool OpcoesDosArquivos::Le(LeitorDeOpcoes& l) {
    if (l.E("--tamanho")) {
        tamanhoMiB = std::stoull(l.Valor());
    } else if (l.E("--pequenos")) {
        pequenos = std::stoi(l.Valor());
    } else if (l.E("--pasta")) {
        pasta = l.Valor();
    } else if (l.E("--manter")) {
        manter = true;
    } else {
        return false;
    }
    return true;
}

PastaDeTrabalho::PastaDeTrabalho(const fs::path& base, bool manter) : pManter(manter) {
    std::string modelo = (base / "kap-bench-zip-XXXXXX").string();
    if (!mkdtemp(modelo.data())) {
        throw std::runtime_error("mkdtemp falhou em " + base.string());
    }
    pCaminho = modelo;
}

PastaDeTrabalho::~PastaDeTrabalho() {
    std::error_code ec;
    if (!pManter) {
        fs::remove_all(pCaminho, ec);
    }
}

double Segundos(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

std::string Carga() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

double LivreGiB(const fs::path& p) {
    struct statvfs s {};
    if (statvfs(p.c_str(), &s) != 0) {
        return 0;
    }
    return static_cast<double>(s.f_bavail) * s.f_frsize / (1024.0 * 1024 * 1024);
}

std::string Eu() {
    return fs::read_symlink("/proc/self/exe").string();
}

bool NoPath(const std::string& programa) {
    const char* path = std::getenv("PATH");
    std::string resto = path ? path : "";
    for (size_t i = 0; i <= resto.size();) {
        const size_t fim = std::min(resto.find(':', i), resto.size());
        if (access((resto.substr(i, fim - i) + "/" + programa).c_str(), X_OK) == 0) {
            return true;
        }
        i = fim + 1;
    }
    return false;
}

fs::path LinhaDeComando() {
    const fs::path cli = fs::path(Eu()).parent_path() / "kap-restaura-cli";
    return access(cli.c_str(), X_OK) == 0 ? cli : fs::path();
}

}  // namespace benchzip
