// comparar: o backup (ZIP ou volume de fita) lido como no teste, cada entrada
// comparada com o arquivo de mesmo nome na pasta de --com (TSaidasComparadas), e o
// relatório das diferenças.
#pragma once

#include "app/Restaurador.h"
#include "cli/Argumentos.h"
#include "cli/InteracaoCli.h"
#include "nucleo/SaidaComparacao.h"

class TComparacaoCli {
  public:
    explicit TComparacaoCli(const TOpcoesCli& opcoes);
    // Sem perguntas nem gravação: os nomes das entradas caem na pasta comparada.
    void Prepara(TInteracaoCli& porta, TRestaurador& restaurador);
    // Uma linha por entrada diferente e o total (com --json, o documento).
    void Imprime(const TResumoRestauracao& resumo, const TInteracaoCli& porta) const;
    // O da restauração quando ela não foi 0; senão 1 quando alguma entrada difere.
    int Codigo(int codigoDaLeitura) const;

  private:
    WideString Relativo(const WideString& destino) const;

    WideString pPasta;
    TSaidasComparadas pSaidas;
};
