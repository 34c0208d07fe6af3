// Ordem dos arquivos a restaurar: primeiro a fita do drive, depois as outras.
#include <gtest/gtest.h>

#include "tape/format/ArquivoARestaurar.h"

namespace {

class FormatoArquivoARestaurar : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }
};

TEST_F(FormatoArquivoARestaurar, OrdenaAFitaDoDriveEDepoisAsOutrasEmOrdem) {
    TListaDeArquivosARestaurar lista;
    const std::pair<uint16_t, int64_t> itens[] = {{1, 9}, {3, 50}, {2, 0}, {3, 4}};
    for (const auto& [fita, bloco] : itens) {
        lista.push_back(std::make_unique<TRestoreTapeFileInfo>(u"f", fita, bloco, 0));
    }
    CurrentTapeNumber = 3;
    OrdenaArquivosARestaurar(lista);
    const std::pair<uint16_t, int64_t> esperado[] = {{3, 4}, {3, 50}, {1, 9}, {2, 0}};
    ASSERT_EQ(lista.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lista[i]->pTapeNumber, esperado[i].first) << i;
        EXPECT_EQ(lista[i]->pBlockOffset, esperado[i].second) << i;
    }
}

TEST_F(FormatoArquivoARestaurar, Comparacao) {
    struct Caso {
        uint16_t fitaNoDrive;
        uint16_t fitaA;
        int64_t blocoA;
        uint16_t fitaB;
        int64_t blocoB;
        int sinal;
    };
    const Caso casos[] = {
        {2, 2, 900, 1, 0, -1},  // a na fita do drive, b não
        {2, 1, 0, 2, 900, 1},   // b na fita do drive
        {2, 2, 5, 2, 7, -1},    // ambas no drive: pelo bloco
        {2, 2, 7, 2, 7, 0},     // mesmo bloco: iguais
        {2, 3, 0, 1, 99, 1},    // fora do drive: fita menor primeiro
        {2, 4, 10, 4, 3, 1},    // mesma fita fora do drive: pelo bloco
        {0, 1, 5, 1, 5, 0},
    };
    for (const auto& c : casos) {
        CurrentTapeNumber = c.fitaNoDrive;
        const TRestoreTapeFileInfo a(u"a", c.fitaA, c.blocoA, 1), b(u"b", c.fitaB, c.blocoB, 1);
        const int r = CompareRestoreTapeFileInfo(a, b);
        EXPECT_EQ((r > 0) - (r < 0), c.sinal) << c.fitaNoDrive << " " << c.fitaA << "/" << c.blocoA
                                              << " " << c.fitaB << "/" << c.blocoB;
    }
}

TEST_F(FormatoArquivoARestaurar, FitaCorrenteVoltaAoInicioComOReinicio) {
    CurrentTapeNumber = 7;
    estado::ReiniciaTudo();
    EXPECT_EQ(CurrentTapeNumber.Le(), 0);
}

TEST_F(FormatoArquivoARestaurar, ItemNovoGuardaOsCampos) {
    const TRestoreTapeFileInfo i(u"C:\\a.txt", 2, 99, 1234);
    EXPECT_EQ(i.pFileName, u"C:\\a.txt");
    EXPECT_EQ(i.pTapeNumber, 2);
    EXPECT_EQ(i.pBlockOffset, 99);
    EXPECT_EQ(i.pFileSize, 1234);
}

}  // namespace
