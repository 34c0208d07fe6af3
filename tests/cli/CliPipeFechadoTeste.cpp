// A saída padrão ou a de erros num pipe que ninguém mais lê ("2>&1 | head -1"
// depois da primeira linha): o programa não morre no meio (SIGPIPE), a execução
// para como num cancelamento (saída 3), sem deixar arquivo pela metade nem
// restaurar o que vinha depois.
#include <gtest/gtest.h>

#include <filesystem>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

class CliPipeFechado : public ::testing::Test {
  protected:
    void SetUp() override {
        // A primeira entrada falha (a mensagem é a primeira escrita); a grande vem depois.
        gera::EntradaZip grande = gera::ArquivoZip(u"grande.bin", "");
        grande.conteudo = gera::ConteudoRepetitivo(32u << 20);
        grande.nivelDeflate = 1;
        gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(u"..\\fora.txt", "f"), grande,
                                         gera::ArquivoZip(u"c.txt", "c")});
        std::vector<gera::EntradaZip> muitos;
        for (int i = 0; i < 20000; ++i) {
            muitos.push_back(gera::ArquivoZip(u"m\\" + texto::Decimal(i) + u".txt", "m"));
        }
        gera::GravaZip(pasta / "muitos.zip", muitos);
    }
    std::string Em(const std::string& nome) const { return (pasta / nome).string(); }

    PastaDeTeste pasta;
};

TEST_F(CliPipeFechado, EscritaQueFalhaCancelaAExecucao) {
    struct Caso {
        const char* nome;
        std::vector<std::string> args;
        bool saida, erros;  // quais vão para o pipe fechado
    };
    const std::vector<std::string> restaurar = {"restaurar", Em("b.zip"), "--destino",
                                                Em("rest"),  "--em-erro", "continuar"};
    const Caso casos[] = {
        {"restaurar 2>&1 | head", restaurar, true, true},
        {"restaurar 2>| head", restaurar, false, true},
        {"listar | head", {"listar", Em("muitos.zip")}, true, false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(pasta / "rest");
        const auto e = RodaCli(caso.args, pasta.Nativa(),
                               TOpcoesProcessoCli().PipesFechados(caso.saida, caso.erros));
        EXPECT_EQ(e.codigo, 3) << e.erros;  // -1: morto pelo sinal
        EXPECT_FALSE(fs::exists(pasta / "rest" / "c.txt"));
        std::error_code ec;
        for (const auto& item : fs::directory_iterator(pasta / "rest", ec)) {
            // Só a grande pode ter ficado, e então inteira.
            EXPECT_EQ(item.path().filename(), "grande.bin") << item.path();
            EXPECT_EQ(fs::file_size(item.path()), 32u << 20);
        }
        if (!caso.erros) {
            EXPECT_NE(e.erros.find("kap-restaura-cli: a saída foi fechada antes do fim: execução "
                                   "cancelada.\n"),
                      std::string::npos)
                << e.erros;
        }
    }
}

// Tudo restaurado, e só o último esvaziamento da saída padrão falha: a saída é 3
// (quem chamou não recebeu a saída), mas a mensagem não fala em cancelamento.
TEST_F(CliPipeFechado, SoOUltimoEsvaziamentoFalhaTudoRestaurado) {
    gera::GravaZip(pasta / "c.zip", {gera::ArquivoZip(u"c.txt", "c")});
    const auto e = RodaCli({"restaurar", Em("c.zip"), "--destino", Em("rest")}, pasta.Nativa(),
                           TOpcoesProcessoCli().PipesFechados(true, false));
    EXPECT_EQ(e.codigo, 3) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(pasta / "rest" / "c.txt"), "c");
    EXPECT_NE(e.erros.find("kap-restaura-cli: a saída foi fechada antes do fim.\n"),
              std::string::npos)
        << e.erros;
    EXPECT_EQ(e.erros.find("cancelada"), std::string::npos) << e.erros;
}

}  // namespace
