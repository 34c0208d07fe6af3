// A guarda dos nomes de destino: nada que venha de um backup grava fora da pasta
// escolhida.
#pragma once

#include "foundation/Texto.h"

// Nome de destino seguro: relativo, sem componente ".." e sem ":" quando há pasta
// de destino; sem componente ".." quando o destino é o local gravado. Senão
// EPathError com o detalhe para a pergunta de continuar.
void VerificaNomeNoDestino(const WideString& nome, const WideString& pathDestino);
