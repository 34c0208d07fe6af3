// O confinamento do destino no POSIX: a pasta confinada aberta com O_PATH e o
// caminho abaixo dela resolvido a partir desse descritor sem seguir links.
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/ConfinamentoComum.h"
#include "platform/posix/ArquivosPosix.h"
#include "platform/posix/Lugar.h"

namespace plataforma {

namespace {

constexpr int kAberturaDePasta = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Quantos PercursoPorNivel vivem; e se o núcleo já mostrou não ter openat2.
std::atomic<int> percursoForcado{0};
std::atomic<bool> semOpenat2{false};

bool Perigoso(std::string_view componente) {
    return componente.empty() || componente == "." || componente == "..";
}

// Um nível que não abriu: link (kPassaPorLink), falta ou não é pasta (3).
uint32_t ErroDoNivel(int e, int dir, const std::string& nome) {
    if (e == ELOOP) {
        return erro::kPassaPorLink;
    }
    if (e == ENOTDIR) {
        struct stat st {};
        if (fstatat(dir, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            return erro::kPassaPorLink;
        }
        return erro::kCaminhoNaoEncontrado;
    }
    return e == ENOENT ? erro::kCaminhoNaoEncontrado : posix::ErroDoErrno(e);
}

// Nível a nível: openat com O_NOFOLLOW, cada descritor fechado quando o próximo abre.
uint32_t AbrePorNivel(int raiz, std::string_view resto, int& saida) {
    int atual = raiz;
    size_t i = 0;
    for (;;) {
        const size_t barra = resto.find('/', i);
        const std::string nome(
            resto.substr(i, barra == std::string_view::npos ? barra : barra - i));
        const int proximo = openat(atual, nome.c_str(), kAberturaDePasta | O_NOFOLLOW);
        const uint32_t r = proximo < 0 ? ErroDoNivel(errno, atual, nome) : erro::kSucesso;
        if (atual != raiz) {
            close(atual);
        }
        if (r != erro::kSucesso) {
            return r;
        }
        atual = proximo;
        if (barra == std::string_view::npos) {
            saida = atual;
            return erro::kSucesso;
        }
        i = barra + 1;
    }
}

// openat2 abaixo da raiz, sem links; false quando o núcleo não o oferece.
bool AbrePorOpenat2(int raiz, const std::string& resto, int& saida, uint32_t& r) {
    if (percursoForcado.load() > 0 || semOpenat2.load(std::memory_order_relaxed)) {
        return false;
    }
    struct open_how como {};
    como.flags = kAberturaDePasta;
    como.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long fd = syscall(SYS_openat2, raiz, resto.c_str(), &como, sizeof como);
    if (fd >= 0) {
        saida = static_cast<int>(fd);
        r = erro::kSucesso;
        return true;
    }
    const int e = errno;
    if (e == ENOSYS || e == EPERM || e == E2BIG) {
        semOpenat2.store(true);  // núcleo antigo ou filtro de chamadas: por nível
        return false;
    }
    // Um link (ELOOP) ou uma fuga da pasta (EXDEV) no caminho; falta um nível ou há
    // um arquivo no meio (3).
    r = e == ELOOP || e == EXDEV      ? erro::kPassaPorLink
        : e == ENOENT || e == ENOTDIR ? erro::kCaminhoNaoEncontrado
                                      : posix::ErroDoErrno(e);
    return true;
}

}  // namespace

namespace confinamento {

IdentificadorNativo AbreRaiz(const std::string& nativo, uint32_t& erro) {
    const int fd = open(nativo.c_str(), kAberturaDePasta);  // a própria pasta segue links
    if (fd < 0) {
        erro = errno == ENOENT || errno == ENOTDIR ? erro::kCaminhoNaoEncontrado
                                                   : posix::ErroDoErrno(errno);
        return kSemIdentificador;
    }
    return fd;
}

void FechaRaiz(IdentificadorNativo id) {
    close(posix::Fd(id));
}

size_t InicioAbaixo(const std::string& nativo, const std::string& raiz) {
    if (raiz == "/") {
        return nativo.size() > 1 && nativo[0] == '/' ? 1 : 0;
    }
    const bool abaixo = nativo.size() > raiz.size() + 1 && nativo[raiz.size()] == '/' &&
                        nativo.compare(0, raiz.size(), raiz) == 0;
    return abaixo ? raiz.size() + 1 : 0;
}

std::vector<WideString> PastasDosLocaisOriginais() {
    return MapaDeUnidades::Global().Mapeados();
}

}  // namespace confinamento

namespace posix {

PercursoPorNivel::PercursoPorNivel() {
    ++percursoForcado;
}

PercursoPorNivel::~PercursoPorNivel() {
    --percursoForcado;
}

Lugar::~Lugar() {
    if (pDirProprio) {
        close(pDir);
    }
}

uint32_t Lugar::Resolve(const WideString& caminho) {
    std::string nativo;
    if (uint32_t r = CaminhoNativo(caminho, nativo)) {
        return r;
    }
    return ResolveNativo(std::move(nativo));
}

uint32_t Lugar::ResolvePeloCaminho(const WideString& caminho) {
    return CaminhoNativo(caminho, pNativo);
}

uint32_t Lugar::ResolveNativo(std::string nativo) {
    pNativo = std::move(nativo);
    size_t inicio = 0;
    pRaiz = confinamento::RaizDe(pNativo, inicio);
    if (!pRaiz) {
        return erro::kSucesso;
    }
    pConfinado = true;
    uint32_t r = erro::kSucesso;
    const int raiz = Fd(pRaiz->Identificador(r));
    if (raiz < 0) {
        return r;
    }
    const std::string_view resto = std::string_view(pNativo).substr(inicio);
    for (size_t i = 0;;) {
        const size_t barra = resto.find('/', i);
        if (Perigoso(resto.substr(i, barra == std::string_view::npos ? barra : barra - i))) {
            return erro::kNomeInvalido;
        }
        if (barra == std::string_view::npos) {
            pNome = std::string(resto.substr(i));
            if (i == 0) {
                pDir = raiz;  // o item está na própria pasta confinada
                return erro::kSucesso;
            }
            const std::string mae(resto.substr(0, i - 1));
            if (!AbrePorOpenat2(raiz, mae, pDir, r)) {
                r = AbrePorNivel(raiz, mae, pDir);
            }
            pDirProprio = r == erro::kSucesso;
            if (!pDirProprio) {
                pDir = AT_FDCWD;  // nada aberto; as chamadas nem chegam a usá-lo
            }
            return r;
        }
        i = barra + 1;
    }
}

uint32_t Lugar::Erro(int e) const {
    return ErroDoItem(ComoItem(), e);
}

uint32_t Lugar::LeSemSeguir(struct stat& st) const {
    return fstatat(pDir, Nome(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? erro::kSucesso : Erro(errno);
}

}  // namespace posix
}  // namespace plataforma
