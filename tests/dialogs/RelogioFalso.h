// Relógio que só anda quando o teste manda.
#pragma once

#include "dialogs/Relogio.h"

struct TRelogioFalso {
    TDateTime agora = 46000.5;  // um dia qualquer, ao meio-dia
    TRelogio Relogio() {
        return [this] { return agora; };
    }
    void AvancaSegundos(double s) { agora += Segundos(s); }
};
