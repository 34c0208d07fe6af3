// Linha de diagnóstico da camada de fita em "KAP.log".
#pragma once

#include "base/Texto.h"

// Grava local e mensagem em "KAP.log"; uma falha do log não muda o erro que a
// camada de fita vai relatar (é engolida).
void LogDeFita(const WideString& local, const WideString& mensagem);
