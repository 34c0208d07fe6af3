#include "cli/Terminal.h"

#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>

namespace {

std::atomic<bool> interrompido{false};

void AoInterromper(int) {
    interrompido = true;
}

// Desliga o eco enquanto existir (RAII).
class SemEco {
  public:
    SemEco() {
        if (tcgetattr(STDIN_FILENO, &antes) == 0) {
            termios t = antes;
            t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ativo = tcsetattr(STDIN_FILENO, TCSANOW, &t) == 0;
        }
    }
    ~SemEco() {
        if (ativo) {
            tcsetattr(STDIN_FILENO, TCSANOW, &antes);
            std::fputc('\n', stderr);
        }
    }

  private:
    termios antes{};
    bool ativo = false;
};

}  // namespace

bool TerminalParaPerguntas() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
}

bool ErrosNoTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

std::optional<std::string> PerguntaNoTerminal(const std::string& texto, bool semEco) {
    std::fputs(texto.c_str(), stderr);
    std::fflush(stderr);
    std::string linha;
    bool ok = false;
    if (semEco) {
        SemEco eco;
        ok = static_cast<bool>(std::getline(std::cin, linha));
    } else {
        ok = static_cast<bool>(std::getline(std::cin, linha));
    }
    if (!ok) {
        return std::nullopt;
    }
    return linha;
}

void InstalaInterrupcao() {
    struct sigaction sa {};
    sa.sa_handler = AoInterromper;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool InterrupcaoPedida() {
    return interrompido.load();
}
