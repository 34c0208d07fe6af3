// Um processo filho medido de fora: tempo de parede e pico de memória só dele.
//
// O pico (ru_maxrss) de um filho começa no tamanho do pai no fork e sobrevive ao
// exec; por isso o filho medido nasce de um lançador pequeno (este programa de novo,
// com --mede), que o espera e devolve tempo e pico numa linha pelo cano.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "zip_bench.h"

namespace benchzip {

namespace {

std::vector<char*> Argv(const std::vector<std::string>& argumentos) {
    std::vector<char*> argv;
    for (const auto& a : argumentos) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

int Espera(pid_t pid, rusage* uso) {
    int status = 0;
    if (wait4(pid, &status, 0, uso) != pid) {
        throw std::runtime_error("wait4 falhou");
    }
    return status;
}

bool Sucesso(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int Lancador(const std::vector<std::string>& argumentos, bool descartaSaida) {
    std::vector<char*> argv = Argv(argumentos);
    const auto inicio = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        return 2;
    }
    if (pid == 0) {
        // A saída do lançador é o cano do pai: o filho escreve no erro ou em lugar nenhum.
        const int destino = descartaSaida ? open("/dev/null", O_WRONLY) : STDERR_FILENO;
        dup2(destino, STDOUT_FILENO);
        if (descartaSaida) {
            dup2(destino, STDERR_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    rusage uso{};
    const int status = Espera(pid, &uso);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    const double cpu = static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                       static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    std::printf("%.6f %.6f %ld %d\n", s, cpu, uso.ru_maxrss, status);
    return 0;
}

Medida RodaMedido(const std::vector<std::string>& argumentos, bool descartaSaida) {
    std::vector<std::string> lancador = {fs::read_symlink("/proc/self/exe").string(), "--mede",
                                         descartaSaida ? "quieto" : "fala"};
    lancador.insert(lancador.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv = Argv(lancador);
    int cano[2];
    if (pipe(cano) != 0) {
        throw std::runtime_error("pipe falhou");
    }
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork falhou");
    }
    if (pid == 0) {
        close(cano[0]);
        dup2(cano[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(cano[1]);
    char linha[128] = {};
    size_t n = 0;
    for (ssize_t r;
         n < sizeof linha - 1 && (r = read(cano[0], linha + n, sizeof linha - 1 - n)) > 0;) {
        n += static_cast<size_t>(r);
    }
    close(cano[0]);
    const int statusLancador = Espera(pid, nullptr);
    Medida m;
    int status = -1;
    if (!Sucesso(statusLancador) ||
        std::sscanf(linha, "%lf %lf %ld %d", &m.segundos, &m.cpu, &m.picoKiB, &status) != 4 ||
        !Sucesso(status)) {
        throw std::runtime_error("o processo " + argumentos.front() + " falhou (estado " +
                                 std::to_string(status) + ")");
    }
    return m;
}

}  // namespace benchzip
