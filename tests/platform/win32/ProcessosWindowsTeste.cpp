// Processos no Windows: CreateProcessW com a linha remontada, a pasta do filho,
// o código de saída, os códigos das falhas; o abridor do shell e os privilégios.
#include <gtest/gtest.h>

#include "PastaTemporaria.h"
#include "platform/CodigosErro.h"
#include "platform/Privilegios.h"
#include "platform/Processos.h"

namespace {

using namespace plataforma;

TEST(ProcessosWindows, IniciaNaPastaEEsperaOCodigoDeSaida) {
    PastaDeTeste pasta;
    InformacaoDeProcesso info;
    // O cmd recebe "cd > saida.txt" entre aspas (tem brancos) e grava a pasta atual.
    ASSERT_EQ(IniciaProcesso({"cmd.exe", "/c", "cd > saida.txt"}, TextoUtf8(pasta.Nativa()), info),
              0u);
    EXPECT_NE(info.dwProcessId(), 0u);
    uint32_t codigo = 99;
    ASSERT_EQ(info.EsperaTermino(codigo), 0u);
    EXPECT_EQ(codigo, 0u);
    std::string saida = LeArquivoInteiro(pasta / "saida.txt");
    while (!saida.empty() && (saida.back() == '\n' || saida.back() == '\r')) {
        saida.pop_back();
    }
    EXPECT_EQ(texto::Maiusculas(texto::DeUtf8(saida)), texto::Maiusculas(pasta.Programa()));

    InformacaoDeProcesso sete;
    ASSERT_EQ(IniciaProcesso({"cmd.exe", "/c", "exit", "7"}, "", sete), 0u);
    ASSERT_EQ(sete.EsperaTermino(codigo), 0u);
    EXPECT_EQ(codigo, 7u);
}

TEST(ProcessosWindows, AbridorDoShell) {
    PastaDeTeste pasta;
    EXPECT_EQ(AbreComOAbridorDoSistema(pasta.Programa() + u"\\falta.html"),
              erro::kArquivoNaoEncontrado);
    EXPECT_EQ(AbreComOAbridorDoSistema(u"relativo.html"), erro::kCaminhoNaoEncontrado);
}

TEST(ProcessosWindows, PrivilegiosPeloToken) {
    // Todo usuário tem o de atravessar pastas; nome desconhecido responde 1313.
    EXPECT_EQ(AjustaPrivilegioDoProcesso(u"SeChangeNotifyPrivilege", true), 0u);
    EXPECT_EQ(AjustaPrivilegioDoProcesso(u"SeChangeNotifyPrivilege", false), 0u);
    EXPECT_EQ(AjustaPrivilegioDoProcesso(u"SeChangeNotifyPrivilege", true), 0u);
    EXPECT_EQ(AjustaPrivilegioDoProcesso(u"SePrivilegioQueNaoExiste", true),
              erro::kPrivilegioInexistente);
    // Os da restauração: ajustados quando o usuário os tem, 1300 quando não.
    for (const char16_t* nome : {u"SeBackupPrivilege", u"SeRestorePrivilege",
                                 u"SeSecurityPrivilege", u"SeTakeOwnershipPrivilege"}) {
        const uint32_t r = AjustaPrivilegioDoProcesso(nome, true);
        EXPECT_TRUE(r == 0 || r == erro::kPrivilegioNaoConcedido) << texto::ParaUtf8(nome) << r;
    }
}

}  // namespace
