#include "platform/posix/RegistroScsi.h"

#include <fstream>
#include <regex>
#include <string>

namespace plataforma {

namespace {

namespace fs = std::filesystem;

// Campo do inquiry: sem a quebra de linha do sysfs, completado com brancos.
std::string Campo(const fs::path& arquivo, size_t largura) {
    std::ifstream entrada(arquivo);
    std::string s;
    std::getline(entrada, s);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) {
        s.pop_back();
    }
    if (s.size() < largura) {
        s.append(largura - s.size(), ' ');
    }
    return s.substr(0, largura);
}

uint32_t Numero(const std::string& decimal) {
    return static_cast<uint32_t>(std::stoul(decimal));
}

}  // namespace

void MontaMapaScsi(NoDoRegistro& hklm, const fs::path& raizSysfs) {
    std::error_code erro;
    const std::regex nomeDaFita("st([0-9]{1,6})");
    const std::regex endereco("([0-9]{1,9}):([0-9]{1,9}):([0-9]{1,9}):([0-9]{1,9})");
    for (const auto& entrada : fs::directory_iterator(raizSysfs, erro)) {
        std::smatch m;
        const std::string nome = entrada.path().filename().string();
        if (!std::regex_match(nome, m, nomeDaFita)) {
            continue;  // nstN, stNa, stNl...: o mesmo drive
        }
        const unsigned long numero = std::stoul(m[1].str());
        const fs::path dispositivo = fs::canonical(entrada.path() / "device", erro);
        std::smatch hctl;
        const std::string alvo = dispositivo.filename().string();
        if (erro || !std::regex_match(alvo, hctl, endereco)) {
            continue;
        }
        const std::string identificador = Campo(dispositivo / "vendor", 8) +
                                          Campo(dispositivo / "model", 16) +
                                          Campo(dispositivo / "rev", 4);
        NoDoRegistro& unidade =
            UnidadeDoMapaScsi(hklm, Numero(hctl[1].str()), Numero(hctl[2].str()),
                              Numero(hctl[3].str()), Numero(hctl[4].str()));
        unidade.DefineTexto(u"DeviceName", u"Tape" + texto::Decimal(static_cast<uint64_t>(numero)));
        unidade.DefineTexto(u"Identifier", texto::DeUtf8(identificador));
        unidade.DefineTexto(u"Type", u"TapePeripheral");
    }
}

MontadorDoRegistro MontadorDeFitas(fs::path raizSysfs) {
    return [raizSysfs](NoDoRegistro& hklm) {
        MontaMapaScsi(hklm, raizSysfs);
        MontaUnidadesVirtuais(hklm);
    };
}

}  // namespace plataforma
