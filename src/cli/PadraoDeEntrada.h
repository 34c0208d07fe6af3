// Uma ENTRADA ou um --excluir: o nome de uma entrada como "listar" o mostra, com
// curingas.
//
// "/" vale "\" e as barras do começo não contam. Cada parte entre "\" é comparada
// com a parte do mesmo nível do nome: sem curingas, sem distinguir maiúsculas
// (como o programa compara nomes); com * e ?, como as máscaras de busca do
// Windows (NomeCombinaComMascara): * e ? não passam de um "\". A parte "**" vale
// qualquer número de pastas (nenhuma inclusive; no fim do padrão, ao menos um
// nível). Terminado em "\", o padrão é de pastas e leva tudo o que há abaixo delas.
#pragma once

#include <string>
#include <vector>

#include "base/Texto.h"

class TPadraoDeEntrada {
  public:
    explicit TPadraoDeEntrada(const std::string& digitado);

    const std::string& Digitado() const { return pDigitado; }
    // Terminado em "\": pastas (e o que há abaixo delas).
    bool DePastas() const { return pPastas; }

    // O padrão casa com a entrada desse nome ("\" entre as partes, sem barra no
    // começo nem no fim) e desse tipo?
    bool Casa(WideStringView nome, bool pasta) const;
    // A entrada é uma com que o padrão casa, ou está abaixo de uma pasta com que
    // ele casa.
    bool Abrange(WideStringView nome, bool pasta) const;

  private:
    std::string pDigitado;
    std::vector<WideString> pPartes;
    bool pPastas = false;
    bool pNiveis = false;  // alguma parte "**"
};

// O nome de uma entrada (ou de um padrão) como os padrões o comparam: "/" vale
// "\", sem as barras do começo.
WideString NomeDeEntrada(WideStringView nome);
