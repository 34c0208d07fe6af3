#include "nucleo/SaidaRestaurada.h"

#include "foundation/ArquivosUtil.h"
#include "foundation/Crc32.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/CopiaDanificada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/FalhaDeGravacao.h"
#include "nucleo/TemporariosDaRestauracao.h"
#include "platform/CodigosErro.h"

namespace {

constexpr int kTentativasDeTemporario = 16;
// Cópias danificadas do mesmo arquivo lado a lado antes de desistir de guardar
// mais uma.
constexpr unsigned kMaximoDeCopias = 1000;

uint32_t CriaExclusivo(const WideString& caminho, bool abridorDeBackup, plataforma::Arquivo& f) {
    return plataforma::Arquivo::Abre(
        CaminhoLongo(caminho),
        abridorDeBackup ? plataforma::Acesso::Escrita : plataforma::Acesso::LeituraEscrita,
        plataforma::Compartilhamento::Nenhum, plataforma::Criacao::CriaNovo, f, abridorDeBackup);
}

[[noreturn]] void FalhaDeCriacao(uint32_t codigo, const WideString& destino) {
    using namespace plataforma::erro;
    if (codigo == kDiscoCheio || codigo == kDiscoCheio2 || codigo == kNomeLongoDemais ||
        codigo == kPassaPorLink) {
        GeraExcecaoArquivo(codigo, destino);
    }
    throw EFileCreate(destino);
}

}  // namespace

TSaidaRestaurada::TSaidaRestaurada(WideString destino, const TOpcoesDaSaida& opcoes)
    : pDestino(std::move(destino)), pOpcoes(opcoes) {
    Cria();
}

TSaidaRestaurada::~TSaidaRestaurada() {
    if (pContexto) {
        pContexto->Aborta();
    }
    pArquivo.Fecha();
    if (!pNoLugar && !pCaminho.empty()) {
        ApagaArquivo(pCaminho);
    }
}

void TSaidaRestaurada::Cria() {
    // Um link simbólico no lugar do destino, mesmo quebrado, conta como existente:
    // é substituído, nunca seguido.
    uint32_t atributos = 0;
    pDestinoExistia =
        pOpcoes.substituiExistente &&
        plataforma::LeAtributos(CaminhoLongo(pDestino), atributos) == plataforma::erro::kSucesso;
    uint32_t r = plataforma::erro::kSucesso;
    for (int i = 0; i < kTentativasDeTemporario; ++i) {
        const WideString temporario = NomeTemporarioAoLado(pDestino);
        r = CriaExclusivo(temporario, pOpcoes.abridorDeBackup, pArquivo);
        if (r == plataforma::erro::kSucesso) {
            pCaminho = temporario;
            if (pDestinoExistia) {
                // Antes de qualquer byte: o conteúdo de um arquivo privado nunca fica
                // num temporário que outros possam ler.
                HerdaDoExistente();
            }
            return;
        }
        if (r != plataforma::erro::kArquivoExiste && r != plataforma::erro::kJaExiste) {
            break;
        }
    }
    FalhaDeCriacao(r, pDestino);
}

bool TSaidaRestaurada::Falha(TStatusDecodificacao motivo, uint32_t codigo) {
    pMotivo = motivo;
    pCodigoErro = codigo;
    return false;
}

bool TSaidaRestaurada::Grava(const uint8_t* buffer, size_t tamanho) {
    if (pMotivo != TStatusDecodificacao::Concluida) {
        return false;  // já parou: nada mais entra
    }
    if (restauracao.cancelamentoPedido) {
        return Falha(TStatusDecodificacao::Cancelada, 0);
    }
    const auto n = static_cast<uint32_t>(tamanho);
    if (PassaDoLimite(pOpcoes, pGravados, tamanho)) {
        return Falha(TStatusDecodificacao::PrecisaSaida, 0);
    }
    uint32_t gravados = 0;
    uint32_t r = 0;
    if (pOpcoes.gravacaoDeBackup) {
        if (!pContexto) {
            pContexto = std::make_unique<plataforma::ContextoBackupWrite>();
            if (pOpcoes.tamanhoDeclarado >= 0) {
                pContexto->DefineLimiteDoArquivo(static_cast<uint64_t>(pOpcoes.tamanhoDeclarado));
            }
            pContexto->DefineArquivoDosFluxos(CaminhoLongo(pDestino));
        }
        r = pContexto->Grava(pArquivo, buffer, n, gravados, pOpcoes.processarSeguranca);
        if (r == plataforma::erro::kDadosInvalidos) {
            return Falha(TStatusDecodificacao::DadosInvalidos, r);
        }
    } else {
        r = pArquivo.Grava(buffer, n, gravados);
    }
    if (r != 0 || gravados != n) {
        // Curta sem código: o disco encheu.
        return Falha(TStatusDecodificacao::ErroDeEscrita,
                     r != 0 ? r : plataforma::erro::kDiscoCheio);
    }
    if (pOpcoes.somaCrc) {
        pCrc = Crc32(pCrc, buffer, tamanho);
    }
    pGravados += static_cast<int64_t>(tamanho);
    return InformaProgresso(pOpcoes, pGravados) || Falha(TStatusDecodificacao::Cancelada, 0);
}

