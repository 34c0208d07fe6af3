// O arquivo novo que substitui um existente fica com o dono, o grupo, os bits de
// permissão e os atributos estendidos do antigo. Nada segue um link no último
// componente (um link no lugar do destino é substituído, e o alvo dele não empresta
// nada) e só um arquivo comum empresta: o dono e o modo vêm do item lido sem
// segui-lo, os atributos estendidos de um descritor só de leitura.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BackupStreams.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/posix/ArquivosPosix.h"
#include "platform/posix/Lugar.h"

namespace plataforma {

namespace {

// Os atributos estendidos que a própria restauração grava (os do backup valem) e
// as capacidades de um executável, que não passam para um conteúdo novo.
bool FicaDeFora(std::string_view nome) {
    return nome == posix::kXattrDosAttrib || nome == fluxo::kXattrSeguranca ||
           nome.rfind(fluxo::kPrefixoXattrFluxo, 0) == 0 || nome == "security.capability";
}

// Os nomes dos atributos estendidos de fd; vazio quando não há ou não se lê.
std::vector<std::string> NomesDosAtributos(int fd) {
    std::vector<char> lista;
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
        const ssize_t n = flistxattr(fd, nullptr, 0);
        if (n <= 0) {
            return {};
        }
        lista.resize(static_cast<size_t>(n));
        const ssize_t lidos = flistxattr(fd, lista.data(), lista.size());
        if (lidos >= 0) {
            lista.resize(static_cast<size_t>(lidos));
            break;
        }
        if (errno != ERANGE) {
            return {};
        }
        lista.clear();  // cresceu entre as duas chamadas: de novo
    }
    std::vector<std::string> nomes;
    for (size_t i = 0; i < lista.size();) {
        const size_t fim =
            std::find(lista.begin() + static_cast<std::ptrdiff_t>(i), lista.end(), '\0') -
            lista.begin();
        if (fim > i) {
            nomes.emplace_back(lista.data() + i, fim - i);
        }
        i = fim + 1;
    }
    return nomes;
}

// Copia um atributo estendido; false quando não deu (o primeiro erro fica em erro).
bool CopiaAtributo(int de, int para, const std::string& nome, int& erro) {
    const ssize_t n = fgetxattr(de, nome.c_str(), nullptr, 0);
    if (n < 0) {
        erro = errno;
        return false;
    }
    std::vector<char> valor(static_cast<size_t>(n));
    const ssize_t lidos = n == 0 ? 0 : fgetxattr(de, nome.c_str(), valor.data(), valor.size());
    if (lidos < 0 ||
        fsetxattr(para, nome.c_str(), valor.data(), static_cast<size_t>(lidos), 0) != 0) {
        erro = errno;
        return false;
    }
    return true;
}

}  // namespace

uint32_t Arquivo::HerdaDonoEModo(const WideString& antigo) {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    // Abaixo do destino confinado, a pasta do antigo vem do descritor do destino.
    posix::Lugar lugar;
    if (uint32_t r = lugar.Resolve(antigo)) {
        return r;
    }
    // Dono e modo sem abrir o antigo (um arquivo que não se pode ler também
    // empresta os dele); só um arquivo comum empresta.
    struct stat st {};
    if (uint32_t r = lugar.LeSemSeguir(st)) {
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        return erro::kAcessoNegado;
    }
    const int fd = posix::Fd(pId);
    int primeiroErro = 0;
    // Dono e grupo. Sem ser root só se dá o grupo (quando se é membro dele): o resto
    // falha em silêncio.
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
        if (errno != EPERM || fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
            if (errno != EPERM) {
                primeiroErro = errno;
            }
        }
    }
    // Depois do dono (fchown limpa setuid e setgid): só os bits de permissão, que um
    // conteúdo novo não herda os privilégios de um executável.
    if (fchmod(fd, st.st_mode & 0777) != 0 && primeiroErro == 0) {
        primeiroErro = errno;
    }
    // Por último os atributos estendidos (a ACL POSIX inclusive, que combina com o
    // modo copiado), do antigo aberto só para lê-los. O_NONBLOCK: um fifo que tomou o
    // lugar do destino não prende a abertura.
    const posix::Descritor velho(openat(lugar.Dir(), lugar.Nome(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (velho.Fd() < 0) {
        return primeiroErro == 0 ? lugar.Erro(errno) : posix::ErroDoErrno(primeiroErro);
    }
    for (const std::string& nome : NomesDosAtributos(velho.Fd())) {
        int e = 0;
        if (!FicaDeFora(nome) && !CopiaAtributo(velho.Fd(), fd, nome, e) && primeiroErro == 0 &&
            e != ENOTSUP && e != EPERM) {
            primeiroErro = e;
        }
    }
    return primeiroErro == 0 ? erro::kSucesso : posix::ErroDoErrno(primeiroErro);
}

}  // namespace plataforma
