// Apagar, renomear, criar e remover pastas com as respostas do Windows, pelas
// chamadas *at sobre o lugar do caminho (ver Lugar.h).
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"
#include "platform/posix/Lugar.h"

namespace plataforma {

namespace {
constexpr uint32_t kNaoEPasta = 267;  // ERROR_DIRECTORY

// Troca de nome sem substituir onde o núcleo não tem RENAME_NOREPLACE: um link
// novo (EEXIST se o nome apareceu, atômico) e depois some o nome antigo. Só onde
// nem links se fazem (FAT, alguns CIFS) fica a conferência antes do renameat.
// Responde 0 ou o errno.
int RenomeiaSemNoReplace(const posix::Lugar& de, const posix::Lugar& para) {
    if (linkat(de.Dir(), de.Nome(), para.Dir(), para.Nome(), 0) == 0) {
        unlinkat(de.Dir(), de.Nome(), 0);
        return 0;
    }
    const int e = errno;
    if (e != EPERM && e != EOPNOTSUPP && e != ENOTSUP && e != EXDEV) {
        return e;
    }
    struct stat st {};
    if (para.LeSemSeguir(st) == erro::kSucesso) {
        return EEXIST;
    }
    return renameat(de.Dir(), de.Nome(), para.Dir(), para.Nome()) == 0 ? 0 : errno;
}

// Os dois lugares de uma troca de nome.
uint32_t ResolveOsDois(const WideString& de, const WideString& para, posix::Lugar& lugarDe,
                       posix::Lugar& lugarPara) {
    if (uint32_t r = lugarDe.Resolve(de)) {
        return r;
    }
    return lugarPara.Resolve(para);
}
}  // namespace

uint32_t ApagaArquivoDoSistema(const WideString& caminho) {
    posix::Lugar lugar;
    struct stat st {};
    if (uint32_t r = lugar.Resolve(caminho)) {
        return r;
    }
    if (uint32_t r = lugar.LeSemSeguir(st)) {
        return r;
    }
    // Como no Windows: pasta e arquivo somente leitura não se apagam assim.
    // Um link simbólico é apagado como link, nunca o alvo.
    if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && posix::SemEscrita(st.st_mode))) {
        return erro::kAcessoNegado;
    }
    return unlinkat(lugar.Dir(), lugar.Nome(), 0) == 0 ? erro::kSucesso : lugar.Erro(errno);
}

uint32_t CriaPastaDoSistema(const WideString& caminho) {
    posix::Lugar lugar;
    if (uint32_t r = lugar.Resolve(caminho)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::CriaPasta, lugar.Nativo())) {
        return r;
    }
    if (mkdirat(lugar.Dir(), lugar.Nome(), 0777) == 0) {
        return erro::kSucesso;
    }
    int e = errno;
    return e == ENOENT ? erro::kCaminhoNaoEncontrado : posix::ErroDoErrno(e);
}

uint32_t RemovePastaDoSistema(const WideString& caminho) {
    posix::Lugar lugar;
    struct stat st {};
    if (uint32_t r = lugar.Resolve(caminho)) {
        return r;
    }
    if (uint32_t r = lugar.LeSemSeguir(st)) {
        return r;
    }
    if (S_ISLNK(st.st_mode)) {
        // Link para pasta: remove-se o link (o alvo fica), como um ponto de reparse.
        struct stat alvo {};
        if (fstatat(lugar.Dir(), lugar.Nome(), &alvo, 0) != 0 || !S_ISDIR(alvo.st_mode)) {
            return kNaoEPasta;
        }
        return unlinkat(lugar.Dir(), lugar.Nome(), 0) == 0 ? erro::kSucesso
                                                           : posix::ErroDoErrno(errno);
    }
    if (!S_ISDIR(st.st_mode)) {
        return kNaoEPasta;
    }
    if (unlinkat(lugar.Dir(), lugar.Nome(), AT_REMOVEDIR) == 0) {
        return erro::kSucesso;
    }
    int e = errno;
    return e == EEXIST ? erro::kPastaNaoVazia : lugar.Erro(e);
}

uint32_t RenomeiaArquivo(const WideString& de, const WideString& para) {
    posix::Lugar lugarDe, lugarPara;
    if (uint32_t r = ResolveOsDois(de, para, lugarDe, lugarPara)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::Renomeia, lugarPara.Nativo())) {
        return r;
    }
    // Como MoveFile: o destino não pode existir.
    if (!posix::SemRenomeacaoExclusiva::Ligado() &&
        renameat2(lugarDe.Dir(), lugarDe.Nome(), lugarPara.Dir(), lugarPara.Nome(),
                  RENAME_NOREPLACE) == 0) {
        return erro::kSucesso;
    }
    int e = posix::SemRenomeacaoExclusiva::Ligado() ? EINVAL : errno;
    if (e == EINVAL || e == ENOSYS) {
        e = RenomeiaSemNoReplace(lugarDe, lugarPara);
        if (e == 0) {
            return erro::kSucesso;
        }
    }
    if (e == EEXIST) {
        return erro::kJaExiste;
    }
    struct stat st {};
    if (e == ENOENT && lugarDe.LeSemSeguir(st) != erro::kSucesso) {
        return lugarDe.Erro(e);
    }
    return e == ENOENT ? erro::kCaminhoNaoEncontrado : posix::ErroDoErrno(e);
}

uint32_t SubstituiArquivo(const WideString& de, const WideString& para) {
    posix::Lugar lugarDe, lugarPara;
    if (uint32_t r = ResolveOsDois(de, para, lugarDe, lugarPara)) {
        return r;
    }
    if (renameat(lugarDe.Dir(), lugarDe.Nome(), lugarPara.Dir(), lugarPara.Nome()) == 0) {
        return erro::kSucesso;
    }
    const int e = errno;
    // Uma pasta no lugar do destino não é substituída.
    return e == EISDIR || e == ENOTEMPTY || e == EEXIST ? erro::kAcessoNegado : lugarPara.Erro(e);
}

}  // namespace plataforma
