// Arquivo aberto: abrir/criar, ler, gravar, posicionar, tamanho.
//
// Compartilhamento: o Windows recusa (32) abrir um arquivo que outro abriu sem
// compartilhar. Aqui isso é aproximado com flock consultivo: Nenhum toma o
// bloqueio exclusivo, os demais o compartilhado, sempre sem esperar. Vale entre
// as aberturas deste programa (e de quem também usa flock); os outros modos de
// compartilhamento não distinguem leitura de escrita.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"
#include "platform/posix/Lugar.h"

namespace plataforma {

namespace {
constexpr uint32_t kPosicaoNegativa = 131;  // ERROR_NEGATIVE_SEEK

int FlagsDeAbertura(Acesso acesso, Criacao criacao) {
    int f = O_CLOEXEC;
    f |= acesso == Acesso::Leitura ? O_RDONLY : acesso == Acesso::Escrita ? O_WRONLY : O_RDWR;
    switch (criacao) {
        case Criacao::SoExistente:
            break;
        case Criacao::CriaSempre:
            f |= O_CREAT;  // trunca só depois do bloqueio (ver Abre)
            break;
        case Criacao::CriaNovo:
            f |= O_CREAT | O_EXCL;
            break;
        case Criacao::AbreOuCria:
            f |= O_CREAT;
            break;
    }
    return f;
}

// O bloqueio do modo de compartilhamento, sem esperar; false: outro o tem.
bool TomaBloqueio(int fd, Compartilhamento comp) {
    return flock(fd, (comp == Compartilhamento::Nenhum ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

// O que o Windows diria antes de abrir um item que já existe.
uint32_t ConfereExistente(const struct stat& st, Acesso acesso, Criacao criacao,
                          bool semanticaBackup) {
    if (criacao == Criacao::CriaNovo) {
        return erro::kArquivoExiste;
    }
    if (S_ISDIR(st.st_mode)) {
        // Pastas só com semântica de backup, e sem criar nem truncar.
        bool soAbre = criacao == Criacao::SoExistente || criacao == Criacao::AbreOuCria;
        return semanticaBackup && soAbre ? erro::kSucesso : erro::kAcessoNegado;
    }
    // Arquivo somente leitura: nada de escrita (nem para o superusuário).
    if (acesso != Acesso::Leitura && posix::SemEscrita(st.st_mode)) {
        return erro::kAcessoNegado;
    }
    return erro::kSucesso;
}
}  // namespace

bool ArquivoLivre(const WideString& caminho) {
    posix::Lugar lugar;
    if (lugar.Resolve(caminho) != erro::kSucesso) {
        return false;
    }
    posix::Descritor fd(
        openat(lugar.Dir(), lugar.Nome(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    return fd.Fd() >= 0 && fstat(fd.Fd(), &st) == 0 && S_ISREG(st.st_mode) &&
           TomaBloqueio(fd.Fd(), Compartilhamento::Nenhum);
}

void Arquivo::Fecha() {
    if (Aberto()) {
        close(posix::Fd(pId));  // fechar também solta o flock
        pId = kSemIdentificador;
    }
}

uint32_t Arquivo::Abre(const WideString& caminho, Acesso acesso, Compartilhamento comp,
                       Criacao criacao, Arquivo& saida, bool semanticaBackup) {
    saida.Fecha();
    posix::Lugar lugar;
    // Só leitura (o backup, as partes, os discos): pelo caminho, como sempre.
    const bool soLeitura =
        criacao == Criacao::SoExistente && acesso == Acesso::Leitura && !semanticaBackup;
    if (uint32_t r = soLeitura ? lugar.ResolvePeloCaminho(caminho) : lugar.Resolve(caminho)) {
        return r;
    }
    const std::string& nativo = lugar.Nativo();
    if (criacao != Criacao::SoExistente) {
        if (uint32_t r = falhas::Confere(falhas::Chamada::Cria, nativo)) {
            return r;
        }
    }
    saida.pVigiado = falhas::Vigia(nativo);
    // O caso comum ao restaurar: o arquivo ainda não existe. Criá-lo exclusivo
    // dispensa a consulta prévia; só quando ele já existe vale o caminho completo
    // (que responde o código certo para o que está lá).
    if (criacao != Criacao::SoExistente) {
        int fd = openat(lugar.Dir(), lugar.Nome(), FlagsDeAbertura(acesso, criacao) | O_EXCL, 0666);
        if (fd < 0 && errno != EEXIST) {
            return lugar.Erro(errno);
        }
        if (fd >= 0) {
            if (posix::BloqueioTomadoAoCriar::Ligado() || !TomaBloqueio(fd, comp)) {
                // Criado agora e já bloqueado por outro (a limpeza de uma outra
                // execução o achou): não fica para trás.
                close(fd);
                unlinkat(lugar.Dir(), lugar.Nome(), 0);
                return erro::kViolacaoDeCompartilhamento;
            }
            saida.pId = fd;
            return erro::kSucesso;
        }
    }
    // Confinado, um link no último nome não é seguido: conta como existente para
    // quem cria um novo, e é recusado para os outros.
    struct stat st {};
    bool existe = fstatat(lugar.Dir(), lugar.Nome(), &st, lugar.SemSeguir()) == 0;
    if (existe && S_ISLNK(st.st_mode) && criacao != Criacao::CriaNovo) {
        return erro::kPassaPorLink;
    }
    if (existe) {
        if (uint32_t r = ConfereExistente(st, acesso, criacao, semanticaBackup)) {
            return r;
        }
    }
    bool pasta = existe && S_ISDIR(st.st_mode);
    int flags = pasta ? (O_RDONLY | O_DIRECTORY | O_CLOEXEC) : FlagsDeAbertura(acesso, criacao);
    int fd = openat(lugar.Dir(), lugar.Nome(), flags | lugar.NaoSegue(), 0666);
    if (fd < 0) {
        int e = errno;
        if (e == EEXIST && criacao == Criacao::CriaNovo) {
            return erro::kArquivoExiste;
        }
        return lugar.Erro(e);
    }
    if (!pasta && !TomaBloqueio(fd, comp)) {
        close(fd);
        return erro::kViolacaoDeCompartilhamento;
    }
    // Só com o bloqueio tomado: quem não pode abrir não apaga o conteúdo alheio.
    // Um arquivo novo (vazio) não é truncado: no ext4 isso força a alocação dos
    // dados no fechamento e custa caro quando se restauram milhares de arquivos.
    struct stat aberto;
    bool temDados = existe && (fstat(fd, &aberto) != 0 || aberto.st_size > 0);
    if (criacao == Criacao::CriaSempre && !pasta && temDados && ftruncate(fd, 0) != 0) {
        int e = errno;
        close(fd);
        return posix::ErroDoErrno(e);
    }
    saida.pId = fd;
    return erro::kSucesso;
}

namespace {

// Repete a leitura até total bytes, o fim do arquivo ou um erro (interrompida por
// um sinal: de novo).
template <class Leitura>
uint32_t JuntaLeituras(uint64_t total, uint32_t& lidos, Leitura le) {
    while (lidos < total) {
        const ssize_t r = le();
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return posix::ErroDoErrno(errno);
        }
        if (r == 0) {
            break;
        }
        lidos += static_cast<uint32_t>(r);
    }
    return erro::kSucesso;
}

}  // namespace

// Junta leituras até n bytes, o fim do arquivo ou um erro. Com deslocamento >= 0
// lê dali sem mexer na posição (pread); senão, da posição atual.
uint32_t Arquivo::LeDoSistema(char* p, uint32_t n, uint32_t& lidos, int64_t deslocamento) {
    if (deslocamento >= 0) {
        return LeEmDoisDoSistema(static_cast<uint64_t>(deslocamento), p, n, nullptr, 0, lidos);
    }
    return JuntaLeituras(n, lidos, [&] { return read(posix::Fd(pId), p + lidos, n - lidos); });
}

uint32_t Arquivo::LeEmDoisDoSistema(uint64_t deslocamento, char* a, uint32_t na, char* b,
                                    uint32_t nb, uint32_t& lidos) {
    return JuntaLeituras(uint64_t{na} + nb, lidos, [&] {
        struct iovec partes[2];
        int quantas = 0;
        if (lidos < na) {
            partes[quantas++] = {a + lidos, na - lidos};
        }
        const uint32_t emB = lidos < na ? 0 : lidos - na;
        if (emB < nb) {
            partes[quantas++] = {b + emB, nb - emB};
        }
        return preadv(posix::Fd(pId), partes, quantas, static_cast<off_t>(deslocamento + lidos));
    });
}

uint32_t Arquivo::GravaNoSistema(const char* p, uint32_t n, uint32_t& gravados) {
    while (gravados < n) {
        ssize_t r = write(posix::Fd(pId), p + gravados, n - gravados);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return posix::ErroDoErrno(errno);
        }
        if (r == 0) {
            return erro::kDiscoCheio2;
        }
        gravados += static_cast<uint32_t>(r);
    }
    return erro::kSucesso;
}

uint32_t Arquivo::Posiciona(int64_t deslocamento, Origem origem, uint64_t* novaPosicao) {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    int de = origem == Origem::Inicio ? SEEK_SET : origem == Origem::Atual ? SEEK_CUR : SEEK_END;
    off_t r = lseek(posix::Fd(pId), static_cast<off_t>(deslocamento), de);
    if (r < 0) {
        return errno == EINVAL ? kPosicaoNegativa : posix::ErroDoErrno(errno);
    }
    if (novaPosicao) {
        *novaPosicao = static_cast<uint64_t>(r);
    }
    return erro::kSucesso;
}

uint32_t Arquivo::Tamanho(uint64_t& tamanho) const {
    tamanho = 0;
    struct stat st {};
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    if (fstat(posix::Fd(pId), &st) != 0) {
        return posix::ErroDoErrno(errno);
    }
    tamanho = static_cast<uint64_t>(st.st_size);
    return erro::kSucesso;
}

uint32_t Arquivo::TruncaAqui() {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    off_t aqui = lseek(posix::Fd(pId), 0, SEEK_CUR);
    if (aqui < 0 || ftruncate(posix::Fd(pId), aqui) != 0) {
        return posix::ErroDoErrno(errno);
    }
    return erro::kSucesso;
}

}  // namespace plataforma
