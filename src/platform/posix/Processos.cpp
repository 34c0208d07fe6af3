// Início de processos sem shell (posix_spawn); o término é colhido por uma
// thread própria, para não deixar zumbis mesmo quando ninguém espera.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/Processos.h"
#include "platform/posix/ArquivosPosix.h"

extern char** environ;

namespace plataforma {

class EstadoDeProcesso {
  public:
    explicit EstadoDeProcesso(pid_t pid) : pPid(pid) {}

    void Colhe() {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pPid, &status, 0);
        } while (r < 0 && errno == EINTR);
        uint32_t codigo = 1;
        if (r == pPid && WIFEXITED(status)) {
            codigo = static_cast<uint32_t>(WEXITSTATUS(status));
        }
        std::lock_guard<std::mutex> trava(pTrava);
        pCodigo = codigo;
        pTerminou = true;
        pMudou.notify_all();
    }

    uint32_t Espera() {
        std::unique_lock<std::mutex> trava(pTrava);
        pMudou.wait(trava, [this] { return pTerminou; });
        return pCodigo;
    }

    pid_t Pid() const { return pPid; }

  private:
    const pid_t pPid;
    std::mutex pTrava;
    std::condition_variable pMudou;
    bool pTerminou = false;
    uint32_t pCodigo = 0;
};

InformacaoDeProcesso::InformacaoDeProcesso(std::shared_ptr<EstadoDeProcesso> estado)
    : pEstado(std::move(estado)) {}

uint32_t InformacaoDeProcesso::dwProcessId() const {
    return pEstado ? static_cast<uint32_t>(pEstado->Pid()) : 0;
}

uint32_t InformacaoDeProcesso::EsperaTermino(uint32_t& codigoDeSaida) const {
    if (!pEstado) {
        return erro::kIdentificadorInvalido;
    }
    codigoDeSaida = pEstado->Espera();
    return erro::kSucesso;
}

namespace {

// Ações do filho: mudar de pasta antes do exec. RAII sobre o objeto do sistema.
class AcoesDoFilho {
  public:
    AcoesDoFilho() { ::posix_spawn_file_actions_init(&pAcoes); }
    ~AcoesDoFilho() { ::posix_spawn_file_actions_destroy(&pAcoes); }
    AcoesDoFilho(const AcoesDoFilho&) = delete;
    AcoesDoFilho& operator=(const AcoesDoFilho&) = delete;
    int MudaDePasta(const std::string& pasta) {
        return ::posix_spawn_file_actions_addchdir_np(&pAcoes, pasta.c_str());
    }
    posix_spawn_file_actions_t* Ponteiro() { return &pAcoes; }

  private:
    posix_spawn_file_actions_t pAcoes;
};

}  // namespace

uint32_t IniciaProcesso(const std::vector<std::string>& argumentos, const std::string& pasta,
                        InformacaoDeProcesso& info) {
    info = InformacaoDeProcesso();
    if (argumentos.empty() || argumentos[0].empty()) {
        return erro::kArquivoNaoEncontrado;
    }
    AcoesDoFilho acoes;
    if (!pasta.empty()) {
        struct stat st {};
        if (::stat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return erro::kNomeDePastaInvalido;
        }
        if (int e = acoes.MudaDePasta(pasta); e != 0) {
            return posix::ErroDoErrno(e);
        }
    }
    std::vector<char*> argv;
    for (const auto& a : argumentos) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const bool procuraNoPath = argumentos[0].find('/') == std::string::npos;
    int e = procuraNoPath
                ? ::posix_spawnp(&pid, argv[0], acoes.Ponteiro(), nullptr, argv.data(), environ)
                : ::posix_spawn(&pid, argv[0], acoes.Ponteiro(), nullptr, argv.data(), environ);
    if (e != 0) {
        return posix::ErroDoErrno(e);
    }
    auto estado = std::make_shared<EstadoDeProcesso>(pid);
    std::thread([estado] { estado->Colhe(); }).detach();
    info = InformacaoDeProcesso(estado);
    return erro::kSucesso;
}

uint32_t AbreComOAbridorDoSistema(const WideString& documento) {
    std::string nativo;
    if (uint32_t r = CaminhoNativo(documento, nativo)) {
        return r;
    }
    struct stat st {};
    if (::stat(nativo.c_str(), &st) != 0) {
        return posix::ErroNoCaminho(errno, nativo);
    }
    InformacaoDeProcesso info;
    return IniciaProcesso({"xdg-open", nativo}, std::string(), info);
}

}  // namespace plataforma
