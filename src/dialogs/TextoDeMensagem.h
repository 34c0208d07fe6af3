// Regras de texto das caixas de mensagem.
#pragma once

#include "base/Texto.h"

// Texto e legenda de uma caixa de mensagem vão até 1023 caracteres.
inline constexpr size_t kLimiteTextoDeMensagem = 1023;

// Os primeiros 1023 caracteres; um par substituto não é partido ao meio (o corte
// recua um caractere).
WideString CortaTextoDeMensagem(const WideString& texto);
