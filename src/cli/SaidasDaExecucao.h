// Para onde vai uma execução de restaurar, testar ou comparar: a comparação com a
// pasta de --com, o teste (nada gravado), a saída padrão ou o disco; e o relatório
// de --relatorio, quando pedido. O mesmo para o ZIP e para a fita.
#pragma once

#include "app/Restaurador.h"
#include "cli/Argumentos.h"
#include "cli/Comparacao.h"
#include "cli/InteracaoCli.h"
#include "cli/Relatorio.h"
#include "cli/SaidaPadrao.h"

class TSaidasDaExecucao {
  public:
    // Dá ao restaurador as saídas e o relato; comparacao e relatorio podem ser nulos
    // e vivem mais que este objeto.
    TSaidasDaExecucao(TRestaurador& restaurador, TInteracaoCli& porta, const TOpcoesCli& o,
                      bool testar, TComparacaoCli* comparacao, TRelatorioCli* relatorio);
    TSaidasDaExecucao(const TSaidasDaExecucao&) = delete;
    TSaidasDaExecucao& operator=(const TSaidasDaExecucao&) = delete;

    // O código de saída final: o da leitura, 1 quando a comparação achou diferenças,
    // e o relatório fechado com ele.
    int Conclui(const TResumoRestauracao& resumo, int codigoDaLeitura) const;

  private:
    TSaidasNaSaidaPadrao pNaSaidaPadrao;
    TComparacaoCli* pComparacao;
    TRelatorioCli* pRelatorio;
};
