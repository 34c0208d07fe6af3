// Backend de fita do Linux (ver FitaLinux.h): as primitivas sobre mtio.
#include "platform/posix/FitaLinux.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>

#include "platform/CodigosErro.h"
#include "platform/FitaDoSistema.h"

namespace plataforma {

namespace {

// Tamanho de bloco padrão informado quando o drive está em blocos variáveis.
constexpr uint32_t kBlocoPadraoLinux = 16384;

bool SemFita(const mtget& e) {
    return GMT_DR_OPEN(e.mt_gstat) || !GMT_ONLINE(e.mt_gstat);
}

}  // namespace

uint32_t CodigoDeFitaLinux(int erroNumero, const mtget* estado, ContextoDeFita contexto) {
    switch (erroNumero) {
        case 0:
            return erro::kSucesso;
        case ENOMEDIUM:
            return erro::kSemMidia;
        case ENOSPC:
            return erro::kFimDaMidia;
        case EROFS:
        case EACCES:
            return contexto == ContextoDeFita::Gravacao ? erro::kProtegidoContraGravacao
                                                        : erro::kAcessoNegado;
        case ENOMEM:  // bloco maior que o buffer pedido
            return contexto == ContextoDeFita::Leitura ? erro::kTamanhoDeBlocoInvalido
                                                       : erro::kMemoriaInsuficiente;
        case EINVAL:  // na leitura: contagem que não casa com o bloco fixo
            return contexto == ContextoDeFita::Leitura ? erro::kTamanhoDeBlocoInvalido
                                                       : erro::kParametroInvalido;
        case EBUSY:
            return erro::kViolacaoDeCompartilhamento;
        case ENOSYS:
        case ENOTTY:
        case EOPNOTSUPP:
            return erro::kFuncaoInvalida;
        case ENXIO:
        case ENODEV:
            return erro::kDispositivoDesconectado;
        case EIO:
            break;
        default:
            return erro::kErroDeEntradaSaida;
    }
    // EIO: o estado do drive diz o que houve.
    if (estado != nullptr) {
        const auto g = estado->mt_gstat;
        if (SemFita(*estado)) {
            return erro::kSemMidia;
        }
        if (GMT_EOD(g)) {
            return erro::kSemDados;
        }
        if (contexto == ContextoDeFita::ParaTras && GMT_BOT(g)) {
            return erro::kInicioDaMidia;
        }
        if (GMT_SM(g)) {
            return erro::kSetmark;
        }
        if (GMT_EOF(g)) {
            return erro::kMarcaDeArquivo;
        }
        if (GMT_EOT(g)) {
            return erro::kFimDaMidia;
        }
    }
    return contexto == ContextoDeFita::Leitura ? erro::kErroDeCRC : erro::kErroDeEntradaSaida;
}

uint32_t FitaLinux::Abre(std::shared_ptr<ChamadasDeFitaLinux> chamadas, const std::string& caminho,
                         std::shared_ptr<Fita>& saida) {
    int fd = -1;
    int e = chamadas->Abre(caminho, O_RDWR | O_NONBLOCK, fd);
    if (e == EROFS || e == EACCES) {
        // Fita protegida contra gravação: abre para leitura; gravar responde 19.
        e = chamadas->Abre(caminho, O_RDONLY | O_NONBLOCK, fd);
    }
    switch (e) {
        case 0:
            saida = std::shared_ptr<Fita>(new FitaLinux(std::move(chamadas), fd));
            return erro::kSucesso;
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return erro::kArquivoNaoEncontrado;
        case EBUSY:
            return erro::kViolacaoDeCompartilhamento;
        case EACCES:
        case EPERM:
            return erro::kAcessoNegado;
        default:
            return CodigoDeFitaLinux(e, nullptr, ContextoDeFita::Outro);
    }
}

FitaLinux::FitaLinux(std::shared_ptr<ChamadasDeFitaLinux> chamadas, int fd)
    : pChamadas(std::move(chamadas)), pFd(fd) {}

FitaLinux::~FitaLinux() {
    pChamadas->Fecha(pFd);
}

uint32_t FitaLinux::Traduz(int erroNumero, ContextoDeFita contexto) {
    mtget estado{};
    const bool temEstado = erroNumero == EIO && pChamadas->LeEstado(pFd, estado) == 0;
    return CodigoDeFitaLinux(erroNumero, temEstado ? &estado : nullptr, contexto);
}

uint32_t FitaLinux::Op(short codigo, int contagem, ContextoDeFita contexto) {
    mtop op{};
    op.mt_op = codigo;
    op.mt_count = contagem;
    return Traduz(pChamadas->Operacao(pFd, op), contexto);
}

uint32_t FitaLinux::LeParametrosDoDrive(ParametrosDoDrive& saida) {
    mtget estado{};
    if (int e = pChamadas->LeEstado(pFd, estado)) {
        return Traduz(e, ContextoDeFita::Outro);
    }
    const auto bloco =
        static_cast<uint32_t>((estado.mt_dsreg & MT_ST_BLKSIZE_MASK) >> MT_ST_BLKSIZE_SHIFT);
    ParametrosDoDrive p;
    p.ReportSetmarks = true;
    p.DefaultBlockSize = bloco != 0 ? bloco : kBlocoPadraoLinux;
    p.MaximumBlockSize = 16777215;
    p.MinimumBlockSize = 1;
    p.FeaturesLow = recursoBaixo::kBlocoFixo | recursoBaixo::kBlocoVariavel |
                    recursoBaixo::kLeBlocoLogico | recursoBaixo::kEjeta |
                    recursoBaixo::kApagaCurto | recursoBaixo::kApagaLongo |
                    recursoBaixo::kProtecaoDeGravacao;
    p.FeaturesHigh =
        (recursoAlto::kCarregaDescarrega | recursoAlto::kTensiona | recursoAlto::kTrava |
         recursoAlto::kDefineTamanhoBloco | recursoAlto::kBlocoLogico | recursoAlto::kFimDosDados |
         recursoAlto::kBlocosRelativos | recursoAlto::kFilemarks | recursoAlto::kGravaFilemarks |
         recursoAlto::kSetmarks | recursoAlto::kGravaSetmarks | recursoAlto::kPosicionaParaTras) &
        ~recursoAlto::kMarcador;
    saida = p;
    return erro::kSucesso;
}

uint32_t FitaLinux::LeParametrosDaMidia(ParametrosDaMidia& saida) {
    mtget estado{};
    if (int e = pChamadas->LeEstado(pFd, estado)) {
        return Traduz(e, ContextoDeFita::Outro);
    }
    if (SemFita(estado)) {
        return erro::kSemMidia;
    }
    saida = ParametrosDaMidia{};  // o st não informa capacidade nem o que resta
    saida.BlockSize =
        static_cast<uint32_t>((estado.mt_dsreg & MT_ST_BLKSIZE_MASK) >> MT_ST_BLKSIZE_SHIFT);
    saida.PartitionCount = 1;
    saida.WriteProtected = GMT_WR_PROT(estado.mt_gstat) != 0;
    return erro::kSucesso;
}

uint32_t FitaLinux::DefineTamanhoDoBloco(uint32_t tamanho) {
    if (tamanho > static_cast<uint32_t>(MT_ST_BLKSIZE_MASK)) {
        return erro::kParametroInvalido;
    }
    return Op(MTSETBLK, static_cast<int>(tamanho));
}

uint32_t FitaLinux::DefineParametrosDoDrive(const DefinicaoDoDrive& definicao) {
    return Op(MTCOMPRESSION, definicao.Compression ? 1 : 0);
}

uint32_t FitaLinux::Prepara(Preparo operacao, bool) {
    switch (operacao) {
        case Preparo::Carrega:
            return Op(MTLOAD, 1);
        case Preparo::Descarrega:
            return Op(MTOFFL, 1);
        case Preparo::Tensiona:
            return Op(MTRETEN, 1);
        case Preparo::Trava:
            return Op(MTLOCK, 1);
        case Preparo::Destrava:
            return Op(MTUNLOCK, 1);
        case Preparo::Formata:
            return erro::kFuncaoInvalida;
    }
    return erro::kParametroInvalido;
}

uint32_t FitaLinux::Espaca(short paraFrente, short paraTras, int32_t contagem) {
    if (contagem == 0) {
        return erro::kSucesso;
    }
    if (contagem > 0) {
        return Op(paraFrente, contagem);
    }
    if (contagem == INT32_MIN) {
        return erro::kParametroInvalido;
    }
    return Op(paraTras, -contagem, ContextoDeFita::ParaTras);
}

uint32_t FitaLinux::DefinePosicao(MetodoDePosicao metodo, uint32_t, uint32_t baixo, uint32_t alto,
                                  bool) {
    const auto contagem = static_cast<int32_t>(baixo);
    switch (metodo) {
        case MetodoDePosicao::Rebobina:
            return Op(MTREW, 1);
        case MetodoDePosicao::BlocoAbsoluto:
        case MetodoDePosicao::BlocoLogico:
        case MetodoDePosicao::BlocoPseudoLogico: {
            const uint64_t endereco = JuntaPosicao(baixo, alto);
            if (endereco > static_cast<uint64_t>(INT_MAX)) {
                return erro::kParametroInvalido;
            }
            return Op(MTSEEK, static_cast<int>(endereco));
        }
        case MetodoDePosicao::FimDosDados:
            return Op(MTEOM, 1);
        case MetodoDePosicao::BlocosRelativos:
            return Espaca(MTFSR, MTBSR, contagem);
        case MetodoDePosicao::Filemarks:
            return Espaca(MTFSF, MTBSF, contagem);
        case MetodoDePosicao::Setmarks:
            return Espaca(MTFSS, MTBSS, contagem);
        case MetodoDePosicao::FilemarksSequenciais:
        case MetodoDePosicao::SetmarksSequenciais:
            return erro::kFuncaoInvalida;  // o st não oferece
    }
    return erro::kParametroInvalido;
}

uint32_t FitaLinux::LePosicao(TipoDePosicao, uint32_t& particao, uint32_t& baixo, uint32_t& alto) {
    mtpos posicao{};
    if (int e = pChamadas->LePosicao(pFd, posicao)) {
        return Traduz(e, ContextoDeFita::Outro);
    }
    particao = 0;
    DividePosicao(static_cast<uint64_t>(posicao.mt_blkno), baixo, alto);
    return erro::kSucesso;
}

uint32_t FitaLinux::LeBloco(void* destino, uint32_t n, uint32_t& lidos) {
    lidos = 0;
    size_t quantos = 0;
    if (int e = pChamadas->Le(pFd, destino, n, quantos)) {
        return Traduz(e, ContextoDeFita::Leitura);
    }
    if (quantos > 0) {
        lidos = static_cast<uint32_t>(quantos);
        return erro::kSucesso;
    }
    // Zero bytes: uma marca ou o fim dos dados; o estado diz qual.
    mtget estado{};
    if (pChamadas->LeEstado(pFd, estado) != 0) {
        return erro::kMarcaDeArquivo;
    }
    if (SemFita(estado)) {
        return erro::kSemMidia;
    }
    if (GMT_EOD(estado.mt_gstat)) {
        return erro::kSemDados;
    }
    return GMT_SM(estado.mt_gstat) ? erro::kSetmark : erro::kMarcaDeArquivo;
}

uint32_t FitaLinux::GravaBloco(const void* origem, uint32_t n, uint32_t& gravados) {
    gravados = 0;
    size_t quantos = 0;
    if (int e = pChamadas->Grava(pFd, origem, n, quantos)) {
        return Traduz(e, ContextoDeFita::Gravacao);
    }
    gravados = static_cast<uint32_t>(quantos);
    // Gravação curta sem erro: o st chegou ao aviso de fim da fita.
    return quantos < n ? erro::kFimDaMidia : erro::kSucesso;
}

uint32_t FitaLinux::GravaMarcas(TipoDeMarca tipo, uint32_t quantidade, bool) {
    if (quantidade > static_cast<uint32_t>(INT_MAX)) {
        return erro::kParametroInvalido;
    }
    switch (tipo) {
        case TipoDeMarca::Setmarks:
            return Op(MTWSM, static_cast<int>(quantidade), ContextoDeFita::Gravacao);
        case TipoDeMarca::Filemarks:
        case TipoDeMarca::FilemarksCurtos:
        case TipoDeMarca::FilemarksLongos:
            return Op(MTWEOF, static_cast<int>(quantidade), ContextoDeFita::Gravacao);
    }
    return erro::kParametroInvalido;
}

uint32_t FitaLinux::Apaga(TipoDeApagamento tipo, bool) {
    return Op(MTERASE, tipo == TipoDeApagamento::Longo ? 1 : 0, ContextoDeFita::Gravacao);
}

uint32_t FitaLinux::Estado() {
    mtget estado{};
    if (int e = pChamadas->LeEstado(pFd, estado)) {
        return Traduz(e, ContextoDeFita::Outro);
    }
    return SemFita(estado) ? erro::kSemMidia : erro::kSucesso;
}

FabricaDeFita FabricaFitaLinux(uint32_t numero) {
    const std::string caminho = "/dev/nst" + std::to_string(numero);
    return [caminho](std::shared_ptr<Fita>& saida) {
        return FitaLinux::Abre(ChamadasDoSistemaParaFita(), caminho, saida);
    };
}

FabricaDeFita FabricaFitaDoSistema(uint32_t numero) {
    return FabricaFitaLinux(numero);
}

}  // namespace plataforma
