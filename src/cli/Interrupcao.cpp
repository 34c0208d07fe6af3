#include "cli/Interrupcao.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <map>
#include <mutex>
#include <thread>

#include "base/EstadoGlobal.h"
#include "cli/Saida.h"
#include "nucleo/EstadoDaRestauracao.h"

namespace interrupcao {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "o tratador de sinal grava um atômico");

std::atomic<bool> pedida{false};
std::atomic<bool> terminou{false};
int pipeDaVigia[2] = {-1, -1};

const int kSinais[] = {SIGINT, SIGTERM, SIGHUP};

void AoSinal(int) {
    const int salvo = errno;
    pedida.store(true);
    restauracao.cancelamentoPedido.store(true);
    if (pipeDaVigia[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(pipeDaVigia[1], &b, 1);
    }
    errno = salvo;
}

struct TLimpezas {
    std::mutex trava;
    std::map<unsigned long, std::function<void()>> lista;
    unsigned long proximo = 1;
};

TLimpezas& Limpezas() {
    static TLimpezas l;
    return l;
}

// O pedido volta ao estado de partida com o resto do estado do processo (testes).
struct TPedidoReiniciavel : estado::Reiniciavel {
    void Reinicia() override {
        pedida = false;
        terminou = false;
    }
};
TPedidoReiniciavel pedidoReiniciavel;

void EscreveTudo(int descritor, const std::string& texto) {
    size_t feito = 0;
    while (feito < texto.size()) {
        const ssize_t n = ::write(descritor, texto.data() + feito, texto.size() - feito);
        if (n <= 0 && errno != EINTR) {
            return;
        }
        feito += n > 0 ? static_cast<size_t>(n) : 0;
    }
}

bool LeUmByte() {
    for (;;) {
        char b = 0;
        const ssize_t n = ::read(pipeDaVigia[0], &b, 1);
        if (n == 1) {
            return true;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

void Vigia() {
    if (!LeUmByte()) {
        return;
    }
    // Espera a execução terminar sozinha; um segundo sinal não espera mais.
    pollfd p{pipeDaVigia[0], POLLIN, 0};
    const auto limite =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kPrazoEmMilissegundos);
    while (!terminou.load()) {
        const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
                               limite - std::chrono::steady_clock::now())
                               .count();
        if (falta <= 0 || ::poll(&p, 1, static_cast<int>(std::min<long long>(falta, 50))) > 0) {
            break;
        }
    }
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    if (terminou.load()) {
        return;
    }
    for (auto& [id, limpeza] : l.lista) {
        try {
            if (limpeza) {
                limpeza();
            }
        } catch (...) {
            // saída forçada: o que não der para limpar fica
        }
    }
    TSaidaCli& saida = TSaidaCli::Global();
    EscreveTudo(STDERR_FILENO, std::string(saida.ProgressoNaTela() ? "\r\033[K" : "") +
                                   "kap-restaura-cli: interrompido.\n");
    saida.ImprimeErroJson(3, u"interrompido", true);
    ::_exit(3);
}

}  // namespace

void Instala() {
    if (::pipe2(pipeDaVigia, O_CLOEXEC) != 0) {
        pipeDaVigia[0] = pipeDaVigia[1] = -1;
    }
    struct sigaction sa {};
    sa.sa_handler = AoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // sem SA_RESTART: uma leitura do terminal volta com EINTR
    sigset_t sinais, antes;
    sigemptyset(&sinais);
    for (int s : kSinais) {
        struct sigaction atual {};
        sigaction(s, nullptr, &atual);
        if (atual.sa_handler != SIG_IGN) {
            sigaction(s, &sa, nullptr);
        }
        sigaddset(&sinais, s);
    }
    if (pipeDaVigia[0] >= 0) {
        // A vigia nasce com os sinais bloqueados: eles chegam às outras threads.
        pthread_sigmask(SIG_BLOCK, &sinais, &antes);
        std::thread(Vigia).detach();
        pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    }
}

bool Pedida() {
    return pedida.load();
}

void Termina() {
    std::lock_guard<std::mutex> trava(Limpezas().trava);
    terminou = true;
}

TLimpezaForcada::TLimpezaForcada(std::function<void()> limpeza) {
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    pId = l.proximo++;
    l.lista.emplace(pId, std::move(limpeza));
}

TLimpezaForcada::~TLimpezaForcada() {
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    l.lista.erase(pId);
}

void TLimpezaForcada::Define(std::function<void()> limpeza) {
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    l.lista[pId] = std::move(limpeza);
}

}  // namespace interrupcao
