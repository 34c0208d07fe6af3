#include "nucleo/SaidaComparacao.h"

#include <cstring>

#include "platform/CodigosErro.h"

namespace {

// Os atributos que o usuário vê e a restauração grava.
constexpr uint32_t kAtributosComparados = plataforma::atributo::kSomenteLeitura |
                                          plataforma::atributo::kOculto |
                                          plataforma::atributo::kSistema;
// A resolução da data do DOS, em unidades de 100 ns.
constexpr plataforma::FileTime kResolucaoDoDos = 2ull * 10000000ull;

bool DatasIguais(plataforma::FileTime a, plataforma::FileTime b, plataforma::FileTime tolerancia) {
    return (a > b ? a - b : b - a) <= tolerancia;
}

}  // namespace

std::unique_ptr<TSaidaDeEntrada> TSaidasComparadas::Cria(const TEntradaDaSaida& entrada) {
    return std::make_unique<TSaidaComparacao>(entrada, *this);
}

void TSaidasComparadas::Registra(TEntradaComparada entrada) {
    const std::lock_guard<std::mutex> trava(pTrava);
    pComparadas.push_back(std::move(entrada));
}

std::vector<TEntradaComparada> TSaidasComparadas::Comparadas() const {
    const std::lock_guard<std::mutex> trava(pTrava);
    return pComparadas;
}

TSaidaComparacao::TSaidaComparacao(const TEntradaDaSaida& entrada, TSaidasComparadas& vereditos)
    : pConferencia(entrada.destino, OpcoesDaSaida(entrada),
                   [this](const uint8_t* dados, uint32_t n, uint64_t posicao) {
                       ComparaBytes(dados, n, posicao);
                   }),
      pVereditos(vereditos),
      pFluxoDeBackup(OpcoesDaSaida(entrada).gravacaoDeBackup),
      pTamanhoOriginal(entrada.tamanhoOriginal) {
    // Sem nada no nome, uma pasta ou algo que não é arquivo (um fifo, que prenderia a
    // abertura): ausente. Um arquivo que não abre (sem permissão, bloqueado por outro
    // programa) existe mas não se lê.
    uint32_t atributos = 0;
    const uint32_t r = plataforma::LeAtributos(entrada.destino, atributos);
    if (r == plataforma::erro::kArquivoNaoEncontrado ||
        r == plataforma::erro::kCaminhoNaoEncontrado ||
        (r == 0 &&
         (atributos & (plataforma::atributo::kPasta | plataforma::atributo::kDispositivo)) != 0)) {
        return;
    }
    pIlegivel =
        r != 0 || plataforma::Arquivo::Abre(entrada.destino, plataforma::Acesso::Leitura,
                                            plataforma::Compartilhamento::LeituraEscrita,
                                            plataforma::Criacao::SoExistente, pArquivo) != 0;
    if (pIlegivel) {
        pArquivo.Fecha();
    }
}

void TSaidaComparacao::ComparaBytes(const uint8_t* buffer, uint32_t tamanho, uint64_t posicao) {
    if (!pArquivo.Aberto() || pConteudoDifere || tamanho == 0) {
        return;
    }
    pLido.resize(tamanho);
    uint32_t lidos = 0;
    if (pArquivo.LeEm(posicao, pLido.data(), tamanho, lidos) != 0) {
        pIlegivel = true;
        pArquivo.Fecha();
        return;
    }
    // Menos bytes que os recebidos: o arquivo acabou antes (a diferença é o tamanho).
    if (lidos == tamanho && std::memcmp(pLido.data(), buffer, tamanho) != 0) {
        pConteudoDifere = true;
    }
}

void TSaidaComparacao::Conclui(const plataforma::FileTime* criacao,
                               const plataforma::FileTime* acesso,
                               const plataforma::FileTime* gravacao, uint32_t atributos) {
    pConferencia.Conclui(criacao, acesso, gravacao, atributos);
    TEntradaComparada veredito{Destino(), 0};
    if (!pArquivo.Aberto()) {
        veredito.diferencas = pIlegivel ? diferenca::kIlegivel : diferenca::kAusente;
        pVereditos.Registra(std::move(veredito));
        return;
    }
    uint64_t tamanho = 0;
    const int64_t esperado = pFluxoDeBackup ? pTamanhoOriginal : Gravados();
    if (pArquivo.Tamanho(tamanho) != 0 ||
        (esperado >= 0 && tamanho != static_cast<uint64_t>(esperado))) {
        veredito.diferencas |= diferenca::kTamanho;
    } else if (pConteudoDifere) {
        veredito.diferencas |= diferenca::kConteudo;
    }
    pArquivo.Fecha();
    plataforma::Busca busca;
    plataforma::DadosDeBusca dados;
    // Uma data zero não foi guardada (como no Windows, zero deixa a data como está).
    if (gravacao && *gravacao != 0 && busca.Inicia(Destino(), dados) == 0) {
        const bool soDoDos = !criacao && !acesso;
        if (!DatasIguais(dados.gravacao, *gravacao, soDoDos ? kResolucaoDoDos : 0)) {
            veredito.diferencas |= diferenca::kData;
        }
    }
    uint32_t noDisco = 0;
    if (plataforma::LeAtributos(Destino(), noDisco) == 0 &&
        (noDisco & kAtributosComparados) != (atributos & kAtributosComparados)) {
        veredito.diferencas |= diferenca::kAtributos;
    }
    pVereditos.Registra(std::move(veredito));
}
