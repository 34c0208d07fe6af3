#include "platform/posix/RegistroScsi.h"

#include <fstream>
#include <regex>
#include <string>

#include "platform/UnidadesDeFita.h"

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

WideString Numero(unsigned long n) {
    return texto::Decimal(static_cast<uint64_t>(n));
}

NoDoRegistro& Unidade(NoDoRegistro& hklm, const WideString& porta, const WideString& barramento,
                      const WideString& alvo, const WideString& lun) {
    return hklm.Caminho(u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port " + porta + u"\\Scsi Bus " +
                        barramento + u"\\Target Id " + alvo + u"\\Logical Unit Id " + lun);
}

}  // namespace

void MontaMapaScsi(NoDoRegistro& hklm, const fs::path& raizSysfs) {
    std::error_code erro;
    const std::regex nomeDaFita("st([0-9]{1,6})");
    const std::regex endereco("([0-9]+):([0-9]+):([0-9]+):([0-9]+)");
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
            Unidade(hklm, texto::DeUtf8(hctl[1].str()), texto::DeUtf8(hctl[2].str()),
                    texto::DeUtf8(hctl[3].str()), texto::DeUtf8(hctl[4].str()));
        unidade.DefineTexto(u"DeviceName", u"Tape" + Numero(numero));
        unidade.DefineTexto(u"Identifier", texto::DeUtf8(identificador));
        unidade.DefineTexto(u"Type", u"TapePeripheral");
    }
}

void MontaUnidadesVirtuais(NoDoRegistro& hklm) {
    for (const UnidadeRegistrada& u : UnidadesDeFita::Global().Registradas()) {
        if (!u.virtual_) {
            continue;
        }
        NoDoRegistro& unidade =
            Unidade(hklm, u"99", u"0", Numero(u.numero % 32), Numero(u.numero / 32));
        unidade.DefineTexto(u"DeviceName", u"Tape" + Numero(u.numero));
        unidade.DefineTexto(u"Identifier", u.identificador);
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
