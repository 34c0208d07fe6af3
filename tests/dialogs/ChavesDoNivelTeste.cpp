// O conjunto de chaves de um nível da árvore: repetidas recusadas em qualquer
// ordem, também depois de crescer; a vazia nunca entra.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dialogs/ChavesDoNivel.h"

TEST(ChavesDoNivel, RecusaRepetidasEmQualquerOrdemAtravesDoCrescimento) {
    struct Caso {
        size_t previstas;
        int distintas;
        int voltas;
    };
    for (const Caso c : {Caso{0, 5, 2}, Caso{0, 5000, 3}, Caso{5000, 5000, 2}, Caso{3, 40, 4}}) {
        std::vector<WideString> textos;
        for (int i = 0; i < c.distintas; ++i) {
            textos.push_back(u"ARQUIVO" + texto::DeUtf8(std::to_string(i * 7919 % 100003)));
        }
        TChavesDoNivel chaves(c.previstas);
        std::set<WideString> referencia;
        for (int v = 0; v < c.voltas; ++v) {
            // Cada volta percorre os textos numa ordem diferente.
            for (int k = 0; k < c.distintas; ++k) {
                const WideString& t =
                    textos[static_cast<size_t>((k * (v + 1) * 31 + v) % c.distintas)];
                EXPECT_EQ(chaves.Insere(t), referencia.insert(t).second) << texto::ParaUtf8(t);
            }
        }
        EXPECT_EQ(chaves.Quantas(), referencia.size());
    }
    TChavesDoNivel vazio;
    EXPECT_FALSE(vazio.Insere(WideStringView()));
    EXPECT_EQ(vazio.Quantas(), 0u);
}
