/*
 * Runs a command-line program as a child process and collects its exit code and what it wrote. The
 * constructor builds the descriptors, signals and environment of the child and starts it with
 * posix_spawn. Standard output goes to a file; input and errors use files too, or a pseudoterminal
 * whose text gathers in pTela. EsperaQue is the polling loop behind the waits, and pTerminou with
 * pStatus record the child's end, which the system reports only once.
 */
#include "ProcessoCli.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "PastaTemporaria.h"

extern char** environ;

namespace {

using std::chrono::milliseconds;
using Relogio = std::chrono::steady_clock;

std::vector<std::string> Ambiente(const std::map<std::string, std::string>& mais) {
    std::vector<std::string> r;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string v = *e;
        // An inherited variable that is also in mais is dropped here and added below with its new
        // value, so the child doesn't get the name twice. For "A=1" the name compared is "A"; a
        // text without '=' is compared whole.
        if (mais.count(v.substr(0, v.find('='))) == 0) {
            r.push_back(v);
        }
    }
    for (const auto& [nome, valor] : mais) {
        r.push_back(nome + "=" + valor);
    }
    return r;
}

// The pointers lead into the strings of textos, which must stay alive and unchanged until
// posix_spawn returns. The closing null marks the end of the array.
std::vector<char*> Ponteiros(std::vector<std::string>& textos) {
    std::vector<char*> r;
    for (auto& t : textos) {
        r.push_back(t.data());
    }
    r.push_back(nullptr);
    return r;
}

}  // namespace

