#include "dialogs/Relogio.h"

#include <chrono>
#include <ctime>

TDateTime AgoraDataHora() {
    using namespace std::chrono;
    const auto agora = system_clock::now();
    const std::time_t t = system_clock::to_time_t(agora);
    std::tm local{};
    localtime_r(&t, &local);
    const auto ms = duration_cast<milliseconds>(agora.time_since_epoch()).count() % 1000;
    TDateTime r = 0;
    CodificaDataHora(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(ms), r);
    return r;
}

TRelogio RelogioDoSistema() {
    return [] { return AgoraDataHora(); };
}
