// ENTRADAs e --excluir nos dois modelos de seleção: o que o motor recebe para
// restaurar (Resultado), com pastas inteiras, pedaços de pastas e exclusões.
#include <gtest/gtest.h>

#include "cli/SelecaoCli.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloListaDeArquivos.h"

namespace {

// The entries both models are tested with. A name ending in a backslash is a folder line: "vazia\"
// is a folder with no files, while "fotos" has no line of its own and exists only through its
// files. The expected lists in kCasos follow this order, since vectors are compared in order.
TListaDeEntradas Entradas() {
    TListaDeEntradas r;
    for (const char16_t* n : {u"docs\\", u"docs\\a.txt", u"docs\\b.tmp", u"docs\\sub\\c.txt",
                              u"docs\\sub\\d.txt", u"docs\\sub\\fundo\\e.txt", u"fotos\\f.jpg",
                              u"fotos\\tmp\\g.jpg", u"vazia\\", u"h.txt"}) {
        r.push_back(EntradaDoNome(n));
    }
    return r;
}

// Os arquivos escolhidos (a lista de um ZIP traz também as linhas das pastas).
std::vector<std::string> Nomes(const TSelecaoDeArquivos& s) {
    std::vector<std::string> r;
    for (const auto& n : s.nomes) {
        // back() needs a name that isn't empty. Leaving the folder lines out lets one expected
        // list serve both models.
        if (n.back() != u'\\') {
            r.push_back(texto::ParaUtf8(n));
        }
    }
    return r;
}

struct Caso {
    std::vector<std::string> entradas, exclusoes;
    // When erro is filled in, this list isn't looked at, so an empty one means "all" only in a
    // case that succeeds.
    std::vector<std::string> restaurados;  // vazio: "restaurar todos"
    std::string erro;
};

// The patterns pin down how far a wildcard reaches: "*.txt" gives only h.txt because * stays
// within one folder level, while "**\*.txt" goes to any depth and takes in the root as well. Names
// match whatever their case and with either slash.
const Caso kCasos[] = {
    {{"docs\\sub\\"}, {}, {"docs\\sub\\c.txt", "docs\\sub\\d.txt", "docs\\sub\\fundo\\e.txt"}, ""},
    {{"DOCS/SUB/C.TXT", "h.txt"}, {}, {"docs\\sub\\c.txt", "h.txt"}, ""},
    {{"*.txt"}, {}, {"h.txt"}, ""},
    {{"docs\\*.t*"}, {}, {"docs\\a.txt", "docs\\b.tmp"}, ""},
    {{"**\\*.txt"},
     {},
     {"docs\\a.txt", "docs\\sub\\c.txt", "docs\\sub\\d.txt", "docs\\sub\\fundo\\e.txt", "h.txt"},
     ""},
    // Só exclusões: tudo menos elas.
    {{},
     {"**\\*.tmp", "**\\tmp\\", "docs\\sub\\d.txt"},
     {"docs\\a.txt", "docs\\sub\\c.txt", "docs\\sub\\fundo\\e.txt", "fotos\\f.jpg", "h.txt"},
     ""},
    // Uma pasta menos uma pasta abaixo dela.
    {{"docs\\"},
     {"docs\\sub\\fundo\\"},
     {"docs\\a.txt", "docs\\b.tmp", "docs\\sub\\c.txt", "docs\\sub\\d.txt"},
     ""},
    // Uma exclusão que não tira nada: tudo.
    {{}, {"*.doc"}, {}, ""},
    {{"*.doc"}, {}, {}, "entrada não encontrada no backup: \"*.doc\""},
    {{"h.txt", "nada\\"}, {}, {}, "entrada não encontrada no backup: \"nada\\\""},
    {{"docs\\"}, {"**"}, {}, "nenhum arquivo a restaurar: --excluir deixou todos de fora"},
    {{"vazia\\"}, {}, {}, "nenhum arquivo a restaurar nas entradas dadas"},
};

void Confere(const Caso& c, const std::string& erro, const TSelecaoDeArquivos& r) {
    EXPECT_EQ(erro, c.erro);
    if (!c.erro.empty()) {
        return;
    }
    // An empty list in the case demands the restaurarTodos flag, and a filled one demands that it
    // be off, so naming all files one by one isn't accepted in its place.
    EXPECT_EQ(r.restaurarTodos, c.restaurados.empty());
    if (!c.restaurados.empty()) {
        EXPECT_EQ(Nomes(r), c.restaurados);
    }
}

std::string Trace(const Caso& c) {
    std::string t;
    for (const auto& e : c.entradas) {
        t += e + " ";
    }
    for (const auto& e : c.exclusoes) {
        t += "--excluir " + e + " ";
    }
    return t;
}

TEST(SelecaoCli, Arvore) {
    for (const auto& c : kCasos) {
        SCOPED_TRACE(Trace(c));
        // A new model for each case, so marks made by one can't reach the next.
        TModeloArvoreDeArquivos m(Entradas(), TOrigemDasEntradas::Zip, false, u"b.zip", 8, 0, true);
        m.SetupGrid(false);
        const std::string erro = MarcaEntradas(m, c.entradas, c.exclusoes);
        Confere(c, erro, m.Resultado());
    }
}

TEST(SelecaoCli, Lista) {
    for (const auto& c : kCasos) {
        SCOPED_TRACE(Trace(c));
        TModeloListaDeArquivos m(Entradas(), TOrigemDasEntradas::Zip, false);
        const std::string erro = MarcaEntradas(m, c.entradas, c.exclusoes);
        Confere(c, erro, m.Resultado());
    }
}

}  // namespace
