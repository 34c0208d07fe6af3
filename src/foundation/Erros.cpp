#include "foundation/Erros.h"

#include "platform/CodigosErro.h"

WideException::WideException(WideString _msg)
    : pMsg(std::move(_msg)), pMsgUtf8(texto::ParaUtf8(pMsg)) {}

std::exception_ptr WideException::CreateCopy() const {
    return std::make_exception_ptr(WideException(pMsg));
}

EKAPInvalidTape::EKAPInvalidTape(uint32_t error)
    : EKAPTape(u"Esta fita não foi gerada pelo K.A.P Backup ou está corrompida." +
                   TextoErroWindows(error),
               error) {}

EKAPInvalidTapeBlockSize::EKAPInvalidTapeBlockSize(uint32_t error)
    : EKAPTape(u"Tamanho de bloco inválido.", error) {}

EKAPWriteTape::EKAPWriteTape(const WideString& msg, uint32_t error)
    : EKAPTape(msg + TextoErroWindows(error), error) {}

EKAPReadTape::EKAPReadTape(const WideString& msg, uint32_t error)
    : EKAPTape(msg + TextoErroWindows(error), error) {}

EKAPInvalidMediaPool::EKAPInvalidMediaPool(const WideString& nameMediaPool,
                                           const WideString& nameMediaPoolLido)
    : EKAPTape(u"o conjunto de fitas <" + nameMediaPool + u"> " +
                   u"não pode gravar em uma fita que pertence ao conjunto <" + nameMediaPoolLido +
                   u"> ",
               0) {}

EBVNewerVersion::EBVNewerVersion()
    : EBVException(u"Esta fita foi gravada com uma versão mais nova do K.A.P Backup.") {}

WideString TextoErroWindows(uint32_t codigo) {
    if (codigo == 0) {
        return WideString();
    }
    return u" Erro #" + texto::Decimal(codigo) + u" - " + plataforma::TextoDoSistema(codigo);
}

WideString MensagemPassaPorLink(const WideString& caminho) {
    return u"o caminho \"" + caminho +
           W("\" passa por um link simbólico; nada é gravado através dele.");
}

void GeraExcecaoArquivo(uint32_t codigo, const WideString& fileName) {
    using namespace plataforma::erro;
    switch (codigo) {
        case kArquivoNaoEncontrado:
        case kCaminhoNaoEncontrado:
        case kCaminhoDeRedeNaoEncontrado:
            throw EFileExists(fileName);
        case kAcessoNegado:
        case 6009:
            throw EFileAccessDenied(fileName);
        case kProtegidoContraGravacao:
        case kFalhaDeGravacao:
        case kFalhaDeGravacaoNaRede:
            throw EFileWrite(fileName);
        case kDispositivoNaoPronto:
        case kFalhaDeLeitura:
            throw EFileRead(fileName);
        case kDiscoCheio:
        case kDiscoCheio2:
            throw EDiskFull(fileName);
        case kJaExiste:
            throw EAlreadyExists(fileName);
        case kNomeLongoDemais:
            throw EFileNameTooLong(fileName);
        case kOperacaoAbortada:
            throw EUserCancel();
        case kPassaPorLink:
            throw EPathError(MensagemPassaPorLink(fileName));
        default:
            throw EFile(TextoErroWindows(codigo));
    }
}
