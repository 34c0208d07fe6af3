// Atributos Windows: somente leitura nos bits de escrita; oculto, sistema,
// arquivo e os demais no atributo estendido user.DOSATTRIB ("0x21"), como o
// Samba guarda. Sem atributos estendidos, esses bits se perdem em silêncio.
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"

namespace plataforma {

namespace {
// Bits que o tipo e os bits de escrita já dizem; não vêm do atributo estendido.
constexpr uint32_t kBitsDoModo = atributo::kSomenteLeitura | atributo::kPasta | atributo::kNormal |
                                 atributo::kReparse | atributo::kDispositivo;
}  // namespace

namespace posix {

bool LeDosAttrib(const std::string& nativo, uint32_t& valor) {
    char buf[64];
    ssize_t n = lgetxattr(nativo.c_str(), posix::kXattrDosAttrib, buf, sizeof buf - 1);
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

void GravaDosAttrib(const std::string& nativo, uint32_t valor) {
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "0x%x", valor);
    (void)lsetxattr(nativo.c_str(), posix::kXattrDosAttrib, buf, static_cast<size_t>(n), 0);
}

uint32_t AtributosDe(const std::string& nativo, const struct stat& st) {
    uint32_t guardado = 0;  // fica 0 quando não há
    bool temGuardado = LeDosAttrib(nativo, guardado);
    uint32_t a = temGuardado ? (guardado & ~kBitsDoModo) : 0;
    if (S_ISLNK(st.st_mode)) {
        // Um link simbólico é um ponto de reparse; de pasta quando aponta para uma.
        struct stat alvo {};
        a |= atributo::kReparse;
        if (stat(nativo.c_str(), &alvo) == 0 && S_ISDIR(alvo.st_mode)) {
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
    std::string nativo;
    struct stat st {};
    if (uint32_t r = posix::NativoEStat(caminho, nativo, st)) {
        return r;
    }
    atributos = posix::AtributosDe(nativo, st);
    return erro::kSucesso;
}

uint32_t DefineAtributos(const WideString& caminho, uint32_t atributos) {
    std::string nativo;
    struct stat st {};
    if (uint32_t r = posix::NativoEStat(caminho, nativo, st)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::Atributos, nativo)) {
        return r;
    }
    if (S_ISLNK(st.st_mode)) {
        // Como num ponto de reparse: vale para o próprio link, nunca para o alvo.
        // Links não têm bits de escrita nem (no Linux) atributos "user.".
        posix::GravaDosAttrib(nativo, atributos & ~atributo::kNormal);
        return erro::kSucesso;
    }
    mode_t modo = st.st_mode & 07777;
    if (S_ISDIR(st.st_mode)) {
        // Pasta: o somente leitura não tira os bits de escrita (no Windows ele não
        // impede criar itens nela); fica só no atributo estendido.
    } else if (atributos & atributo::kSomenteLeitura) {
        modo &= ~static_cast<mode_t>(0222);
    } else if (posix::SemEscrita(modo)) {
        modo |= S_IWUSR;
    }
    if (modo != (st.st_mode & 07777) && chmod(nativo.c_str(), modo) != 0) {
        return posix::ErroNoCaminho(errno, nativo);
    }
    uint32_t guardar = atributos & ~(atributo::kNormal | atributo::kReparse);
    guardar = (guardar & ~atributo::kPasta) | (S_ISDIR(st.st_mode) ? atributo::kPasta : 0);
    posix::GravaDosAttrib(nativo, guardar);
    return erro::kSucesso;
}

}  // namespace plataforma
