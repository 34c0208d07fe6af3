// Tempos: FILETIME (100 ns desde 1601, UTC) <-> mtime/atime com precisão inteira.
// O tempo de criação não pode ser gravado aqui: é descartado em silêncio.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"
#include "platform/posix/Lugar.h"

namespace plataforma {

namespace {
constexpr int64_t kSegundos1601a1970 = 11644473600LL;
constexpr int64_t kUnidadesPorSegundo = 10000000LL;

// Vetor de utimensat: nulo deixa o tempo como está.
void PreencheTempos(const FileTime* acesso, const FileTime* gravacao, struct timespec t[2]) {
    t[0].tv_sec = t[1].tv_sec = 0;
    t[0].tv_nsec = t[1].tv_nsec = UTIME_OMIT;
    if (acesso) {
        t[0] = posix::TimespecDe(*acesso);
    }
    if (gravacao) {
        t[1] = posix::TimespecDe(*gravacao);
    }
}
}  // namespace

namespace posix {

FileTime FileTimeDe(const struct timespec& ts) {
    int64_t v = (static_cast<int64_t>(ts.tv_sec) + kSegundos1601a1970) * kUnidadesPorSegundo +
                ts.tv_nsec / 100;
    return v < 0 ? 0 : static_cast<FileTime>(v);
}

struct timespec TimespecDe(FileTime ft) {
    struct timespec ts {};
    int64_t segundos = static_cast<int64_t>(ft / kUnidadesPorSegundo);
    ts.tv_sec = static_cast<time_t>(segundos - kSegundos1601a1970);
    ts.tv_nsec = static_cast<long>(ft % kUnidadesPorSegundo) * 100;
    return ts;
}

}  // namespace posix

FileTime AgoraFileTime() {
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return posix::FileTimeDe(ts);
}

uint32_t Arquivo::DefineTempos(const FileTime* criacao, const FileTime* acesso,
                               const FileTime* gravacao) {
    if (!Aberto()) {
        return erro::kIdentificadorInvalido;
    }
    if (!acesso && !gravacao) {
        return erro::kSucesso;
    }
    if (uint32_t r = falhas::ConfereVigiado(falhas::Chamada::Atributos, pVigiado)) {
        return r;
    }
    struct timespec t[2];
    PreencheTempos(acesso, gravacao, t);
    return futimens(posix::Fd(pId), t) == 0 ? erro::kSucesso : posix::ErroDoErrno(errno);
}

uint32_t DefineTempos(const WideString& caminho, const FileTime* criacao, const FileTime* acesso,
                      const FileTime* gravacao) {
    posix::Lugar lugar;
    if (uint32_t r = lugar.Resolve(caminho)) {
        return r;
    }
    if (uint32_t r = falhas::Confere(falhas::Chamada::Atributos, lugar.Nativo())) {
        return r;
    }
    if (lugar.Confinado()) {
        // Um link no último nome não é datado (nem ele nem o alvo).
        struct stat st {};
        if (fstatat(lugar.Dir(), lugar.Nome(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            return lugar.Erro(errno);
        }
        if (S_ISLNK(st.st_mode)) {
            return erro::kPassaPorLink;
        }
    }
    struct timespec t[2];
    PreencheTempos(acesso, gravacao, t);
    if (utimensat(lugar.Dir(), lugar.Nome(), t, lugar.SemSeguir()) != 0) {
        return lugar.Erro(errno);
    }
    return erro::kSucesso;
}

}  // namespace plataforma
