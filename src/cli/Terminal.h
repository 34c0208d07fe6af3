// O terminal do usuário: perguntas (quando há um), senha sem eco e o pedido de
// interrupção (Ctrl+C).
#pragma once

#include <optional>
#include <string>

// Há um terminal na entrada e na saída de erros para perguntar.
bool TerminalParaPerguntas();
// A saída de erros é um terminal (progresso).
bool ErrosNoTerminal();
// Mostra o texto (em stderr) e lê uma linha; nullopt no fim da entrada.
std::optional<std::string> PerguntaNoTerminal(const std::string& texto, bool semEco = false);

// Ctrl+C: a próxima consulta de progresso responde "parar".
void InstalaInterrupcao();
bool InterrupcaoPedida();
