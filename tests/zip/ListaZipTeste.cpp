// A listagem guarda os textos de cada entrada em blocos: as vistas continuam
// certas depois de muitos blocos, de um nome maior que um bloco e de mover a lista.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "zip/ListaZip.h"

TEST(ListaZip, AsVistasValemDepoisDeMuitosBlocosEDeMoverALista) {
    std::vector<std::pair<WideString, WideString>> esperados;
    TListaZIPEntry lista;
    for (int i = 0; i < 30000; ++i) {
        const WideString n = texto::Decimal(i);
        WideString pasta = u"docs/setor" + n + u"/";
        WideString nome = u"relatorio-" + n + u".txt";
        if (i == 7000) {
            nome = WideString(70000, u'x');  // maior que um bloco inteiro
        }
        if (i % 1000 == 0) {
            pasta.clear();  // na raiz
        }
        lista.Acrescenta(pasta, nome).pUncompressedSize = i;
        std::replace(pasta.begin(), pasta.end(), u'/', u'\\');
        esperados.emplace_back(pasta, nome);
    }
    const TListaZIPEntry movida = std::move(lista);
    ASSERT_EQ(movida.size(), esperados.size());
    for (size_t i = 0; i < esperados.size(); ++i) {
        ASSERT_EQ(movida[i].pPath, esperados[i].first) << i;
        ASSERT_EQ(movida[i].pName, esperados[i].second) << i;
        ASSERT_EQ(movida[i].NomeCompleto(), esperados[i].first + esperados[i].second) << i;
        ASSERT_EQ(movida[i].pUncompressedSize, static_cast<int64_t>(i));
    }
}
