#include <gtest/gtest.h>

#include "dialogs/ModeloListaDeVolumes.h"

namespace {

TDateTime Data(int a, int m, int d, int h = 0, int min = 0) {
    TDateTime r = 0;
    EXPECT_TRUE(CodificaDataHora(a, m, d, h, min, 0, 0, r));
    return r;
}

std::vector<TVolumeParaLista> TresVolumes() {
    return {
        {u"beta", false, 1, Data(2024, 1, 2, 10, 30), 20, 5000},
        {u"Alfa", true, 2, Data(2023, 5, 6), 3, 1023},
        {u"gama", false, 1, Data(2025, 7, 8, 23, 59), 100, 2048},
    };
}

std::vector<WideString> Nomes(const TModeloListaDeVolumes& m) {
    std::vector<WideString> r;
    for (const auto& l : m.Linhas()) {
        r.push_back(l.nome);
    }
    return r;
}

TEST(ListaDeVolumes, LinhasNaOrdemDaFita) {
    TModeloListaDeVolumes m(TresVolumes(), true, false, u"", true);
    ASSERT_EQ(m.Linhas().size(), 3u);
    EXPECT_EQ(m.Linhas()[0].nome, u"beta");
    EXPECT_EQ(m.Linhas()[0].criacao, u"02/01/2024 10:30");
    EXPECT_EQ(m.Linhas()[0].arquivos, u"20");
    EXPECT_EQ(m.Linhas()[0].totalKB, u"4");
    EXPECT_EQ(m.Linhas()[1].nome, u"[particionado - fita #2] Alfa");
    EXPECT_EQ(m.Linhas()[1].criacao, u"06/05/2023 00:00");
    EXPECT_EQ(m.Linhas()[1].totalKB, u"0");  // 1023 bytes
    EXPECT_EQ(m.Caption(), u"Selecionar volume de backup");
    EXPECT_FALSE(m.RestaurarHabilitado());
}

TEST(ListaDeVolumes, RotuloDaFitaNaLegenda) {
    TModeloListaDeVolumes m({}, false, false, u"FITA01", true);
    EXPECT_EQ(m.Caption(), W("Selecionar volume de backup - Rótulo: FITA01"));
    EXPECT_TRUE(m.Linhas().empty());
    EXPECT_FALSE(m.RestaurarHabilitado());
    EXPECT_EQ(m.BVSelecionado(), 0);
}

TEST(ListaDeVolumes, DataInvalida) {
    TModeloListaDeVolumes m({{u"x", false, 1, 0, 1, 1}}, false, false, u"", true);
    EXPECT_EQ(m.Linhas()[0].criacao, W("<inválida>"));
}

TEST(ListaDeVolumes, OrdenacaoPorColuna) {
    struct Caso {
        std::vector<int> cliques;
        std::vector<const char16_t*> esperado;
    } casos[] = {
        {{}, {u"beta", u"[particionado - fita #2] Alfa", u"gama"}},
        // A legenda inteira conta: "[" vem depois das letras.
        {{0}, {u"beta", u"gama", u"[particionado - fita #2] Alfa"}},
        {{0, 0}, {u"[particionado - fita #2] Alfa", u"gama", u"beta"}},
        {{1}, {u"[particionado - fita #2] Alfa", u"beta", u"gama"}},
        {{2}, {u"[particionado - fita #2] Alfa", u"beta", u"gama"}},
        {{2, 2}, {u"gama", u"beta", u"[particionado - fita #2] Alfa"}},
        {{3}, {u"[particionado - fita #2] Alfa", u"gama", u"beta"}},
        // Outra coluna volta a começar crescente.
        {{2, 2, 3}, {u"[particionado - fita #2] Alfa", u"gama", u"beta"}},
    };
    for (const auto& c : casos) {
        TModeloListaDeVolumes m(TresVolumes(), false, false, u"", true);
        for (int k : c.cliques) {
            m.ClicaColuna(k);
        }
        std::vector<WideString> esperado(c.esperado.begin(), c.esperado.end());
        EXPECT_EQ(Nomes(m), esperado) << c.cliques.size();
    }
}

TEST(ListaDeVolumes, SelecaoDevolvePosicaoNaListaDeCabecalhos) {
    TModeloListaDeVolumes m(TresVolumes(), false, false, u"", true);
    m.ClicaColuna(0);  // beta, gama, Alfa
    m.Seleciona(1);    // gama: terceiro cabeçalho
    EXPECT_TRUE(m.RestaurarHabilitado());
    EXPECT_EQ(m.BVSelecionado(), 3);
    m.ClicaColuna(0);                     // a seleção acompanha o volume
    EXPECT_EQ(m.LinhaSelecionada(), 1u);  // Alfa, gama, beta
    EXPECT_EQ(m.BVSelecionado(), 3);
    std::optional<size_t> linha = 0;
    EXPECT_EQ(m.BVProximoSelecionado(linha), 0);
    EXPECT_FALSE(linha.has_value());
    m.Seleciona(std::nullopt);
    EXPECT_FALSE(m.RestaurarHabilitado());
}

TEST(ListaDeVolumes, Opcoes) {
    struct Caso {
        bool backupBD, permitir;
        bool todosVisivel, todosHabilitado, selecionarHabilitado, restaurarTodos;
    } casos[] = {
        {false, true, true, true, true, false},
        {true, true, true, false, false, true},
        {false, false, false, true, true, false},
        {true, false, false, false, false, false},
    };
    for (const auto& c : casos) {
        TModeloListaDeVolumes m(TresVolumes(), false, c.backupBD, u"", c.permitir);
        EXPECT_EQ(m.Todos().visivel, c.todosVisivel);
        EXPECT_EQ(m.Selecionar().visivel, c.todosVisivel);
        EXPECT_EQ(m.Todos().habilitado, c.todosHabilitado);
        EXPECT_EQ(m.Selecionar().habilitado, c.selecionarHabilitado);
        EXPECT_EQ(m.RestaurarTodos(), c.restaurarTodos) << c.backupBD << c.permitir;
    }
}

TEST(ListaDeVolumes, ClicarNasOpcoes) {
    TModeloListaDeVolumes m(TresVolumes(), false, false, u"", true);
    m.MarcaTodos();
    EXPECT_TRUE(m.RestaurarTodos());
    EXPECT_FALSE(m.Selecionar().marcado);
    m.MarcaSelecionar();
    EXPECT_FALSE(m.RestaurarTodos());
    TModeloListaDeVolumes bd(TresVolumes(), false, true, u"", true);
    bd.MarcaSelecionar();  // desabilitado: nada muda
    EXPECT_TRUE(bd.RestaurarTodos());
}

TEST(ListaDeVolumes, EstadoDoSistemaNaoPergunta) {
    EXPECT_TRUE(RestauraSemPerguntarNasFalhas(3));
    EXPECT_TRUE(RestauraSemPerguntarNasFalhas(25));
    EXPECT_FALSE(RestauraSemPerguntarNasFalhas(0));
    EXPECT_FALSE(RestauraSemPerguntarNasFalhas(15));
}

}  // namespace

namespace {

// A janela abre com a primeira linha escolhida; uma escolha anterior (a lista
// volta depois de cada volume) fica; sem linhas, nada.
TEST(ListaDeVolumes, SelecionaAoAbrir) {
    TModeloListaDeVolumes m(TresVolumes(), false, false, u"", true);
    m.SelecionaAoAbrir();
    EXPECT_EQ(m.LinhaSelecionada(), 0u);
    EXPECT_TRUE(m.RestaurarHabilitado());
    EXPECT_EQ(m.BVSelecionado(), 1);
    m.Seleciona(2);
    m.SelecionaAoAbrir();
    EXPECT_EQ(m.LinhaSelecionada(), 2u);
    TModeloListaDeVolumes vazio({}, false, false, u"", true);
    vazio.SelecionaAoAbrir();
    EXPECT_EQ(vazio.LinhaSelecionada(), std::nullopt);
    EXPECT_FALSE(vazio.RestaurarHabilitado());
}

}  // namespace
