// Datas e intervalos em texto, como os diálogos e janelas os mostram.
#pragma once

#include <cstdint>

#include "foundation/Utilitarios.h"

struct TPartesDataHora {
    int ano = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0, milesimo = 0;
};

// TDateTime -> campos; false quando não é uma data entre 01/01/0001 e 31/12/9999.
bool DecodificaDataHora(TDateTime valor, TPartesDataHora& partes);

// "dd/mm/yyyy hh:mm" (meia-noite aparece " 00:00"); textoInvalido quando o valor
// é 0 (data que não foi possível converter) ou está fora da faixa.
WideString TextoDataHoraCurta(TDateTime valor, const WideString& textoInvalido);

// Intervalo em dias -> "hh:mm:ss", precedido de "N dias, " a partir de um dia.
// Negativos contam como 0.
WideString TextoDuracao(TDateTime intervalo);

// FILETIME (UTC) -> data e hora local; 0 quando não há conversão.
TDateTime DataHoraLocalDeFileTime(uint64_t fileTime);
