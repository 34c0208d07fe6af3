// O console no POSIX: os descritores 0, 1 e 2, o termios para a senha sem eco.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "cli/Interrupcao.h"
#include "cli/Sistema.h"

namespace console {

namespace {

int Descritor(Fluxo f) {
    return f == Fluxo::Saida ? STDOUT_FILENO : STDERR_FILENO;
}

std::FILE* Stdio(Fluxo f) {
    return f == Fluxo::Saida ? stdout : stderr;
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
    SemEco(const SemEco&) = delete;
    SemEco& operator=(const SemEco&) = delete;

  private:
    termios antes{};
    bool ativo = false;
};

// Uma linha da entrada, byte a byte: a espera acorda a cada 100 ms para ver se
// uma interrupção foi pedida.
std::optional<std::string> LeLinhaDaEntrada() {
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

std::vector<std::string> Argumentos(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

void Prepara() {
    // Um pipe fechado (| head -1) não mata o programa no meio de uma gravação: a
    // escrita falha com EPIPE e a execução para como num cancelamento.
    std::signal(SIGPIPE, SIG_IGN);
}

bool EhTerminal(Fluxo fluxo) {
    return isatty(Descritor(fluxo)) != 0;
}

bool EntradaEhTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

void Escreve(Fluxo fluxo, std::string_view utf8) {
    if (std::fwrite(utf8.data(), 1, utf8.size(), Stdio(fluxo)) != utf8.size()) {
        interrupcao::MarcaSaidaFechada();
    }
}

void EscreveDireto(Fluxo fluxo, std::string_view utf8, bool esvazia) {
    if (esvazia && std::fflush(Stdio(fluxo)) != 0) {
        interrupcao::MarcaSaidaFechada();
    }
    size_t feito = 0;
    while (feito < utf8.size()) {
        const ssize_t n = ::write(Descritor(fluxo), utf8.data() + feito, utf8.size() - feito);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            interrupcao::MarcaSaidaFechada();
            return;
        }
        feito += static_cast<size_t>(n);
    }
}

std::string_view ApagaLinha() {
    return "\r\033[K";
}

std::optional<std::string> LeLinha(bool semEco) {
    if (semEco) {
        SemEco eco;
        return LeLinhaDaEntrada();
    }
    return LeLinhaDaEntrada();
}

std::optional<std::string> Variavel(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace console
