#include <gtest/gtest.h>

#include "EntradasDeTeste.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "foundation/Erros.h"

namespace {

TEntradaDeBackup Entrada(const char16_t* nome, int64_t tamanho = 1, TDateTime data = 0) {
    return EntradaDeTeste(nome, tamanho, 0, data);
}

TListaDeEntradas VolumeDeFita() {
    return {Entrada(u"C:\\dados\\a.txt", 10), Entrada(u"C:\\dados\\sub\\b.txt", 20),
            Entrada(u"C:\\dados\\sub2\\c.txt", 40), Entrada(u"C:\\dados\\sub\\fundo\\d.txt", 80),
            Entrada(u"C:\\dados\\", 0)};
}

TModeloArvoreDeArquivos Montada(TListaDeEntradas e, bool permitir = true) {
    TModeloArvoreDeArquivos m(std::move(e), TOrigemDasEntradas::Fita, false, u"\\\\srv\\vol.bkp", 5,
                              150, permitir);
    m.SetupGrid(true);
    return m;
}

// O nó filho com a legenda dada.
size_t Filho(const TModeloArvoreDeArquivos& m, size_t no, const WideString& caption) {
    const TNoArvore& n = m.No(no);
    for (const auto* lista : {&n.diretorios, &n.arquivos}) {
        for (size_t f : *lista) {
            if (m.No(f).caption == caption) {
                return f;
            }
        }
    }
    ADD_FAILURE() << "sem o filho";
    return 0;
}

size_t Linha(const TModeloArvoreDeArquivos& m, const WideString& nome) {
    for (size_t i = 0; i < m.Linhas().size(); ++i) {
        if (m.Linhas()[i].nome == nome) {
            return i;
        }
    }
    ADD_FAILURE() << "sem a linha";
    return 0;
}

// Abre C: e mostra C:\dados.
size_t MostraDados(TModeloArvoreDeArquivos& m) {
    const size_t c = m.No(m.Raiz()).diretorios[0];
    m.ExpandeNo(c);
    const size_t dados = Filho(m, c, u"dados");
    m.MostraPasta(dados);
    return dados;
}

std::vector<WideString> NomesDasLinhas(const TModeloArvoreDeArquivos& m) {
    std::vector<WideString> r;
    for (const auto& l : m.Linhas()) {
        r.emplace_back(l.nome);
    }
    return r;
}

TEST(ArvoreDeArquivos, NiveisMontadosUmAUm) {
    auto m = Montada(VolumeDeFita());
    EXPECT_EQ(m.No(m.Raiz()).caption, u"vol.bkp");
    ASSERT_EQ(m.No(m.Raiz()).diretorios.size(), 1u);
    const size_t c = m.No(m.Raiz()).diretorios[0];
    EXPECT_EQ(m.No(c).caption, u"C:");
    EXPECT_FALSE(m.No(c).pesquisado);
    const size_t nosAntes = m.NumeroDeNos();
    EXPECT_EQ(nosAntes, 2u);  // só o primeiro nível
    m.ExpandeNo(c);
    const size_t dados = Filho(m, c, u"dados");
    EXPECT_EQ(m.CaminhoDoNo(dados), u"C:\\dados");
    EXPECT_FALSE(m.No(dados).pesquisado);
    m.MostraPasta(dados);
    EXPECT_EQ(NomesDasLinhas(m), (std::vector<WideString>{u"sub", u"sub2", u"a.txt"}));
    EXPECT_EQ(m.Linhas()[0].icone, TIconeItem::Pasta);
    EXPECT_EQ(m.Linhas()[2].icone, TIconeItem::Arquivo);
    EXPECT_EQ(m.Texto(2, 2), u"10");
    EXPECT_EQ(m.Texto(2, 1), W("<data inválida>"));
}

TEST(ArvoreDeArquivos, PastaNaoAbertaMarcadaAchaPorVarredura) {
    auto m = Montada(VolumeDeFita());
    MostraDados(m);
    m.MarcaLinha(Linha(m, u"sub"), true);
    const auto r = m.Resultado();
    // b.txt e d.txt (mais fundo); nada de sub2.
    EXPECT_EQ(r.entradas, (std::vector<size_t>{1, 3}));
    EXPECT_EQ(r.tamanho, 100);
    EXPECT_FALSE(r.restaurarTodos);
    EXPECT_EQ(m.Estatisticas(), u"Arquivos selecionados: 2/5");
}

TEST(ArvoreDeArquivos, PastaEArquivoDentroDelaSaemUmaVez) {
    auto m = Montada(VolumeDeFita());
    const size_t dados = MostraDados(m);
    const size_t sub = Filho(m, dados, u"sub");
    m.MostraPasta(sub);
    m.MarcaLinha(Linha(m, u"b.txt"), true);
    m.MostraPasta(dados);
    m.MarcaLinha(Linha(m, u"sub"), true);
    EXPECT_EQ(m.Resultado().entradas, (std::vector<size_t>{1, 3}));
}

TEST(ArvoreDeArquivos, MarcasTriestado) {
    auto m = Montada(VolumeDeFita());
    const size_t dados = MostraDados(m);
    const size_t sub = Filho(m, dados, u"sub");
    m.MostraPasta(sub);
    m.MarcaLinha(Linha(m, u"b.txt"), true);
    m.MostraPasta(dados);
    EXPECT_EQ(m.Linhas()[Linha(m, u"sub")].marca, TEstadoMarca::Parcial);
    EXPECT_EQ(m.Linhas()[Linha(m, u"sub2")].marca, TEstadoMarca::Desmarcado);
    // Marcar a pasta: ela e tudo abaixo aparecem marcados.
    m.MarcaLinha(Linha(m, u"sub"), true);
    EXPECT_EQ(m.Linhas()[Linha(m, u"sub")].marca, TEstadoMarca::Marcado);
    m.MostraPasta(sub);
    for (const auto& l : m.Linhas()) {
        EXPECT_EQ(l.marca, TEstadoMarca::Marcado) << texto::ParaUtf8(l.nome);
    }
    // Desmarcar um item herdado deixa os irmãos marcados.
    m.MarcaLinha(Linha(m, u"b.txt"), false);
    EXPECT_EQ(m.Linhas()[Linha(m, u"b.txt")].marca, TEstadoMarca::Desmarcado);
    EXPECT_EQ(m.Linhas()[Linha(m, u"fundo")].marca, TEstadoMarca::Marcado);
    EXPECT_EQ(m.Resultado().entradas, (std::vector<size_t>{3}));
    m.MostraPasta(dados);
    EXPECT_EQ(m.Linhas()[Linha(m, u"sub")].marca, TEstadoMarca::Parcial);
    // Desmarcar a pasta parcial limpa o que há abaixo.
    m.MarcaLinha(Linha(m, u"sub"), false);
    EXPECT_EQ(m.Linhas()[Linha(m, u"sub")].marca, TEstadoMarca::Desmarcado);
    EXPECT_TRUE(m.Resultado().entradas.empty());
    EXPECT_FALSE(m.RestaurarHabilitado());
}

TEST(ArvoreDeArquivos, DesmarcarNoFundoDeUmaPastaMarcadaNaoAberta) {
    auto m = Montada(VolumeDeFita());
    const size_t c = m.No(m.Raiz()).diretorios[0];
    m.MostraPasta(m.Raiz());
    m.MarcaLinha(Linha(m, u"C:"), true);
    m.ExpandeNo(c);
    const size_t dados = Filho(m, c, u"dados");
    m.MostraPasta(dados);
    const size_t sub = Filho(m, dados, u"sub");
    m.MostraPasta(sub);
    m.MarcaLinha(Linha(m, u"fundo"), false);
    EXPECT_EQ(m.Resultado().entradas, (std::vector<size_t>{0, 1, 2}));
}

TEST(ArvoreDeArquivos, TodosContaEntradasComPastas) {
    auto m = Montada(VolumeDeFita());
    EXPECT_TRUE(m.Todos());
    EXPECT_EQ(m.Estatisticas(), u"Arquivos selecionados: 5/5");
    EXPECT_TRUE(m.RestaurarHabilitado());
    const auto r = m.Resultado();
    EXPECT_EQ(r.entradas, (std::vector<size_t>{0, 1, 2, 3}));  // sem a entrada da pasta
    EXPECT_EQ(r.tamanho, 150);
    EXPECT_TRUE(r.restaurarTodos);
    // Uma marca à mão desliga "Restaurar todos".
    m.MostraPasta(m.Raiz());
    m.MarcaLinha(0, true);
    EXPECT_FALSE(m.Todos());
}

TEST(ArvoreDeArquivos, SemPermissaoNaoMarcaNemRestaura) {
    auto m = Montada(VolumeDeFita(), false);
    EXPECT_FALSE(m.CaixasDeMarcacao());
    EXPECT_FALSE(m.Todos());
    m.MostraPasta(m.Raiz());
    m.MarcaLinha(0, true);
    EXPECT_FALSE(m.RestaurarHabilitado());
    EXPECT_EQ(m.Linhas()[0].marca, TEstadoMarca::Desmarcado);
}

TEST(ArvoreDeArquivos, NomesRepetidosJuntosEBarrasIniciais) {
    TListaDeEntradas e = {Entrada(u"\\\\srv\\A\\x.txt"), Entrada(u"/srv/a/X.TXT"),
                          Entrada(u"solto.txt")};
    auto m = Montada(e);
    m.MostraPasta(m.Raiz());
    EXPECT_EQ(NomesDasLinhas(m), (std::vector<WideString>{u"srv", u"solto.txt"}));
    const size_t srv = m.No(m.Raiz()).diretorios[0];
    m.MostraPasta(srv);
    EXPECT_EQ(NomesDasLinhas(m), (std::vector<WideString>{u"A"}));
    m.MarcaLinha(0, true);
    EXPECT_EQ(m.Resultado().entradas, (std::vector<size_t>{0, 1}));
}

TEST(ArvoreDeArquivos, Ordenacao) {
    TDateTime d1 = 0, d2 = 0;
    ASSERT_TRUE(CodificaDataHora(2020, 1, 1, 0, 0, 0, 0, d1));
    ASSERT_TRUE(CodificaDataHora(2021, 1, 1, 0, 0, 0, 0, d2));
    TListaDeEntradas e = {Entrada(u"p\\b.txt", 5, d2), Entrada(u"p\\Zeta\\z.txt"),
                          Entrada(u"p\\a.txt", 50, d1), Entrada(u"p\\alfa\\q.txt"),
                          Entrada(u"p\\c.txt", 7, 0)};
    auto m = Montada(e);
    const size_t p = m.No(m.Raiz()).diretorios[0];
    m.MostraPasta(p);
    EXPECT_EQ(m.MarcaDaColuna(0), TMarcaDeOrdem::Ascendente);
    EXPECT_EQ(NomesDasLinhas(m),
              (std::vector<WideString>{u"alfa", u"Zeta", u"a.txt", u"b.txt", u"c.txt"}));
    m.ClicaColuna(0);
    EXPECT_EQ(m.MarcaDaColuna(0), TMarcaDeOrdem::Descendente);
    EXPECT_EQ(NomesDasLinhas(m),
              (std::vector<WideString>{u"c.txt", u"b.txt", u"a.txt", u"Zeta", u"alfa"}));
    m.ClicaColuna(2);  // mantém o sentido: tamanhos decrescentes, arquivos primeiro
    EXPECT_EQ(m.MarcaDaColuna(0), TMarcaDeOrdem::Nenhuma);
    EXPECT_EQ(NomesDasLinhas(m),
              (std::vector<WideString>{u"a.txt", u"c.txt", u"b.txt", u"Zeta", u"alfa"}));
    m.ClicaColuna(1);
    m.ClicaColuna(1);  // crescente: pastas primeiro; a data inválida antes de todas
    EXPECT_EQ(NomesDasLinhas(m),
              (std::vector<WideString>{u"alfa", u"Zeta", u"c.txt", u"a.txt", u"b.txt"}));
}

TEST(ArvoreDeArquivos, DuploCliqueNumaPasta) {
    auto m = Montada(VolumeDeFita());
    m.MostraPasta(m.Raiz());
    const auto no = m.DuploClique(0);
    ASSERT_TRUE(no.has_value());
    EXPECT_EQ(m.PastaMostrada(), no);
    EXPECT_EQ(NomesDasLinhas(m), (std::vector<WideString>{u"dados"}));
    EXPECT_FALSE(m.DuploClique(99).has_value());
}

TEST(ArvoreDeArquivos, Busca) {
    auto m = Montada(VolumeDeFita());
    EXPECT_EQ(m.Localiza(u"SUB"), (std::vector<size_t>{1, 2, 3}));
    EXPECT_TRUE(m.Localiza(u"").empty());
    EXPECT_EQ(TModeloArvoreDeArquivos::PerguntaDeLocalizar(m.Entrada(1).NomeCompleto()),
              u"C:\\dados\\sub\\b.txt. Deseja Continuar?");
}

TEST(ArvoreDeArquivos, CancelarAMontagem) {
    TModeloArvoreDeArquivos m(VolumeDeFita(), TOrigemDasEntradas::Fita, false, u"t", 5, 150, true);
    int chamadas = 0;
    EXPECT_THROW(m.SetupGrid(true, [&](int64_t, int64_t) { return ++chamadas < 2; }), EUserCancel);
    EXPECT_FALSE(m.Montada());
}

TEST(ArvoreDeArquivos, ZipComColunasETotal) {
    TListaDeEntradas e = {Entrada(u"a\\x.txt", 100), Entrada(u"a\\y.txt", 50)};
    e[0].tamanhoComprimido = 40;
    TModeloArvoreDeArquivos m(e, TOrigemDasEntradas::Zip, false, u"C:\\b\\backup.zip", 2, 150,
                              true);
    m.SetupGrid(true);
    EXPECT_EQ(m.Colunas().size(), 5u);
    m.MostraPasta(m.No(m.Raiz()).diretorios[0]);
    EXPECT_EQ(m.Texto(0, 3), u"60%");
    EXPECT_EQ(m.Texto(0, 4), u"40");
    const auto r = m.Resultado();
    EXPECT_EQ(r.nomes, (std::vector<WideString>{u"a\\x.txt", u"a\\y.txt"}));
    EXPECT_EQ(r.tamanho, 150);
}

TEST(ListaDeIcones, UmaBuscaPorExtensao) {
    std::vector<WideString> pedidos;
    TListaDeIcones icones(4, [&](const WideString& nome) {
        pedidos.push_back(nome);
        return 3 + static_cast<int>(pedidos.size());
    });
    EXPECT_EQ(icones.ImageIndex(u"C:\\a\\um.txt"), 4);
    EXPECT_EQ(icones.ImageIndex(u"dois.TXT"), 4);
    EXPECT_EQ(icones.ImageIndex(u"semextensao"), 5);
    EXPECT_EQ(pedidos, (std::vector<WideString>{u"foo.TXT", u"foo."}));
    icones.Clear();
    icones.ImageIndex(u"x.txt");
    EXPECT_EQ(pedidos.size(), 3u);
}

}  // namespace

