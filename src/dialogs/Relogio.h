// Relógio dos modelos: as janelas perguntam a hora por aqui, e os testes trocam
// por um relógio falso.
#pragma once

#include <functional>

#include "foundation/Utilitarios.h"

// Devolve a data e hora local atual.
using TRelogio = std::function<TDateTime()>;

// Data e hora local do sistema, com milissegundos.
TDateTime AgoraDataHora();
TRelogio RelogioDoSistema();

// Conversões de intervalos.
inline constexpr double kMsPorDia = 86400000.0;
inline TDateTime Segundos(double s) {
    return s / 86400.0;
}
