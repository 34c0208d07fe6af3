// Os pedidos de interrupção no POSIX: SIGINT, SIGTERM e SIGHUP acordam a vigia por
// um pipe.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "cli/Interrupcao.h"
#include "cli/Sistema.h"

namespace interrupcao::sistema {

namespace {

int pipeDaVigia[2] = {-1, -1};

const int kSinais[] = {SIGINT, SIGTERM, SIGHUP};

void AoSinal(int) {
    const int salvo = errno;
    Marca();
    if (pipeDaVigia[1] >= 0) {
        const char b = 1;
        [[maybe_unused]] const ssize_t n = ::write(pipeDaVigia[1], &b, 1);
    }
    errno = salvo;
}

}  // namespace

void Instala(void (*vigia)()) {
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
        std::thread(vigia).detach();
        pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    }
}

bool EsperaPedido() {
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

bool EsperaOutroPedido(int ms) {
    pollfd p{pipeDaVigia[0], POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
}

}  // namespace interrupcao::sistema