namespace {

// As linhas apontam para as legendas dos nós: quando os nós mudam de lugar (uma
// pasta aberta depois cria mais nós do que havia lugar), as linhas seguem certas.
TEST(ArvoreDeArquivos, LinhasSeguemOsNosQuandoEstesMudamDeLugar) {
    TListaDeEntradas e = {Entrada(u"x\\a.txt"), Entrada(u"x\\b.txt"), Entrada(u"x\\c.txt")};
    // Uma entrada com 40 níveis: um nó por nível, muito mais que duas vezes as entradas.
    WideString fundo = u"y";
    for (int i = 0; i < 40; ++i) {
        fundo += u"\\n" + texto::Decimal(i);
    }
    e.push_back(Entrada((fundo + u"\\f.txt").c_str()));
    TModeloArvoreDeArquivos m(e, TOrigemDasEntradas::Fita, false, u"v", 4, 4, true);
    m.SetupGrid(true);
    const size_t x = m.No(m.Raiz()).diretorios[0];
    m.MostraPasta(x);
    ASSERT_EQ(NomesDasLinhas(m), (std::vector<WideString>{u"a.txt", u"b.txt", u"c.txt"}));
    // Abre o caminho fundo inteiro: 40 nós novos.
    size_t no = m.No(m.Raiz()).diretorios[1];
    while (true) {
        m.ExpandeNo(no);
        if (m.No(no).diretorios.empty()) {
            break;
        }
        no = m.No(no).diretorios[0];
    }
    EXPECT_GT(m.NumeroDeNos(), 2 * e.size() + 16);
    EXPECT_EQ(NomesDasLinhas(m), (std::vector<WideString>{u"a.txt", u"b.txt", u"c.txt"}));
    EXPECT_EQ(m.Texto(1, 0), u"b.txt");
}

}  // namespace
