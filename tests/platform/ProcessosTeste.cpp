#include "platform/Processos.h"

#include <gtest/gtest.h>

#include "PastaTemporaria.h"
#include "platform/CodigosErro.h"

namespace {

TEST(Processos, DivideLinhaDeComandoPelasRegrasDoWindows) {
    struct Caso {
        const char* linha;
        std::vector<const char*> esperado;
    };
    const Caso casos[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"prog a b", {"prog", "a", "b"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
        {"\"C:\\a b\\\" x", {"C:\\a b\\", "x"}},  // no nome, barra antes de aspas não escapa
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\b", {"p", "a\\\\b"}},        // barras sem aspas ficam
        {"p a\\\"b", {"p", "a\"b"}},          // 1 barra + aspas: aspas literais
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},  // 2 barras + aspas: 1 barra, aspas contam
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},    // 3 barras + aspas
        {"p \"\"", {"p", ""}},                // argumento vazio
        {"p \"a\"\"b\"", {"p", "a\"b"}},      // "" dentro de aspas
        {"p \"sem fim", {"p", "sem fim"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
    };
    for (const auto& c : casos) {
        auto args = plataforma::DivideLinhaDeComando(W(c.linha));
        std::vector<std::string> obtido;
        for (const auto& a : args) {
            obtido.push_back(texto::ParaUtf8(a));
        }
        std::vector<std::string> esperado(c.esperado.begin(), c.esperado.end());
        EXPECT_EQ(obtido, esperado) << c.linha;
    }
}

TEST(Processos, IniciaEsperaECodigoDeSaida) {
    PastaDeTeste pasta;
    plataforma::InformacaoDeProcesso info;
    ASSERT_EQ(plataforma::IniciaProcesso({"sh", "-c", "pwd > saida; exit 7"},
                                         pasta.Nativa().string(), info),
              0u);
    EXPECT_TRUE(info.Iniciado());
    EXPECT_GT(info.dwProcessId(), 0u);
    uint32_t codigo = 0;
    ASSERT_EQ(info.EsperaTermino(codigo), 0u);
    EXPECT_EQ(codigo, 7u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "saida"), pasta.Nativa().string() + "\n");
}

TEST(Processos, ArgumentosChegamSemShell) {
    PastaDeTeste pasta;
    plataforma::InformacaoDeProcesso info;
    // Sem shell: "$HOME" e ";" chegam como estão.
    ASSERT_EQ(plataforma::IniciaProcesso(
                  {"/bin/sh", "-c", "printf '%s|' \"$@\" > " + (pasta / "args").string(), "x",
                   "$HOME", "a;b", "c d"},
                  "", info),
              0u);
    uint32_t codigo = 1;
    info.EsperaTermino(codigo);
    EXPECT_EQ(codigo, 0u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "args"), "$HOME|a;b|c d|");
}

TEST(Processos, Falhas) {
    PastaDeTeste pasta;
    struct Caso {
        std::vector<std::string> args;
        std::string pasta;
        uint32_t codigo;
    };
    const Caso casos[] = {
        {{"programa-que-nao-existe-kap"}, "", plataforma::erro::kArquivoNaoEncontrado},
        {{(pasta / "falta").string()}, "", plataforma::erro::kArquivoNaoEncontrado},
        {{"sh"}, (pasta / "falta").string(), plataforma::erro::kNomeDePastaInvalido},
        {{}, "", plataforma::erro::kArquivoNaoEncontrado},
    };
    for (const auto& c : casos) {
        plataforma::InformacaoDeProcesso info;
        EXPECT_EQ(plataforma::IniciaProcesso(c.args, c.pasta, info), c.codigo);
        EXPECT_FALSE(info.Iniciado());
        EXPECT_EQ(info.dwProcessId(), 0u);
        uint32_t codigo = 0;
        EXPECT_EQ(info.EsperaTermino(codigo), plataforma::erro::kIdentificadorInvalido);
    }
}

}  // namespace
