// A exceção de uma gravação que o sistema recusou, pelo código dele.
#pragma once

#include <cstdint>

#include "base/Texto.h"

// Com o destino: EDiskFull (disco cheio), EDestinoSemEsparsos (o sistema de
// arquivos não guarda os buracos de um arquivo esparso) ou EFileWrite.
[[noreturn]] void LancaErroDeGravacao(uint32_t codigo, const WideString& destino);
