// Apagar, renomear, criar e remover pastas com as respostas do Windows.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"

namespace plataforma {

namespace {
constexpr uint32_t kNaoEPasta = 267;  // ERROR_DIRECTORY
}

uint32_t ApagaArquivoDoSistema(const WideString& caminho) {
    std::string nativo;
    struct stat st {};
    if (uint32_t r = posix::NativoEStat(caminho, nativo, st)) {
        return r;
    }
    // Como no Windows: pasta e arquivo somente leitura não se apagam assim.
    // Um link simbólico é apagado como link, nunca o alvo.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && posix::SemEscrita(st.st_mode))) {
        return erro::kAcessoNegado;
    }
    return unlink(nativo.c_str()) == 0 ? erro::kSucesso : posix::ErroNoCaminho(errno, nativo);
}

uint32_t CriaPastaDoSistema(const WideString& caminho) {
    std::string nativo;
    if (uint32_t r = CaminhoNativo(caminho, nativo)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::CriaPasta, nativo)) {
        return r;
    }
    if (mkdir(nativo.c_str(), 0777) == 0) {
        return erro::kSucesso;
    }
    int e = errno;
    return e == ENOENT ? erro::kCaminhoNaoEncontrado : posix::ErroDoErrno(e);
}

uint32_t RemovePastaDoSistema(const WideString& caminho) {
    std::string nativo;
    struct stat st {};
    if (uint32_t r = posix::NativoEStat(caminho, nativo, st)) {
        return r;
    }
    if (S_ISLNK(st.st_mode)) {
        // Link para pasta: remove-se o link (o alvo fica), como um ponto de reparse.
        struct stat alvo {};
        if (stat(nativo.c_str(), &alvo) != 0 || !S_ISDIR(alvo.st_mode)) {
            return kNaoEPasta;
        }
        return unlink(nativo.c_str()) == 0 ? erro::kSucesso : posix::ErroDoErrno(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return kNaoEPasta;
    }
    if (rmdir(nativo.c_str()) == 0) {
        return erro::kSucesso;
    }
    int e = errno;
    return e == EEXIST ? erro::kPastaNaoVazia : posix::ErroNoCaminho(e, nativo);
}

uint32_t RenomeiaArquivo(const WideString& de, const WideString& para) {
    std::string nativoDe, nativoPara;
    if (uint32_t r = CaminhoNativo(de, nativoDe)) {
        return r;
    }
    if (uint32_t r = CaminhoNativo(para, nativoPara)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::Renomeia, nativoPara)) {
        return r;
    }
    // Como MoveFile: o destino não pode existir.
    if (renameat2(AT_FDCWD, nativoDe.c_str(), AT_FDCWD, nativoPara.c_str(), RENAME_NOREPLACE) ==
        0) {
        return erro::kSucesso;
    }
    int e = errno;
    if (e == EINVAL || e == ENOSYS) {
        // Sistema de arquivos sem RENAME_NOREPLACE: confere antes.
        struct stat st {};
        if (lstat(nativoPara.c_str(), &st) == 0) {
            return erro::kJaExiste;
        }
        if (rename(nativoDe.c_str(), nativoPara.c_str()) == 0) {
            return erro::kSucesso;
        }
        e = errno;
    }
    if (e == EEXIST) {
        return erro::kJaExiste;
    }
    struct stat st {};
    if (e == ENOENT && lstat(nativoDe.c_str(), &st) != 0) {
        return posix::ErroNoCaminho(e, nativoDe);
    }
    return e == ENOENT ? erro::kCaminhoNaoEncontrado : posix::ErroDoErrno(e);
}

uint32_t SubstituiArquivo(const WideString& de, const WideString& para) {
    std::string nativoDe, nativoPara;
    if (uint32_t r = CaminhoNativo(de, nativoDe)) {
        return r;
    }
    if (uint32_t r = CaminhoNativo(para, nativoPara)) {
        return r;
    }
    if (rename(nativoDe.c_str(), nativoPara.c_str()) == 0) {
        return erro::kSucesso;
    }
    const int e = errno;
    // Uma pasta no lugar do destino não é substituída.
    return e == EISDIR || e == ENOTEMPTY || e == EEXIST ? erro::kAcessoNegado
                                                        : posix::ErroNoCaminho(e, nativoPara);
}

}  // namespace plataforma
