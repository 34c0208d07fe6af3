// O terminal do usuário: perguntas (quando há um) e a senha sem eco. A espera
// pela resposta observa o pedido de interrupção.
#pragma once

#include <optional>
#include <string>

// Há um terminal na entrada e na saída de erros para perguntar.
bool TerminalParaPerguntas();
// A saída de erros é um terminal (progresso).
bool ErrosNoTerminal();
// Mostra o texto (em stderr, numa linha nova) e lê uma linha; nullopt no fim da
// entrada ou quando uma interrupção foi pedida.
std::optional<std::string> PerguntaNoTerminal(const std::string& texto, bool semEco = false);
