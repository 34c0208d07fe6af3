// errno -> códigos de erro Windows.
#include <sys/stat.h>

#include <cerrno>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/posix/ArquivosPosix.h"

namespace plataforma::posix {

namespace {
constexpr uint32_t kOutroDispositivo = 17;  // ERROR_NOT_SAME_DEVICE
constexpr uint32_t kNomeNaoResolvido = 1921;
constexpr uint32_t kArquivoGrandeDemais = 223;
}  // namespace

uint32_t ErroDoErrno(int e) {
    switch (e) {
        case 0:
            return erro::kSucesso;
        case ENOENT:
            return erro::kArquivoNaoEncontrado;
        case ENOTDIR:
            return erro::kCaminhoNaoEncontrado;
        case EACCES:
        case EPERM:
        case EISDIR:
            return erro::kAcessoNegado;
        case ENOSPC:
        case EDQUOT:
            return erro::kDiscoCheio2;
        case EEXIST:
            return erro::kJaExiste;
        case ENAMETOOLONG:
            return erro::kNomeLongoDemais;
        case ENOTEMPTY:
            return erro::kPastaNaoVazia;
        case EBUSY:
        case ETXTBSY:
            return erro::kViolacaoDeCompartilhamento;
        case EWOULDBLOCK:
            return erro::kViolacaoDeBloqueio;
        case EROFS:
            return erro::kProtegidoContraGravacao;
        case EIO:
            return erro::kErroDeEntradaSaida;
        case EMFILE:
        case ENFILE:
            return erro::kMuitosArquivosAbertos;
        case ENOMEM:
            return erro::kMemoriaInsuficiente;
        case EBADF:
            return erro::kIdentificadorInvalido;
        case EINVAL:
            return erro::kParametroInvalido;
        case ENXIO:
        case ENODEV:
            return erro::kDispositivoNaoPronto;
        case ENOTSUP:
            return erro::kNaoSuportado;
        case EXDEV:
            return kOutroDispositivo;
        case ELOOP:
            return kNomeNaoResolvido;
        case EFBIG:
            return kArquivoGrandeDemais;
        default:
            return erro::kFalhaGeral;
    }
}

uint32_t ErroNoCaminho(int e, const std::string& nativo) {
    if (e != ENOENT) {
        return ErroDoErrno(e);
    }
    size_t barra = nativo.find_last_of('/');
    std::string mae = barra == std::string::npos || barra == 0 ? "/" : nativo.substr(0, barra);
    struct stat st {};
    if (stat(mae.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return erro::kArquivoNaoEncontrado;
    }
    return erro::kCaminhoNaoEncontrado;
}

uint32_t ErroDoItem(const Item& item, int e) {
    if (!item.confinado) {
        return ErroNoCaminho(e, item.nome);
    }
    if (e == ELOOP) {
        return erro::kPassaPorLink;
    }
    return e == ENOENT ? erro::kArquivoNaoEncontrado : ErroDoErrno(e);
}

}  // namespace plataforma::posix
