// --saida-padrao: os bytes de cada entrada restaurada vão para a saída padrão, na
// ordem do backup, em vez de para arquivos. A entrada é conferida como no teste
// (TSaidaNula: CRC, tamanho, limites, cancelamento); os bytes aceitos saem pela
// saída da CLI, e um pipe fechado para a execução como um cancelamento.
//
// Os bytes saem enquanto chegam: quando o CRC do fim não confere, a entrada já
// saiu, e só a mensagem e o código de saída dizem que ela está danificada.
#pragma once

#include <memory>

#include "nucleo/SaidaDeEntrada.h"

class TSaidaNula;

class TSaidaPadrao final : public TSaidaDeEntrada {
  public:
    TSaidaPadrao(WideString destino, const TOpcoesDaSaida& opcoes);
    ~TSaidaPadrao() override;
    TSaidaPadrao(const TSaidaPadrao&) = delete;
    TSaidaPadrao& operator=(const TSaidaPadrao&) = delete;

    bool Grava(const uint8_t* buffer, size_t tamanho) override;
    TStatusDecodificacao Motivo() const override;
    uint32_t Crc() const override;
    int64_t Gravados() const override;
    const WideString& Destino() const override;
    void LancaFalhaDeGravacao() const override;
    void Conclui(const plataforma::FileTime* criacao, const plataforma::FileTime* acesso,
                 const plataforma::FileTime* gravacao, uint32_t atributos) override;
    using TSaidaDeEntrada::MantemELancaCrc;
    [[noreturn]] void MantemELancaCrc(const WideString& textoDoCrc,
                                      const plataforma::FileTime* criacao,
                                      const plataforma::FileTime* acesso,
                                      const plataforma::FileTime* gravacao) override;
    const plataforma::PerdasDoBackup& Perdas() const override;

  private:
    std::unique_ptr<TSaidaNula> pConferencia;
    bool pSaidaFechada = false;
};

// As entradas na saída padrão. Uma entrada gravada como fluxo de backup (com os
// registros dos fluxos e da segurança) é recusada: ESaidaRecusada com o motivo.
class TSaidasNaSaidaPadrao final : public TFabricaDeSaidas {
  public:
    std::unique_ptr<TSaidaDeEntrada> Cria(const TEntradaDaSaida& entrada) override;
    bool GravaNoDestino() const override { return false; }
};