void TSaidaRestaurada::LancaFalhaDeGravacao() const {
    if (pMotivo == TStatusDecodificacao::Cancelada) {
        throw EUserCancel();
    }
    if (pMotivo == TStatusDecodificacao::ErroDeEscrita) {
        LancaErroDeGravacao(pCodigoErro, pDestino);
    }
}

uint32_t TSaidaRestaurada::PoeNoLugar(const WideString& alvo, bool substitui) {
    if (pContexto) {
        pContexto->Aborta();
    }
    // Onde se pode, o temporário troca de nome ainda aberto: o bloqueio dele diz
    // até o fim que ele não foi abandonado.
    if (!plataforma::kRenomeiaAberto) {
        pArquivo.Fecha();
    }
    const WideString de = CaminhoLongo(pCaminho), para = CaminhoLongo(alvo);
    const uint32_t r =
        substitui ? plataforma::SubstituiArquivo(de, para) : plataforma::RenomeiaArquivo(de, para);
    if (r == plataforma::erro::kSucesso) {
        pArquivo.Fecha();
        pCaminho = alvo;
        pNoLugar = true;
        if (alvo == pDestino) {
            PublicaFluxos();  // a cópia danificada ao lado fica sem eles
        }
    }
    return r;
}

void TSaidaRestaurada::HerdaDoExistente() {
    // Uma falha aqui não falha a restauração: o arquivo fica com o dono e o modo de
    // um arquivo novo.
    const uint32_t r = pArquivo.HerdaDonoEModo(CaminhoLongo(pDestino));
    if (r != plataforma::erro::kSucesso) {
        RegistraSemFalhar(
            _WARNING, u"TSaidaRestaurada",
            u"Dono e permissões de " + pDestino + W(" não foram mantidos: ") + TextoErroWindows(r));
    }
}

// Os fluxos guardados em arquivos só tomam os nomes finais com o arquivo no lugar.
void TSaidaRestaurada::PublicaFluxos() {
    if (pContexto) {
        // Um NOME:FLUXO que já estava ao lado só dá lugar com o arquivo substituído.
        pContexto->PublicaFluxos(pDestinoExistia);
        pPerdas = pContexto->Perdas();
        pContexto.reset();
    }
}

void TSaidaRestaurada::Conclui(const plataforma::FileTime* criacao,
                               const plataforma::FileTime* acesso,
                               const plataforma::FileTime* gravacao, uint32_t atributos) {
    if (!pOpcoes.gravacaoDeBackup) {
        // O tamanho pelo próprio arquivo aberto: menor que o recebido é disco cheio.
        uint64_t tamanho = 0;
        if (pArquivo.Tamanho(tamanho) != 0 || tamanho != static_cast<uint64_t>(pGravados)) {
            throw EDiskFull(pDestino);
        }
    }
    ConfereFluxoInteiro(pContexto.get(), pDestino);
    pArquivo.DefineTempos(criacao, acesso, gravacao);
    // Um arquivo novo só toma um nome livre: o que apareceu ali fica (183).
    const uint32_t r = PoeNoLugar(pDestino, pDestinoExistia);
    if (r != plataforma::erro::kSucesso) {
        GeraExcecaoArquivo(r, pDestino);
    }
    plataforma::DefineAtributos(CaminhoLongo(pDestino), atributos);
}

WideString TSaidaRestaurada::PoeAoLado() {
    // Uma versão do arquivo que está ali: com o dono e o modo dele, e não os de um
    // arquivo novo (o conteúdo de um arquivo privado não fica à vista de todos). O
    // aceito para substituir já os tem desde a criação; falta o que apareceu depois.
    if (!pDestinoExistia) {
        HerdaDoExistente();
    }
    for (unsigned n = 1; n <= kMaximoDeCopias; ++n) {
        const WideString copia = NomeDaCopiaDanificada(pDestino, n);
        const uint32_t r = PoeNoLugar(copia, false);
        if (r == plataforma::erro::kSucesso) {
            return copia;
        }
        if (r == plataforma::erro::kNomeLongoDemais || r == plataforma::erro::kNomeInvalido) {
            break;  // o nome do destino já estava no limite: não há onde pôr a marca
        }
        if (r != plataforma::erro::kJaExiste) {
            GeraExcecaoArquivo(r, copia);
        }
    }
    return WideString();  // o temporário some no destrutor; o existente fica
}

void TSaidaRestaurada::MantemELancaCrc(const WideString& textoDoCrc,
                                       const plataforma::FileTime* criacao,
                                       const plataforma::FileTime* acesso,
                                       const plataforma::FileTime* gravacao) {
    if (criacao || acesso || gravacao) {
        pArquivo.DefineTempos(criacao, acesso, gravacao);
    }
    if (!pDestinoExistia) {
        const uint32_t r = PoeNoLugar(pDestino, false);
        if (r == plataforma::erro::kSucesso) {
            throw EDCLCRC(textoDoCrc);
        }
        if (r != plataforma::erro::kJaExiste) {
            GeraExcecaoArquivo(r, pDestino);
        }
        // Um arquivo apareceu no destino enquanto este era gravado: também fica.
    }
    throw EDCLCRCAoLado(textoDoCrc, ComplementoDaCopiaDanificada(PoeAoLado()));
}
