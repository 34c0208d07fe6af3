// Busca de diretório e curingas com a semântica do Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "PastaTemporaria.h"
#include "SobOWine.h"
#include "platform/Arquivos.h"

using namespace plataforma;
namespace fs = std::filesystem;

namespace {

TEST(ArquivosMascara, CuringasComoNoWindows) {
    struct Caso {
        const char16_t* nome;
        const char16_t* mascara;
        bool casa;
    };
    const Caso casos[] = {
        {u"a.txt", u"*.*", true},
        {u"semponto", u"*.*", true},
        {u".", u"*.*", true},
        {u"semponto", u"*", true},
        {u"A.TXT", u"*.txt", true},
        {u"a.b.txt", u"*.txt", true},
        {u"a.txt.bak", u"*.txt", false},
        {u"a", u"a.*", true},
        {u"a.b", u"a.*", true},
        {u"ab", u"a.*", false},
        {u"abc", u"*.", true},
        {u"abc.d", u"*.", false},
        {u"abc", u"a?c", true},
        {u"abbc", u"a?c", false},
        {u"a", u"a??", true},
        {u"ab", u"a??", true},
        {u"abcd", u"a??", false},
        {u"a.txt", u"a?.txt", true},
        {u"ab.txt", u"a?.txt", true},
        {u"abc.txt", u"a?.txt", false},
        {u"Relatório.doc", u"relat*", true},
        {u"xyz", u"x*z*", true},
        {u"nome", u"NOME", true},
        {u"nome", u"nomes", false},
        {u"", u"*", true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(NomeCombinaComMascara(c.nome, c.mascara), c.casa)
            << texto::ParaUtf8(c.nome) << " ~ " << texto::ParaUtf8(c.mascara);
    }
}

std::vector<std::string> Nomes(const WideString& padrao, uint32_t& primeiro) {
    std::vector<std::string> r;
    Busca b;
    DadosDeBusca d;
    primeiro = b.Inicia(padrao, d);
    if (primeiro != 0) {
        return r;
    }
    do {
        r.push_back(texto::ParaUtf8(d.nome));
    } while (b.Proximo(d) == 0);
    return r;
}

TEST(ArquivosBusca, PadroesSobreUmaPastaReal) {
    PastaDeTeste pasta;
    for (const char* n : {"b", "a.txt", "C.TXT", "x.y.z"}) {
        GravaArquivoInteiro(pasta / n, "1234");
    }
    fs::create_directory(pasta / "sub");
    using V = std::vector<std::string>;
    struct Caso {
        const char* padrao;
        uint32_t codigo;
        V nomes;
    };
    const Caso casos[] = {
        {"\\*.*", 0, V{".", "..", "a.txt", "b", "C.TXT", "sub", "x.y.z"}},
        {"\\*", 0, V{".", "..", "a.txt", "b", "C.TXT", "sub", "x.y.z"}},
        {"\\*.txt", 0, V{"a.txt", "C.TXT"}},
        {"\\b", 0, V{"b"}},
        {"\\sub", 0, V{"sub"}},
        {"\\falta", 2, V{}},
        {"\\*.nada", 2, V{}},
        {"\\nao\\*.*", 3, V{}},
        {"\\nao\\x", 3, V{}},
    };
    for (const auto& c : casos) {
        uint32_t codigo = 99;
        EXPECT_EQ(Nomes(pasta.Programa() + W(c.padrao), codigo), c.nomes) << c.padrao;
        EXPECT_EQ(codigo, c.codigo) << c.padrao;
    }
}

TEST(ArquivosBusca, InterrogacaoNaoCasaComOPonto) {
    if (SobOWine()) {
        GTEST_SKIP() << kWineSemCuringasDos;
    }
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "b", "1");
    GravaArquivoInteiro(pasta / "cd", "1");
    uint32_t codigo = 99;
    // "?" some diante do fim do nome, mas não casa com o ponto de ".".
    EXPECT_EQ(Nomes(pasta.Programa() + u"\\?", codigo), std::vector<std::string>{"b"});
    EXPECT_EQ(codigo, 0u);
}

TEST(ArquivosBusca, DadosDeCadaItemEFimComDezoito) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "f", "12345");
    fs::create_directory(pasta / "sub");
    Busca b;
    DadosDeBusca d;
    ASSERT_EQ(b.Inicia(pasta.Programa() + u"\\f", d), 0u);
    EXPECT_EQ(d.nome, u"f");
    EXPECT_EQ(d.tamanho, 5u);
    EXPECT_EQ(d.atributos, 0x20u);
    EXPECT_NE(d.gravacao, 0u);
    EXPECT_EQ(b.Proximo(d), 18u);
    EXPECT_EQ(b.Proximo(d), 18u);
    ASSERT_EQ(b.Inicia(pasta.Programa() + u"\\sub", d), 0u);
    EXPECT_EQ(d.atributos, 0x10u);
    EXPECT_EQ(d.tamanho, 0u);
}

}  // namespace