TProcessoCli::TProcessoCli(const std::vector<std::string>& args, const std::filesystem::path& pasta,
                           const TOpcoesProcessoCli& opcoes)
    : pSaida(pasta / "cli.out"), pErros(pasta / "cli.err") {
    const char* bin = std::getenv("KAP_BIN");
    // An absolute path is used as it is; other names are looked up in KAP_BIN, or in the current
    // folder when that isn't set.
    const std::string programa = opcoes.programa.starts_with('/')
                                     ? opcoes.programa
                                     : std::string(bin ? bin : ".") + "/" + opcoes.programa;
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    std::string escravo;
    if (opcoes.terminal) {
        // O_NOCTTY keeps this terminal from becoming the controlling one of the test process.
        // grantpt and unlockpt must succeed before the other end can be opened.
        pMestre = posix_openpt(O_RDWR | O_NOCTTY);
        if (pMestre < 0 || grantpt(pMestre) != 0 || unlockpt(pMestre) != 0) {
            throw std::runtime_error("sem pseudoterminal");
        }
        escravo = ptsname(pMestre);
        // Without O_NONBLOCK, the read loop in LeTerminal would hang as soon as the child had
        // nothing more to show.
        fcntl(pMestre, F_SETFL, fcntl(pMestre, F_GETFL) | O_NONBLOCK);
        fcntl(pMestre, F_SETFD, FD_CLOEXEC);
        // The actions run in the child in the order they are added: descriptor 0 opens the
        // terminal first, then 2 becomes a copy of it. Output still goes to the file.
        posix_spawn_file_actions_addopen(&acoes, 0, escravo.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&acoes, 0, 2);
    } else {
        std::string entrada = "/dev/null";
        if (opcoes.entrada) {
            entrada = (pasta / "cli.in").string();
            GravaArquivoInteiro(entrada, *opcoes.entrada);
        }
        posix_spawn_file_actions_addopen(&acoes, 0, entrada.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, 2, pErros.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    // Added before the pipe's dup2, which can then replace descriptor 1. The file is created even
    // so, and Espera finds it empty.
    posix_spawn_file_actions_addopen(&acoes, 1, pSaida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Um pipe sem leitor: a ponta de leitura fecha antes de o programa começar.
    int pipeFechado[2] = {-1, -1};
    if (opcoes.saidaNumPipeFechado || opcoes.errosNumPipeFechado) {
        // O_CLOEXEC closes the original ends in the child; the copies dup2 makes on 1 and 2 don't
        // carry the flag and stay open.
        if (pipe2(pipeFechado, O_CLOEXEC) != 0) {
            throw std::runtime_error("sem pipe");
        }
        close(pipeFechado[0]);
        for (int fd : {1, 2}) {
            if (fd == 1 ? opcoes.saidaNumPipeFechado : opcoes.errosNumPipeFechado) {
                posix_spawn_file_actions_adddup2(&acoes, pipeFechado[1], fd);
            }
        }
    }
    // Os sinais chegam ao programa como chegariam de um terminal.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t padrao, vazio;
    // Blocked and ignored signals pass on to a new program. If the test runner had SIGINT ignored,
    // the child would ignore it too, so the three go back to their default action and the mask is
    // emptied.
    sigemptyset(&padrao);
    sigemptyset(&vazio);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&padrao, s);
    }
    posix_spawnattr_setsigdefault(&atributos, &padrao);
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> argumentos{programa};
    argumentos.insert(argumentos.end(), args.begin(), args.end());
    std::vector<std::string> ambiente = Ambiente(opcoes.ambiente);
    auto argv = Ponteiros(argumentos);
    auto envp = Ponteiros(ambiente);
    const int r =
        posix_spawn(&pPid, programa.c_str(), &acoes, &atributos, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (pipeFechado[1] >= 0) {
        close(pipeFechado[1]);
    }
    posix_spawnattr_destroy(&atributos);
    // posix_spawn returns the error number itself. It is checked only after the cleanup, so that
    // both outcomes release the actions, the attributes and the pipe.
    if (r != 0) {
        throw std::runtime_error("não foi possível rodar " + programa);
    }
}

TProcessoCli::~TProcessoCli() {
    // A child still running is killed and then waited for, so that no zombie process is left
    // behind.
    if (!Terminou()) {
        kill(pPid, SIGKILL);
        waitpid(pPid, &pStatus, 0);
    }
    if (pMestre >= 0) {
        close(pMestre);
    }
}

void TProcessoCli::LeTerminal() {
    if (pMestre < 0) {
        return;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = read(pMestre, buf, sizeof buf);
        // Covers both the end of the data and an error, including the one a non-blocking read
        // gives when nothing is there yet.
        if (n <= 0) {
            return;
        }
        pTela.append(buf, static_cast<size_t>(n));
    }
}

bool TProcessoCli::Terminou() {
    // Once waitpid has returned the child, its number may be given to another process, so
    // pTerminou prevents a second call. With WNOHANG the call returns 0 while the child runs.
    if (!pTerminou && waitpid(pPid, &pStatus, WNOHANG) == pPid) {
        pTerminou = true;
    }
    return pTerminou;
}

bool TProcessoCli::EsperaQue(const std::function<bool()>& condicao, milliseconds limite) {
    const auto fim = Relogio::now() + limite;
    for (;;) {
        LeTerminal();
        // Tested before the time limit, so a condition that already holds succeeds even with a
        // limit of zero.
        if (condicao()) {
            return true;
        }
        if (Terminou()) {
            // The child may have written its last text between the read above and its end, so the
            // terminal is read once more before the final answer.
            LeTerminal();
            return condicao();
        }
        if (Relogio::now() >= fim) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
}

bool TProcessoCli::EsperaTexto(const std::string& texto, milliseconds limite) {
    // Searches all the text since the start, so a text shown before the call counts at once.
    return EsperaQue([&] { return pTela.find(texto) != std::string::npos; }, limite);
}

void TProcessoCli::Digita(const std::string& texto) {
    if (pMestre >= 0) {
        [[maybe_unused]] const ssize_t n = write(pMestre, texto.data(), texto.size());
    }
}

// Stops the child before sending the signal, so that it can't end by itself between the check and
// the kill. The signal waits while the child is stopped and takes effect once SIGCONT wakes it.
void TProcessoCli::Interrompe(int sinal) {
    if (Terminou() || kill(pPid, SIGSTOP) != 0) {
        return;
    }
    int status = 0;
    // The child may have ended before the stop reached it. This call has then consumed its status,
    // so it must be stored here, or Terminou would never learn of the end.
    if (waitpid(pPid, &status, WUNTRACED) == pPid && !WIFSTOPPED(status)) {
        pTerminou = true;
        pStatus = status;
        return;
    }
    kill(pPid, sinal);
    kill(pPid, SIGCONT);
}

// The code is the program's own if it exited normally, -1 if a signal ended it, and -2 if the
// limit ran out and it was killed here.
TExecucaoCli TProcessoCli::Espera(milliseconds limite) {
    TExecucaoCli e;
    if (!EsperaQue([this] { return Terminou(); }, limite)) {
        kill(pPid, SIGKILL);
        waitpid(pPid, &pStatus, 0);
        pTerminou = true;
        e.codigo = -2;
    } else {
        e.codigo = WIFEXITED(pStatus) ? WEXITSTATUS(pStatus) : -1;
    }
    LeTerminal();
    e.saida = LeArquivoInteiro(pSaida);
    // With a terminal, descriptor 2 led there and not to cli.err, so the errors are the text of
    // the screen.
    e.erros = pMestre >= 0 ? pTela : LeArquivoInteiro(pErros);
    return e;
}

TExecucaoCli RodaCli(const std::vector<std::string>& args, const std::filesystem::path& pasta,
                     const TOpcoesProcessoCli& opcoes) {
    TProcessoCli processo(args, pasta, opcoes);
    return processo.Espera();
}
