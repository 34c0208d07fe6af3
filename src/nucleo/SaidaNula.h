// TSaidaNula: a saída do teste de um backup. Recebe os bytes como a saída gravada
// (CRC-32, tamanho, limites do declarado, o fluxo de backup conferido registro a
// registro, blocos esparsos além do fim inclusive), informa o progresso e percebe
// o cancelamento, mas não cria nada: nem arquivo, nem pasta, nem temporário.
#pragma once

#include <memory>

#include "nucleo/SaidaDeEntrada.h"

class TSaidaNula final : public TSaidaDeEntrada {
  public:
    // observador: recebe o conteúdo do arquivo com a posição de cada pedaço (os
    // bytes recebidos, ou os dados do fluxo de backup), já conferido.
    using TObservador = plataforma::ContextoBackupWrite::ObservadorDosDados;
    TSaidaNula(WideString destino, const TOpcoesDaSaida& opcoes, TObservador observador = {});
    ~TSaidaNula() override;
    TSaidaNula(const TSaidaNula&) = delete;
    TSaidaNula& operator=(const TSaidaNula&) = delete;

    bool Grava(const uint8_t* buffer, size_t tamanho) override;
    TStatusDecodificacao Motivo() const override { return pMotivo; }
    uint32_t Crc() const override { return pCrc; }
    int64_t Gravados() const override { return pGravados; }
    const WideString& Destino() const override { return pDestino; }
    // Só o cancelamento: a saída nula não tem onde falhar ao gravar.
    void LancaFalhaDeGravacao() const override;
    // Nada a pôr no lugar: a conferência foi feita byte a byte; falta só ver que o
    // fluxo de backup não parou no meio de um registro.
    void Conclui(const plataforma::FileTime*, const plataforma::FileTime*,
                 const plataforma::FileTime*, uint32_t) override {
        ConfereFluxoInteiro(pContexto.get(), pDestino);
    }
    using TSaidaDeEntrada::MantemELancaCrc;
    [[noreturn]] void MantemELancaCrc(const WideString& textoDoCrc, const plataforma::FileTime*,
                                      const plataforma::FileTime*,
                                      const plataforma::FileTime*) override;
    const plataforma::PerdasDoBackup& Perdas() const override { return pPerdas; }

  private:
    WideString pDestino;
    TOpcoesDaSaida pOpcoes;
    TObservador pObservador;
    std::unique_ptr<plataforma::ContextoBackupWrite> pContexto;
    plataforma::PerdasDoBackup pPerdas;  // sempre vazia: nada foi gravado
    uint32_t pCrc = 0;
    int64_t pGravados = 0;
    TStatusDecodificacao pMotivo = TStatusDecodificacao::Concluida;
};
