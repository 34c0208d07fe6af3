#include "cli/Terminal.h"

#include "cli/Saida.h"
#include "cli/Sistema.h"

bool TerminalParaPerguntas() {
    return console::EntradaEhTerminal() && console::EhTerminal(console::Fluxo::Erros);
}

bool ErrosNoTerminal() {
    return console::EhTerminal(console::Fluxo::Erros);
}

std::optional<std::string> PerguntaNoTerminal(const std::string& texto, bool semEco) {
    TSaidaCli::Global().Pergunta(texto);
    return console::LeLinha(semEco);
}
