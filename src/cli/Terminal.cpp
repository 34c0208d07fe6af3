#include "cli/Terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cli/Interrupcao.h"
#include "cli/Saida.h"

namespace {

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
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;

  private:
    termios antes{};
    bool ativo = false;
};

// Uma linha da entrada, byte a byte: a espera acorda a cada 100 ms para ver se
// uma interrupção foi pedida.
std::optional<std::string> LeLinha() {
    std::string linha;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    for (;;) {
        if (interrupcao::Pedida()) {
            return std::nullopt;
        }
        const int r = ::poll(&p, 1, 100);
        if (r < 0 && errno != EINTR) {
            return std::nullopt;
        }
        if (r <= 0) {
            continue;
        }
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return linha.empty() ? std::nullopt : std::optional(linha);
        }
        if (c == '\n') {
            return linha;
        }
        linha += c;
    }
}

}  // namespace

bool TerminalParaPerguntas() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDERR_FILENO) != 0;
}

bool ErrosNoTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

std::optional<std::string> PerguntaNoTerminal(const std::string& texto, bool semEco) {
    TSaidaCli::Global().Pergunta(texto);
    if (semEco) {
        SemEco eco;
        return LeLinha();
    }
    return LeLinha();
}
