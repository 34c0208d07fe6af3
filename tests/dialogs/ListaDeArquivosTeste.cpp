#include <gtest/gtest.h>

#include "EntradasDeTeste.h"
#include "dialogs/ModeloListaDeArquivos.h"

namespace {

TEntradaDeBackup Entrada(const char16_t* nome, int64_t tamanho, int64_t comprimido = 0) {
    return EntradaDeTeste(nome, tamanho, comprimido, 0);
}

TListaDeEntradas DiretorioDeFita() {
    return {Entrada(u"C:\\dados\\", 0), Entrada(u"C:\\dados\\Relatorio.txt", 10),
            Entrada(u"C:\\dados\\sub\\", 0), Entrada(u"C:\\dados\\sub\\b.doc", 20),
            Entrada(u"C:\\dados\\relatorio2.txt", 30)};
}

TEST(ListaDeArquivos, AberturaComTodos) {
    TModeloListaDeArquivos m(DiretorioDeFita(), TOrigemDasEntradas::Fita, true);
    EXPECT_TRUE(m.Todos());
    EXPECT_TRUE(m.Selecao().empty());
    EXPECT_TRUE(m.RestaurarHabilitado());
    EXPECT_EQ(m.Estatisticas(), u"Selecionados: 0/3");
    EXPECT_EQ(m.Colunas().size(), 4u);
}

TEST(ListaDeArquivos, FitaMostraSoArquivos) {
    TModeloListaDeArquivos m(DiretorioDeFita(), TOrigemDasEntradas::Fita, false);
    ASSERT_EQ(m.Linhas().size(), 3u);
    EXPECT_EQ(m.Linhas()[1].nome, u"b.doc");
    EXPECT_EQ(m.Linhas()[1].local, u"C:\\dados\\sub\\");
    EXPECT_EQ(m.Linhas()[1].tamanho, u"20");
    EXPECT_EQ(m.Linhas()[1].modificado, W("<inválida>"));
    m.DefineSelecao({1});
    EXPECT_FALSE(m.Todos());
    const auto r = m.Resultado();
    ASSERT_EQ(r.entradas.size(), 1u);
    EXPECT_EQ(r.entradas[0], 3u);  // a entrada do segundo arquivo, não a segunda entrada
    EXPECT_EQ(r.tamanho, 20);
    EXPECT_FALSE(r.restaurarTodos);
}

TEST(ListaDeArquivos, TodosOuTodasAsLinhas) {
    TModeloListaDeArquivos todos(DiretorioDeFita(), TOrigemDasEntradas::Fita, false);
    TModeloListaDeArquivos aMao(DiretorioDeFita(), TOrigemDasEntradas::Fita, false);
    aMao.DefineSelecao({0, 1, 2});
    for (auto* m : {&todos, &aMao}) {
        const auto r = m->Resultado();
        EXPECT_EQ(r.entradas, (std::vector<size_t>{1, 3, 4}));
        EXPECT_EQ(r.tamanho, 60);
        EXPECT_TRUE(r.restaurarTodos);
    }
    EXPECT_EQ(aMao.Estatisticas(), u"Selecionados: 3/3");
}

TEST(ListaDeArquivos, SemSelecaoESemTodosNaoRestaura) {
    TModeloListaDeArquivos m(DiretorioDeFita(), TOrigemDasEntradas::Fita, false);
    m.DefineSelecao({});
    EXPECT_FALSE(m.RestaurarHabilitado());
    m.MarcaTodos(true);
    EXPECT_TRUE(m.RestaurarHabilitado());
}

TEST(ListaDeArquivos, ZipComTaxaEComprimido) {
    TListaDeEntradas e = {Entrada(u"pasta\\vazio.txt", 0, 0),
                          Entrada(u"pasta\\cresceu.bin", 10, 12),
                          Entrada(u"pasta\\texto.txt", 100, 25)};
    TModeloListaDeArquivos m(e, TOrigemDasEntradas::Zip, false);
    ASSERT_EQ(m.Colunas().size(), 6u);
    EXPECT_EQ(m.Colunas()[4].titulo, u"Taxa");
    EXPECT_EQ(m.Linhas()[0].taxa, u"0%");
    EXPECT_EQ(m.Linhas()[1].taxa, u"0%");
    EXPECT_EQ(m.Linhas()[2].taxa, u"75%");
    EXPECT_EQ(m.Linhas()[2].comprimido, u"25");
    m.DefineSelecao({2});
    const auto r = m.Resultado();
    EXPECT_EQ(r.nomes, (std::vector<WideString>{u"pasta\\texto.txt"}));
    EXPECT_EQ(r.tamanho, 100);
}

TEST(ListaDeArquivos, BuscaSemDistinguirMaiusculasEAdiante) {
    TModeloListaDeArquivos m(DiretorioDeFita(), TOrigemDasEntradas::Fita, false);
    m.TextoDeBuscaMudou();
    EXPECT_EQ(m.BotaoPadrao(), TBotaoPadrao::Localizar);
    auto a = m.Localiza(u"RELATORIO");
    EXPECT_EQ(a.linha, 0u);
    EXPECT_FALSE(m.Todos());
    auto b = m.Localiza(u"RELATORIO");
    EXPECT_EQ(b.linha, 2u);
    auto c = m.Localiza(u"RELATORIO");  // na última: volta à primeira linha
    EXPECT_EQ(c.linha, 0u);
    m.DefineSelecao({1});
    auto d = m.Localiza(u"b.doc");  // começa depois da selecionada e não volta
    EXPECT_FALSE(d.linha.has_value());
    EXPECT_EQ(d.mensagem, u"Nenhum arquivo encontrado.");
}

}  // namespace
