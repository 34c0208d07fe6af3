// Leitura e gravação de arquivos INI no disco (POSIX).
#include "platform/Ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/IniNoDisco.h"
#include "platform/posix/ArquivosPosix.h"

namespace plataforma {

namespace {

// Lê o arquivo inteiro; um arquivo que não existe é vazio.
uint32_t LeBytes(const std::string& nativo, std::string& bytes) {
    bytes.clear();
    int fd = ::open(nativo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT ? erro::kSucesso : posix::ErroNoCaminho(errno, nativo);
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return posix::ErroDoErrno(e);
        }
        if (n == 0) {
            break;
        }
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return erro::kSucesso;
}

// Grava num arquivo ao lado e troca de nome: o INI nunca fica pela metade.
uint32_t GravaBytes(const std::string& nativo, const std::string& bytes) {
    std::string temporario = nativo + ".kap-XXXXXX";
    int fd = ::mkstemp(temporario.data());
    if (fd < 0) {
        return posix::ErroNoCaminho(errno, nativo);
    }
    struct stat st {};
    mode_t modo = ::stat(nativo.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    ::fchmod(fd, modo);
    size_t feito = 0;
    while (feito < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            int e = errno;
            ::close(fd);
            ::unlink(temporario.c_str());
            return posix::ErroDoErrno(e);
        }
        feito += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int e = errno;
        ::unlink(temporario.c_str());
        return posix::ErroDoErrno(e);
    }
    if (::rename(temporario.c_str(), nativo.c_str()) != 0) {
        int e = errno;
        ::unlink(temporario.c_str());
        return posix::ErroDoErrno(e);
    }
    return erro::kSucesso;
}

}  // namespace

uint32_t LeBytesDoIni(const WideString& arquivo, std::string& bytes) {
    std::string nativo;
    uint32_t r = CaminhoNativo(arquivo, nativo);
    return r == erro::kSucesso ? LeBytes(nativo, bytes) : r;
}

uint32_t TrocaBytesDoIni(const WideString& arquivo, const std::string& bytes) {
    std::string nativo;
    uint32_t r = CaminhoNativo(arquivo, nativo);
    return r == erro::kSucesso ? GravaBytes(nativo, bytes) : r;
}

namespace {

// Cria a pasta e as que faltam acima dela (como mkdir -p); o errno da falha, ou 0.
int CriaPastas(const std::string& pasta) {
    for (size_t i = 1; i <= pasta.size(); ++i) {
        if (i == pasta.size() || pasta[i] == '/') {
            std::string parte = pasta.substr(0, i);
            if (::mkdir(parte.c_str(), 0700) != 0 && errno != EEXIST) {
                return errno;
            }
        }
    }
    struct stat st {};
    if (::stat(pasta.c_str(), &st) != 0) {
        return errno;
    }
    if (!S_ISDIR(st.st_mode)) {
        return ENOTDIR;
    }
    return ::access(pasta.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace

WideString PastaAlternativaDeConfiguracao(FalhaDaPastaDeEstado* falha) {
    const char* estado = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (estado && estado[0] == '/') {
        base = estado;
    } else {
        const char* casa = std::getenv("HOME");
        if (!casa || casa[0] != '/') {
            if (falha) {
                *falha = {WideString(), erro::kCaminhoNaoEncontrado};
            }
            return WideString();
        }
        base = std::string(casa) + "/.local/state";
    }
    const std::string pasta = base + "/kap-restaura";
    if (const int e = CriaPastas(pasta)) {
        if (falha) {
            *falha = {CaminhoDoPrograma(pasta), posix::ErroDoErrno(e)};
        }
        return WideString();
    }
    return CaminhoDoPrograma(pasta);
}

const char* VariavelDaPastaDeEstado() {
    return "XDG_STATE_HOME";
}

const char* VariaveisDaBaseDaPastaDeEstado() {
    return "XDG_STATE_HOME e HOME";
}

WideString PastaTemporariaDosLogs() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    const std::string pasta = base + "/kap-restaura-" + std::to_string(::geteuid());
    if (::mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) {
        return WideString();
    }
    // Numa pasta de todos, outro usuário pode ter criado o nome antes: só serve a
    // pasta deste usuário, sem acesso de outros, e não um link.
    struct stat st {};
    if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0 || ::access(pasta.c_str(), W_OK | X_OK) != 0) {
        return WideString();
    }
    return CaminhoDoPrograma(pasta);
}

bool PastaAceitaGravacao(const WideString& pasta) {
    std::string nativo;
    if (CaminhoNativo(pasta, nativo) != erro::kSucesso) {
        return false;
    }
    struct stat st {};
    return ::stat(nativo.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(nativo.c_str(), W_OK | X_OK) == 0;
}

}  // namespace plataforma
