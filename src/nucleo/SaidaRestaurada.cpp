#include "nucleo/SaidaRestaurada.h"

#include <random>

#include "foundation/Aritmetica.h"
#include "foundation/ArquivosUtil.h"
#include "foundation/Crc32.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "interacao/Interacao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/CodigosErro.h"

namespace {

constexpr int kTentativasDeTemporario = 16;

// "~kap" + 8 dígitos hexadecimais + ".tmp", na pasta do destino: curto, para
// caber ao lado de qualquer nome.
WideString NomeTemporario(const WideString& destino) {
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    std::random_device aleatorio;
    uint32_t v = aleatorio();
    WideString sufixo;
    for (int i = 0; i < 8; ++i, v >>= 4) {
        sufixo += kHex[v & 0xF];
    }
    return ParteDePasta(destino) + u"~kap" + sufixo + u".tmp";
}

uint32_t CriaExclusivo(const WideString& caminho, bool abridorDeBackup, plataforma::Arquivo& f) {
    return plataforma::Arquivo::Abre(
        CaminhoLongo(caminho),
        abridorDeBackup ? plataforma::Acesso::Escrita : plataforma::Acesso::LeituraEscrita,
        plataforma::Compartilhamento::Nenhum, plataforma::Criacao::CriaNovo, f, abridorDeBackup);
}

[[noreturn]] void FalhaDeCriacao(uint32_t codigo, const WideString& destino) {
    using namespace plataforma::erro;
    if (codigo == kDiscoCheio || codigo == kDiscoCheio2 || codigo == kNomeLongoDemais) {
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
    // O caso comum: o destino não existe e é criado exclusivo (um link simbólico
    // no lugar, mesmo quebrado, conta como existente e nunca é seguido).
    uint32_t r = CriaExclusivo(pDestino, pOpcoes.abridorDeBackup, pArquivo);
    if (r == plataforma::erro::kSucesso) {
        pCaminho = pDestino;
        return;
    }
    if (r != plataforma::erro::kArquivoExiste && r != plataforma::erro::kJaExiste) {
        FalhaDeCriacao(r, pDestino);
    }
    for (int i = 0; i < kTentativasDeTemporario; ++i) {
        const WideString temporario = NomeTemporario(pDestino);
        r = CriaExclusivo(temporario, pOpcoes.abridorDeBackup, pArquivo);
        if (r == plataforma::erro::kSucesso) {
            pCaminho = temporario;
            pTemporario = true;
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
    const int64_t limite =
        pOpcoes.gravacaoDeBackup ? pOpcoes.tamanhoDoFluxo : pOpcoes.tamanhoDeclarado;
    if (limite >= 0 && static_cast<uint64_t>(pGravados) + n > static_cast<uint64_t>(limite)) {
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
    return Progresso();
}

bool TSaidaRestaurada::Progresso() {
    const int64_t total = SomaLimitada(pOpcoes.progressoAnterior, pGravados);
    restauracao.totalProcessado = total;
    if (pOpcoes.porta == nullptr) {
        return true;
    }
    if (TJanelaProgresso* janela = pOpcoes.porta->JanelaProgresso()) {
        janela->SetTamanhoParcial(total);
        if (!janela->ContinuaProcessando()) {
            restauracao.cancelamentoPedido = true;
            return Falha(TStatusDecodificacao::Cancelada, 0);
        }
    } else {
        pOpcoes.porta->ProcessaMensagens();
    }
    return true;
}

void TSaidaRestaurada::LancaFalhaDeGravacao() const {
    if (pMotivo == TStatusDecodificacao::Cancelada) {
        throw EUserCancel();
    }
    if (pMotivo == TStatusDecodificacao::ErroDeEscrita) {
        if (pCodigoErro == plataforma::erro::kDiscoCheio ||
            pCodigoErro == plataforma::erro::kDiscoCheio2) {
            throw EDiskFull(pDestino);
        }
        throw EFileWrite(pDestino);
    }
}

void TSaidaRestaurada::PoeNoLugar() {
    if (pContexto) {
        pContexto->Aborta();
    }
    pArquivo.Fecha();
    if (pTemporario) {
        const uint32_t r =
            plataforma::SubstituiArquivo(CaminhoLongo(pCaminho), CaminhoLongo(pDestino));
        if (r != plataforma::erro::kSucesso) {
            GeraExcecaoArquivo(r, pDestino);
        }
    }
    pNoLugar = true;
    PublicaFluxos();
}

// Os fluxos guardados em arquivos só tomam os nomes finais com o arquivo no lugar.
void TSaidaRestaurada::PublicaFluxos() {
    if (pContexto) {
        pContexto->PublicaFluxos();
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
    pArquivo.DefineTempos(criacao, acesso, gravacao);
    PoeNoLugar();
    plataforma::DefineAtributos(CaminhoLongo(pDestino), atributos);
}

void TSaidaRestaurada::Mantem() {
    PoeNoLugar();
}
