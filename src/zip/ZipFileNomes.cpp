// TZIPFile: nomes seguros no destino, datas DOS e a confirmação de sobrescrita.
#include <chrono>
#include <cmath>
#include <ctime>

#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "interacao/ConfirmaSobrescrita.h"
#include "zip/ZipFile.h"

namespace {

constexpr int64_t kSegundos1601a1970 = 11644473600LL;

WideString DoisDigitos(int v) {
    return (v < 10 ? u"0" : u"") + texto::Decimal(v);
}

WideString TextoData(int ano, int mes, int dia, int hora, int minuto) {
    return DoisDigitos(dia) + u"/" + DoisDigitos(mes) + u"/" + texto::Decimal(ano) + u" " +
           DoisDigitos(hora) + u":" + DoisDigitos(minuto);
}

// TDateTime (dias desde 30/12/1899) -> "dd/mm/yyyy hh:mm".
WideString TextoDataHora(TDateTime data) {
    using namespace std::chrono;
    const double dias = std::floor(data);
    const auto minutos = static_cast<int>(std::lround((data - dias) * 24 * 60));
    const year_month_day ymd{sys_days{1899y / 12 / 30} + days{static_cast<int>(dias)}};
    return TextoData(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()), minutos / 60, minutos % 60);
}

}  // namespace

plataforma::FileTime FileTimeDeDOS(uint16_t data, uint16_t hora) {
    std::tm tm{};
    tm.tm_year = 1980 + (data >> 9) - 1900;
    tm.tm_mon = ((data >> 5) & 0xF) - 1;
    tm.tm_mday = data & 0x1F;
    tm.tm_hour = hora >> 11;
    tm.tm_min = (hora >> 5) & 0x3F;
    tm.tm_sec = (hora & 0x1F) * 2;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        return 0;
    }
    return static_cast<plataforma::FileTime>((static_cast<int64_t>(t) + kSegundos1601a1970) *
                                             10000000);
}

bool TZIPFile::ConfirmaSobrescrita(const WideString& arquivoOriginal, const WideString& arquivoNovo,
                                   TDateTime dataNovo, int64_t tamanhoNovo) {
    const auto novo = [dataNovo, tamanhoNovo] {
        return (dataNovo == 0 ? W("<data inválida>") : TextoDataHora(dataNovo)) + u" - " +
               FormataTamanho(static_cast<uint64_t>(tamanhoNovo), false);
    };
    return ::ConfirmaSobrescrita(porta, arquivoOriginal, arquivoNovo, novo, pSobrescreverTodos);
}
