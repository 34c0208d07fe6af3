// Atributos Windows: somente leitura nos bits de escrita; oculto, sistema,
// arquivo e os demais no atributo estendido user.DOSATTRIB ("0x21"), como o
// Samba guarda. Sem atributos estendidos, esses bits se perdem em silêncio.
//
// Abaixo de uma pasta confinada (ver Lugar.h), os atributos estendidos e os bits de
// escrita vão por um descritor aberto com O_NOFOLLOW; um link no lugar fica como
// está.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"
#include "platform/posix/Lugar.h"

namespace plataforma {

namespace {
// Bits que o tipo e os bits de escrita já dizem; não vêm do atributo estendido.
constexpr uint32_t kBitsDoModo = atributo::kSomenteLeitura | atributo::kPasta | atributo::kNormal |
                                 atributo::kReparse | atributo::kDispositivo;

// O item aberto só para os seus atributos, sem seguir um link; nenhum bloqueio
// (O_NONBLOCK) nem terminal (O_NOCTTY) sai da abertura.
int AbreParaAtributos(const posix::Item& item) {
    return openat(item.dir, item.nome, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool LeDosAttribDe(ssize_t n, char* buf, uint32_t& valor) {
    if (n <= 0) {
        return false;
    }
    buf[n] = '\0';
    char* fim = nullptr;
    unsigned long v = std::strtoul(buf, &fim, 16);  // aceita "0x21" e "21"
    if (fim == buf) {
        return false;
    }
    valor = static_cast<uint32_t>(v);
    return true;
}

int TextoDoDosAttrib(uint32_t valor, char (&buf)[16]) {
    return std::snprintf(buf, sizeof buf, "0x%x", valor);
}

}  // namespace

namespace posix {

bool LeDosAttrib(const Item& item, uint32_t& valor) {
    char buf[64];
    if (!item.confinado) {
        return LeDosAttribDe(lgetxattr(item.nome, posix::kXattrDosAttrib, buf, sizeof buf - 1), buf,
                             valor);
    }
    const posix::Descritor d(AbreParaAtributos(item));
    return d.Fd() >= 0 &&
           LeDosAttribDe(fgetxattr(d.Fd(), posix::kXattrDosAttrib, buf, sizeof buf - 1), buf,
                         valor);
}

uint32_t AtributosDe(const Item& item, const struct stat& st) {
    uint32_t guardado = 0;  // fica 0 quando não há
    // Só arquivos e pastas: o Linux não guarda user.* em fifos nem dispositivos, e
    // abrir um (uma fita) pode ter efeito (rebobina ao fechar).
    bool temGuardado = (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) && LeDosAttrib(item, guardado);
    uint32_t a = temGuardado ? (guardado & ~kBitsDoModo) : 0;
    if (S_ISLNK(st.st_mode)) {
        // Um link simbólico é um ponto de reparse; de pasta quando aponta para uma
        // (só se consulta o tipo do alvo).
        struct stat alvo {};
        a |= atributo::kReparse;
        if (fstatat(item.dir, item.nome, &alvo, 0) == 0 && S_ISDIR(alvo.st_mode)) {
            a |= atributo::kPasta;
        }
        return a;
    }
    if (S_ISDIR(st.st_mode)) {
        // Numa pasta o somente leitura do Windows não impede nada: fica só guardado.
        a |= atributo::kPasta | (guardado & atributo::kSomenteLeitura);
    } else {
        if (!temGuardado) {
            a |= atributo::kArquivo;  // como um arquivo recém-criado no Windows
        }
        if (!S_ISREG(st.st_mode)) {
            a |= atributo::kDispositivo;
        }
        if (SemEscrita(st.st_mode)) {
            a |= atributo::kSomenteLeitura;
        }
    }
    return a == 0 ? atributo::kNormal : a;
}

}  // namespace posix

uint32_t LeAtributos(const WideString& caminho, uint32_t& atributos) {
    atributos = atributo::kInvalido;
    posix::Lugar lugar;
    if (uint32_t r = lugar.Resolve(caminho)) {
        return r;
    }
    struct stat st {};
    if (uint32_t r = lugar.LeSemSeguir(st)) {
        return r;
    }
    atributos = posix::AtributosDe(lugar.ComoItem(), st);
    return erro::kSucesso;
}

namespace {

// O modo que os atributos pedem: numa pasta o somente leitura não tira os bits de
// escrita (no Windows ele não impede criar itens nela); fica só no atributo
// estendido.
mode_t ModoPedido(const struct stat& st, uint32_t atributos) {
    mode_t modo = st.st_mode & 07777;
    if (S_ISDIR(st.st_mode)) {
    } else if (atributos & atributo::kSomenteLeitura) {
        modo &= ~static_cast<mode_t>(0222);
    } else if (posix::SemEscrita(modo)) {
        modo |= S_IWUSR;
    }
    return modo;
}

// O que vai para user.DOSATTRIB: o bit de pasta é o do próprio item.
uint32_t AGuardar(const struct stat& st, uint32_t atributos) {
    uint32_t guardar = atributos & ~(atributo::kNormal | atributo::kReparse);
    return (guardar & ~atributo::kPasta) | (S_ISDIR(st.st_mode) ? atributo::kPasta : 0);
}

// Fora do confinamento, pelo caminho (lchmod não existe: chmod, e o link nunca
// chega aqui).
uint32_t DefinePeloCaminho(const posix::Lugar& lugar, const struct stat& st, uint32_t atributos) {
    const mode_t modo = ModoPedido(st, atributos);
    if (modo != (st.st_mode & 07777) && chmod(lugar.Nome(), modo) != 0) {
        return lugar.Erro(errno);
    }
    char buf[16];
    const int n = TextoDoDosAttrib(AGuardar(st, atributos), buf);
    (void)lsetxattr(lugar.Nome(), posix::kXattrDosAttrib, buf, static_cast<size_t>(n), 0);
    return erro::kSucesso;
}

// Confinado, por um descritor aberto sem seguir links: o item é o que foi aberto,
// mesmo que o nome tenha mudado de dono entre a consulta e a abertura.
uint32_t DefinePeloDescritor(const posix::Lugar& lugar, uint32_t atributos) {
    const posix::Descritor d(AbreParaAtributos(lugar.ComoItem()));
    struct stat st {};
    if (d.Fd() < 0) {
        // Virou link: fica como está. Sem leitura: só os bits de escrita, sem seguir.
        const int e = errno;
        if (e == ELOOP || fstatat(lugar.Dir(), lugar.Nome(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return e == ELOOP ? erro::kSucesso : lugar.Erro(e);
        }
        const mode_t modo = ModoPedido(st, atributos);
        if (modo != (st.st_mode & 07777) &&
            fchmodat(lugar.Dir(), lugar.Nome(), modo, AT_SYMLINK_NOFOLLOW) != 0) {
            return lugar.Erro(errno);
        }
        return erro::kSucesso;
    }
    if (fstat(d.Fd(), &st) != 0) {
        return posix::ErroDoErrno(errno);
    }
    const mode_t modo = ModoPedido(st, atributos);
    if (modo != (st.st_mode & 07777) && fchmod(d.Fd(), modo) != 0) {
        return posix::ErroDoErrno(errno);
    }
    char buf[16];
    const int n = TextoDoDosAttrib(AGuardar(st, atributos), buf);
    (void)fsetxattr(d.Fd(), posix::kXattrDosAttrib, buf, static_cast<size_t>(n), 0);
    return erro::kSucesso;
}

}  // namespace

uint32_t DefineAtributos(const WideString& caminho, uint32_t atributos) {
    posix::Lugar lugar;
    if (uint32_t r = lugar.Resolve(caminho)) {
        return r;
    }
    struct stat st {};
    if (uint32_t r = lugar.LeSemSeguir(st)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::Atributos, lugar.Nativo())) {
        return r;
    }
    if (S_ISLNK(st.st_mode)) {
        // Como num ponto de reparse: vale para o próprio link, nunca para o alvo.
        // Links não têm bits de escrita nem (no Linux) atributos "user.": nada muda.
        return erro::kSucesso;
    }
    return lugar.Confinado() ? DefinePeloDescritor(lugar, atributos)
                             : DefinePeloCaminho(lugar, st, atributos);
}

}  // namespace plataforma
