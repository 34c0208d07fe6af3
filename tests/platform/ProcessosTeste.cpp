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

TEST(Processos, ArgumentoEntreAspasVoltaIntacto) {
    const WideString casos[] = {u"a b",          u"d'avila", u"fim\\",  u"a\\\"b",
                                u"\\\\srv\\x\\", u"",        u"simples"};
    for (const auto& c : casos) {
        const WideString citado = plataforma::ArgumentoEntreAspas(c);
        EXPECT_EQ(citado.front(), u'"');
        const auto args = plataforma::DivideLinhaDeComando(u"p " + citado);
        ASSERT_EQ(args.size(), 2u) << texto::ParaUtf8(c);
        EXPECT_EQ(args[1], c);
    }
}

TEST(Processos, JuntaLinhaDeComandoVoltaAosMesmosArgumentos) {
    struct Caso {
        std::vector<const char*> args;
        const char* linha;
    };
    const Caso casos[] = {
        {{"prog"}, "prog"},
        {{"prog", "a", "b"}, "prog a b"},
        {{"C:\\Program Files\\x.exe", "a"}, "\"C:\\Program Files\\x.exe\" a"},
        {{"C:\\a b\\", "x"}, "\"C:\\a b\\\" x"},  // no nome, a barra final não se dobra
        {{"p", "a b"}, "p \"a b\""},
        {{"p", ""}, "p \"\""},
        {{"p", "a\\b"}, "p a\\b"},                  // barras longe de aspas ficam
        {{"p", "a\"b"}, "p \"a\\\"b\""},            // aspas escapadas
        {{"p", "a\\\"b"}, "p \"a\\\\\\\"b\""},      // barra antes de aspas dobra
        {{"p", "c:\\x y\\"}, "p \"c:\\x y\\\\\""},  // barra final antes das aspas que fecham
        {{"p", "tab\tx"}, "p \"tab\tx\""},
        {{"p", "$HOME", "a;b", "%PATH%"}, "p $HOME a;b %PATH%"},
    };
    for (const auto& c : casos) {
        std::vector<WideString> args;
        for (const char* a : c.args) {
            args.push_back(W(a));
        }
        const WideString linha = plataforma::JuntaLinhaDeComando(args);
        EXPECT_EQ(texto::ParaUtf8(linha), c.linha);
        EXPECT_EQ(plataforma::DivideLinhaDeComando(linha), args) << c.linha;
    }
}

TEST(Processos, Falhas) {
    PastaDeTeste pasta;
    struct Caso {
        std::vector<std::string> args;
        std::string pasta;
        uint32_t codigo;
    };
#ifdef _WIN32
    const std::string existe = "cmd.exe";
#else
    const std::string existe = "sh";
#endif
    const Caso casos[] = {
        {{"programa-que-nao-existe-kap"}, "", plataforma::erro::kArquivoNaoEncontrado},
        {{TextoUtf8(pasta / "falta")}, "", plataforma::erro::kArquivoNaoEncontrado},
        {{existe}, TextoUtf8(pasta / "falta"), plataforma::erro::kNomeDePastaInvalido},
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
