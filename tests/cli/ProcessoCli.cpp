#include "ProcessoCli.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "PastaTemporaria.h"

extern char** environ;

TExecucaoCli RodaCli(const std::vector<std::string>& args, const std::filesystem::path& pasta) {
    const char* bin = std::getenv("KAP_BIN");
    const std::string programa = std::string(bin ? bin : ".") + "/kap-restaura-cli";
    const std::string out = (pasta / "cli.out").string(), err = (pasta / "cli.err").string();
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&acoes, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(programa.c_str())};
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int r = posix_spawn(&pid, programa.c_str(), &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    if (r != 0) {
        throw std::runtime_error("não foi possível rodar " + programa);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    TExecucaoCli e;
    e.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.saida = LeArquivoInteiro(out);
    e.erros = LeArquivoInteiro(err);
    return e;
}
