// As chaves já vistas num nível da árvore de arquivos: um conjunto de pedaços de
// texto em endereçamento aberto, sem um nó alocado por chave (montar uma pasta de
// 100.000 itens fazia 100.000 alocações e outras tantas liberações). As chaves
// apontam para textos que vivem mais que o conjunto; a vazia nunca entra.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "base/Texto.h"

class TChavesDoNivel {
  public:
    explicit TChavesDoNivel(size_t previstas = 0) { Redimensiona(Capacidade(previstas)); }

    // Acrescenta a chave; false quando ela já estava (ou é vazia).
    bool Insere(WideStringView chave) {
        if (chave.empty()) {
            return false;
        }
        if (2 * (pQuantas + 1) > pVagas.size()) {
            Redimensiona(2 * pVagas.size());
        }
        WideStringView& vaga = Vaga(chave);
        if (!vaga.empty()) {
            return false;
        }
        vaga = chave;
        ++pQuantas;
        return true;
    }
    size_t Quantas() const { return pQuantas; }

  private:
    static size_t Capacidade(size_t previstas) {
        size_t n = 16;
        while (n < 2 * previstas) {
            n *= 2;
        }
        return n;
    }
    // A vaga da chave: a que já a guarda ou a livre onde ela entraria.
    WideStringView& Vaga(WideStringView chave) {
        const size_t mascara = pVagas.size() - 1;
        for (size_t i = std::hash<WideStringView>{}(chave)&mascara;; i = (i + 1) & mascara) {
            if (pVagas[i].empty() || pVagas[i] == chave) {
                return pVagas[i];
            }
        }
    }
    void Redimensiona(size_t vagas) {
        std::vector<WideStringView> antigas(vagas);
        antigas.swap(pVagas);
        for (WideStringView c : antigas) {
            if (!c.empty()) {
                Vaga(c) = c;
            }
        }
    }

    std::vector<WideStringView> pVagas;  // tamanho potência de 2, no máximo meio cheio
    size_t pQuantas = 0;
};
