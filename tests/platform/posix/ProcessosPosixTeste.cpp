// Processos no POSIX: posix_spawn, a pasta do filho e os códigos das falhas.
#include <gtest/gtest.h>

#include "PastaTemporaria.h"
#include "platform/CodigosErro.h"
#include "platform/Processos.h"

namespace {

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

}  // namespace
