#include "foundation/DataHoraTexto.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace {

WideString DoisDigitos(int v) {
    WideString r = texto::Decimal(v);
    return r.size() < 2 ? u"0" + r : r;
}

}  // namespace

bool DecodificaDataHora(TDateTime valor, TPartesDataHora& p) {
    using namespace std::chrono;
    if (!std::isfinite(valor) || valor < -693593.0 || valor >= 2958466.0) {
        return false;  // antes de 01/01/0001 ou depois de 31/12/9999
    }
    // A parte inteira é o dia (negativa antes de 1899); a fração é sempre a hora.
    double dias = std::trunc(valor);
    int64_t ms = std::llround(std::fabs(valor - dias) * 86400000.0);
    if (ms >= 86400000) {
        ms = 86399999;
    }
    const year_month_day ymd{sys_days{1899y / December / 30} + days{static_cast<int64_t>(dias)}};
    p.ano = static_cast<int>(ymd.year());
    p.mes = static_cast<int>(static_cast<unsigned>(ymd.month()));
    p.dia = static_cast<int>(static_cast<unsigned>(ymd.day()));
    p.hora = static_cast<int>(ms / 3600000);
    p.minuto = static_cast<int>(ms / 60000 % 60);
    p.segundo = static_cast<int>(ms / 1000 % 60);
    p.milesimo = static_cast<int>(ms % 1000);
    return p.ano >= 1 && p.ano <= 9999;
}

WideString TextoDataHoraCurta(TDateTime valor, const WideString& textoInvalido) {
    TPartesDataHora p;
    if (valor == 0 || !DecodificaDataHora(valor, p)) {
        return textoInvalido;
    }
    WideString ano = texto::Decimal(p.ano);
    while (ano.size() < 4) {
        ano = u"0" + ano;
    }
    return DoisDigitos(p.dia) + u"/" + DoisDigitos(p.mes) + u"/" + ano + u" " +
           DoisDigitos(p.hora) + u":" + DoisDigitos(p.minuto);
}

WideString TextoDuracao(TDateTime intervalo) {
    if (!std::isfinite(intervalo) || intervalo < 0) {
        intervalo = 0;
    }
    // Segundos inteiros, descartando os milissegundos.
    const auto total = static_cast<int64_t>(std::floor(intervalo * 86400.0 + 1e-6));
    const int64_t dias = total / 86400;
    const int64_t resto = total % 86400;
    WideString r;
    if (dias >= 1) {
        r = texto::Decimal(dias) + u" dias, ";
    }
    return r + DoisDigitos(static_cast<int>(resto / 3600)) + u":" +
           DoisDigitos(static_cast<int>(resto / 60 % 60)) + u":" +
           DoisDigitos(static_cast<int>(resto % 60));
}

TDateTime DataHoraLocalDeFileTime(uint64_t fileTime) {
    constexpr int64_t kSegundos1601a1970 = 11644473600LL;
    if (fileTime == 0) {
        return 0;
    }
    const std::time_t t =
        static_cast<std::time_t>(static_cast<int64_t>(fileTime / 10000000) - kSegundos1601a1970);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return 0;
    }
    TDateTime r = 0;
    if (!CodificaDataHora(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                          static_cast<int>(fileTime / 10000 % 1000), r)) {
        return 0;
    }
    return r;
}
