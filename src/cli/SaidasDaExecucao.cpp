/*
 * Connects the restaurador to the report and to one kind of output before the run, then works out
 * the final exit code. A comparison comes before testar, and testar before saidaPadrao.
 */
#include "cli/SaidasDaExecucao.h"

TSaidasDaExecucao::TSaidasDaExecucao(TRestaurador& restaurador, TInteracaoCli& porta,
                                     const TOpcoesCli& o, bool testar, TComparacaoCli* comparacao,
                                     TRelatorioCli* relatorio)
    : pComparacao(comparacao), pRelatorio(relatorio) {
    if (pRelatorio) {
        restaurador.DefineRelato(*pRelatorio);
    }
    if (pComparacao) {
        pComparacao->Prepara(porta, restaurador);
    } else if (testar) {
        restaurador.SoConfere();
    } else if (o.saidaPadrao) {
        restaurador.DefineSaidas(pNaSaidaPadrao);
    }
}

int TSaidasDaExecucao::Conclui(const TResumoRestauracao& resumo, int codigoDaLeitura) const {
    // The comparison settles the code first, so the report is closed with that result.
    const int codigo = pComparacao ? pComparacao->Codigo(codigoDaLeitura) : codigoDaLeitura;
    return pRelatorio ? pRelatorio->Conclui(resumo, codigo) : codigo;
}
