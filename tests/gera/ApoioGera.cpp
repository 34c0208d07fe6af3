#include "ApoioGera.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string Citado(const std::string& s) {
    std::string r = "'";
    for (char c : s) {
        if (c == '\'') {
            r += "'\\''";
        } else {
            r += c;
        }
    }
    return r + "'";
}

ResultadoProcesso RodaComando(const std::string& comando) {
    ResultadoProcesso r;
    FILE* p = popen((comando + " 2>&1").c_str(), "r");
    if (!p) {
        throw std::runtime_error("popen falhou: " + comando);
    }
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) {
        r.saida.append(buf.data(), n);
    }
    int estado = pclose(p);
    r.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return r;
}

ResultadoProcesso UnzipTeste(const std::filesystem::path& zip, const std::string& senha) {
    std::string cmd = "unzip -t";
    if (!senha.empty()) {
        cmd += " -P " + Citado(senha);
    }
    return RodaComando(cmd + " " + Citado(zip.string()));
}

// O executável real do Python (evita o custo de partida dos atalhos de versão).
const std::string& Python() {
    static const std::string caminho = [] {
        ResultadoProcesso r = RodaComando("python3 -c 'import sys; print(sys.executable)'");
        std::string p = r.saida.substr(0, r.saida.find('\n'));
        return r.codigo == 0 && !p.empty() ? p : std::string("python3");
    }();
    return caminho;
}

ResultadoProcesso PythonExtrai(const std::filesystem::path& zip, const std::filesystem::path& pasta,
                               const std::string& senha) {
    static const char* kScript =
        "import os, sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "if sys.argv[3]: z.setpassword(os.fsencode(sys.argv[3]))\n"
        "ruim = z.testzip()\n"
        "if ruim is not None: sys.exit('testzip: ' + ruim)\n"
        "for i, info in enumerate(z.infolist()):\n"
        "    open(os.path.join(sys.argv[2], str(i)), 'wb').write(z.read(info))\n"
        "print(len(z.infolist()))\n";
    std::filesystem::create_directories(pasta);
    return RodaComando(Citado(Python()) + " -c " + Citado(kScript) + " " + Citado(zip.string()) +
                       " " + Citado(pasta.string()) + " " + Citado(senha));
}

std::vector<uint8_t> LeBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>());
}

uint64_t LeLE(const std::vector<uint8_t>& b, size_t pos, int largura) {
    uint64_t v = 0;
    for (int i = 0; i < largura; ++i) {
        v |= static_cast<uint64_t>(b.at(pos + i)) << (8 * i);
    }
    return v;
}

ResultadoProcesso PythonTesta(const std::filesystem::path& zip) {
    static const char* kScript =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "ruim = z.testzip()\n"
        "if ruim is not None: sys.exit('testzip: ' + ruim)\n"
        "print(len(z.infolist()))\n";
    return RodaComando(Citado(Python()) + " -c " + Citado(kScript) + " " + Citado(zip.string()));
}
