/*
 * Sends the content of each restored entry to stdout while a TSaidaNula checks it. A block goes to
 * the checker first and is written only if accepted; checksum, byte count and closing steps also
 * come from the checker. When stdout is found closed, pSaidaFechada makes further writes fail and
 * the entry end as cancelled.
 */
#include "cli/SaidaPadrao.h"

#include <string_view>

#include "cli/Interrupcao.h"
#include "cli/Saida.h"
#include "foundation/Erros.h"
#include "nucleo/SaidaNula.h"

TSaidaPadrao::TSaidaPadrao(WideString destino, const TOpcoesDaSaida& opcoes)
    : pConferencia(std::make_unique<TSaidaNula>(std::move(destino), opcoes)) {}

// Defined here because unique_ptr needs the complete TSaidaNula to delete it, and the header only
// declares that type.
TSaidaPadrao::~TSaidaPadrao() = default;

bool TSaidaPadrao::Grava(const uint8_t* buffer, size_t tamanho) {
    if (pSaidaFechada || !pConferencia->Grava(buffer, tamanho)) {
        return false;
    }
    TSaidaCli::Global().Bytes(std::string_view(reinterpret_cast<const char*>(buffer), tamanho));
    // Bytes returns nothing, so a failed write is seen only through this query. Once true it stays
    // true, as the next Grava returns before reaching this line.
    pSaidaFechada = interrupcao::SaidaFechada();
    return !pSaidaFechada;
}

TStatusDecodificacao TSaidaPadrao::Motivo() const {
    return pSaidaFechada ? TStatusDecodificacao::Cancelada : pConferencia->Motivo();
}

uint32_t TSaidaPadrao::Crc() const {
    return pConferencia->Crc();
}

int64_t TSaidaPadrao::Gravados() const {
    return pConferencia->Gravados();
}

const WideString& TSaidaPadrao::Destino() const {
    return pConferencia->Destino();
}

void TSaidaPadrao::LancaFalhaDeGravacao() const {
    // Tested first: the flag is set only after the checker accepted the block, so the failure is
    // not the checker's.
    if (pSaidaFechada) {
        throw EUserCancel();
    }
    pConferencia->LancaFalhaDeGravacao();
}

void TSaidaPadrao::Conclui(const plataforma::FileTime* criacao, const plataforma::FileTime* acesso,
                           const plataforma::FileTime* gravacao, uint32_t atributos) {
    pConferencia->Conclui(criacao, acesso, gravacao, atributos);
}

void TSaidaPadrao::MantemELancaCrc(const WideString& textoDoCrc,
                                   const plataforma::FileTime* criacao,
                                   const plataforma::FileTime* acesso,
                                   const plataforma::FileTime* gravacao) {
    pConferencia->MantemELancaCrc(textoDoCrc, criacao, acesso, gravacao);
}

const plataforma::PerdasDoBackup& TSaidaPadrao::Perdas() const {
    return pConferencia->Perdas();
}

std::unique_ptr<TSaidaDeEntrada> TSaidasNaSaidaPadrao::Cria(const TEntradaDaSaida& entrada) {
    const TOpcoesDaSaida opcoes = OpcoesDaSaida(entrada);
    // Refused at creation, before any byte of this entry reaches stdout.
    if (opcoes.gravacaoDeBackup) {
        throw ESaidaRecusada(
            W("--saida-padrao: este arquivo foi gravado com os fluxos e a "
              "segurança (gravação de backup), e só os arquivos de conteúdo "
              "simples vão para a saída padrão: restaure-o com --destino."));
    }
    return std::make_unique<TSaidaPadrao>(entrada.destino, opcoes);
}
