// Os padrões de ENTRADA e --excluir: curingas numa parte, "**" pelas pastas,
// nomes sem caixa, "/" igual a "\", e o que uma pasta abrange.
#include <gtest/gtest.h>

#include "JsonLido.h"
#include "cli/PadraoDeEntrada.h"

namespace {

TEST(PadraoDeEntrada, CasaComONomeEOTipo) {
    const struct {
        const char* padrao;
        const char16_t* nome;
        bool pasta;
        bool casa;
    } casos[] = {
        // Nomes exatos: sem caixa, "/" vale "\", barras do começo não contam.
        {"docs\\a.txt", u"docs\\a.txt", false, true},
        {"DOCS/A.TXT", u"docs\\a.txt", false, true},
        {"/docs/a.txt", u"docs\\a.txt", false, true},
        {"Relatório.txt", u"RELATÓRIO.TXT", false, true},
        {"a.txt", u"docs\\a.txt", false, false},  // o nome exato é do topo
        {"docs\\a.txt", u"docs\\a.txt", true, false},
        {"docs\\", u"docs", true, true},
        {"docs\\", u"docs", false, false},
        // * e ? numa parte só.
        {"*.txt", u"a.txt", false, true},
        {"*.txt", u"A.TXT", false, true},
        {"*.txt", u"docs\\a.txt", false, false},
        {"*\\*.txt", u"docs\\a.txt", false, true},
        {"docs\\*", u"docs\\sub\\a.txt", false, false},
        {"d?cs\\a.txt", u"docs\\a.txt", false, true},
        {"a?.txt", u"ab.txt", false, true},
        {"*.txt", u"a.txt.bak", false, false},
        {"*.*", u"LEIAME", false, true},  // como as buscas do Windows
        // "**": qualquer número de pastas; no fim, ao menos um nível.
        {"**\\*.txt", u"a.txt", false, true},
        {"**\\*.txt", u"x\\y\\z\\a.txt", false, true},
        {"docs\\**\\a.txt", u"docs\\a.txt", false, true},
        {"docs\\**\\a.txt", u"docs\\x\\y\\a.txt", false, true},
        {"docs\\**\\a.txt", u"outra\\x\\a.txt", false, false},
        {"docs\\**", u"docs\\x\\a.txt", false, true},
        {"docs\\**", u"docs", false, false},
        {"**\\tmp\\", u"a\\b\\tmp", true, true},
        {"**\\tmp\\", u"tmp", true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.padrao) + " ~ " + texto::ParaUtf8(c.nome));
        EXPECT_EQ(TPadraoDeEntrada(c.padrao).Casa(c.nome, c.pasta), c.casa);
    }
}

TEST(PadraoDeEntrada, PastaAbrangeOQueHaAbaixo) {
    const struct {
        const char* padrao;
        const char16_t* nome;
        bool pasta;
        bool abrange;
    } casos[] = {
        {"docs\\", u"docs\\a.txt", false, true},
        {"docs\\", u"docs\\sub\\b.txt", false, true},
        {"docs\\", u"docs\\sub", true, true},
        {"docs\\", u"docsx\\a.txt", false, false},
        {"d*\\", u"docs\\sub\\b.txt", false, true},
        {"**\\sub\\", u"docs\\sub\\b.txt", false, true},
        {"**\\sub\\", u"docs\\subsub\\b.txt", false, false},
        // Um padrão de arquivos não abrange o que está abaixo de uma pasta igual.
        {"docs", u"docs\\a.txt", false, false},
        {"*.txt", u"x.txt\\a", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.padrao) + " ~ " + texto::ParaUtf8(c.nome));
        EXPECT_EQ(TPadraoDeEntrada(c.padrao).Abrange(c.nome, c.pasta), c.abrange);
    }
}

// O leitor dos documentos --json dos testes: recusa o que não é um documento só.
TEST(JsonLido, LeOQueOProgramaEscreveERecusaOMalformado) {
    const auto v = LeJson("{\"a\":1,\"b\":\"x\\\\y\\u00e7\",\"c\":[true,false,null],\"d\":{}}\n");
    EXPECT_EQ(v["a"].Inteiro(), 1);
    EXPECT_EQ(v["b"].texto, "x\\y\xC3\xA7");
    ASSERT_EQ(v["c"].lista.size(), 3u);
    EXPECT_TRUE(v["c"].lista[0].logico);
    EXPECT_FALSE(v["c"].lista[1].logico);
    EXPECT_THROW(v["z"], std::runtime_error);
    for (const char* ruim : {"", "{", "{\"a\":1}{}", "{\"a\":1,}", "{\"a\":1,\"a\":2}", "[1 2]",
                             "\"sem fim", "{\"a\":01x}"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(LeJson(ruim), std::runtime_error);
    }
}

}  // namespace
