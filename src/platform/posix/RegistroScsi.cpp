#include "platform/posix/RegistroScsi.h"

#include <fstream>
#include <string>
#include <string_view>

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

// Os números de s separados por ':', quantos forem as partes, cada um de 1 a
// maxDigitos algarismos decimais; false quando s tem outra forma.
bool Decimais(std::string_view s, size_t maxDigitos, uint32_t* partes, size_t quantas) {
    for (size_t k = 0; k < quantas; ++k) {
        if (k > 0) {
            if (s.empty() || s.front() != ':') {
                return false;
            }
            s.remove_prefix(1);
        }
        size_t n = 0;
        uint32_t valor = 0;
        while (n < s.size() && n < maxDigitos && s[n] >= '0' && s[n] <= '9') {
            valor = valor * 10 + static_cast<uint32_t>(s[n] - '0');
            ++n;
        }
        if (n == 0 || (n < s.size() && s[n] >= '0' && s[n] <= '9')) {
            return false;
        }
        partes[k] = valor;
        s.remove_prefix(n);
    }
    return s.empty();
}

}  // namespace

void MontaMapaScsi(NoDoRegistro& hklm, const fs::path& raizSysfs) {
    std::error_code erro;
    for (const auto& entrada : fs::directory_iterator(raizSysfs, erro)) {
        // stN (até 6 algarismos); nstN, stNa, stNl...: o mesmo drive.
        const std::string nome = entrada.path().filename().string();
        uint32_t numero = 0;
        if (nome.rfind("st", 0) != 0 ||
            !Decimais(std::string_view(nome).substr(2), 6, &numero, 1)) {
            continue;
        }
        // O endereço do dispositivo: hospedeiro:canal:alvo:lun (até 9 algarismos cada).
        const fs::path dispositivo = fs::canonical(entrada.path() / "device", erro);
        uint32_t hctl[4] = {};
        if (erro || !Decimais(dispositivo.filename().string(), 9, hctl, 4)) {
            continue;
        }
        const std::string identificador = Campo(dispositivo / "vendor", 8) +
                                          Campo(dispositivo / "model", 16) +
                                          Campo(dispositivo / "rev", 4);
        NoDoRegistro& unidade = UnidadeDoMapaScsi(hklm, hctl[0], hctl[1], hctl[2], hctl[3]);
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
