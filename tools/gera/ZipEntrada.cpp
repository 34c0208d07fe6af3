// Datas, atalhos de entradas e o byte de switches do marcador.
#include "gera/ZipEntrada.h"

#include <chrono>

namespace gera {

uint32_t DataHoraDos(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    uint32_t data = static_cast<uint32_t>(((ano - 1980) << 9) | (mes << 5) | dia);
    uint32_t tempo = static_cast<uint32_t>((hora << 11) | (minuto << 5) | (segundo / 2));
    return (data << 16) | (tempo & 0xFFFF);
}

uint64_t FileTime(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    using namespace std::chrono;
    auto d =
        sys_days{year{ano} / month{static_cast<unsigned>(mes)} / day{static_cast<unsigned>(dia)}};
    int64_t segundosUnix =
        duration_cast<seconds>(d.time_since_epoch()).count() + hora * 3600 + minuto * 60 + segundo;
    constexpr int64_t kDe1601a1970 = 11644473600;
    return static_cast<uint64_t>(segundosUnix + kDe1601a1970) * 10000000ull;
}

bool EntradaZip::EhPasta() const {
    return !nome.empty() && (nome.back() == u'/' || nome.back() == u'\\');
}

EntradaZip ArquivoZip(WideString nome, std::string_view texto, MetodoZip metodo) {
    EntradaZip e;
    e.nome = std::move(nome);
    e.conteudo = ConteudoDeTexto(texto);
    e.metodo = metodo;
    return e;
}

EntradaZip PastaZip(WideString nome) {
    EntradaZip e;
    e.nome = std::move(nome);
    e.metodo = MetodoZip::Armazenado;
    return e;
}

uint8_t MarcadorKap::Switches() const {
    return static_cast<uint8_t>((pathCompleto ? 1 : 0) | (backupACL ? 2 : 0) | (unicode ? 4 : 0) |
                                bitsExtras);
}

}  // namespace gera
