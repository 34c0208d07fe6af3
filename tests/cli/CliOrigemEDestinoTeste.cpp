// Os caminhos dados conferidos antes de abrir: uma origem que só se lê em sequência
// (FIFO, pipe, terminal) ou que é uma pasta, e um --destino que é um arquivo, são
// uso errado (saída 2) com a mensagem que diz o que falta, sem prender o programa.
#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "../app/VolumesDeTeste.h"
#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/VolumeFita.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

// Feeds the command-line program paths it must refuse and compares both the exit code and the text
// on stderr. SetUp leaves a good ZIP and a good tape image in the test's own folder, so the path
// under test is the only thing wrong in a run. Both tests build a table of cases and hand each row
// to Confere, which starts the program and checks the result.
class CliOrigemEDestino : public ::testing::Test {
  protected:
    void SetUp() override {
        gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(u"a.txt", "a")});
        gera::FitaSimples f;
        f.tamanhoBloco = 4096;
        f.volumes = {VolumeDeTeste(u"V", {ItemDeTeste(u"a.txt", "a")})};
        gera::GravaImagemSimh(gera::MontaFitaSimples(f), pasta / "f.tap");
    }
    std::string Em(const std::string& nome) const { return (pasta / nome).string(); }

    PastaDeTeste pasta;
};

struct CasoDeCaminho {
    const char* nome;
    std::vector<std::string> args;
    // Held without the program's name, which Confere puts in front before searching stderr.
    std::string mensagem;
};

void Confere(const CasoDeCaminho& caso, const fs::path& pasta) {
    // The checks below are EXPECTs and do not stop the test, so this trace is what tells which row
    // of the table failed.
    SCOPED_TRACE(caso.nome);
    const auto e = RodaCli(caso.args, pasta);
    EXPECT_EQ(e.codigo, 2) << e.erros;
    EXPECT_NE(e.erros.find("kap-restaura-cli: " + caso.mensagem), std::string::npos) << e.erros;
    EXPECT_EQ(e.erros.find("não foi gerado"), std::string::npos) << e.erros;
}

TEST_F(CliOrigemEDestino, OrigemQueNaoPermitePosicionar) {
#ifdef _WIN32
    GTEST_SKIP() << "sem FIFO nem /dev/stdin no Windows";
#else
    const std::string fifo = Em("p");
    // Creates only the node, and nothing ever opens it for writing. Opening a FIFO for reading
    // normally blocks until a writer comes, so a program that opened the path before checking its
    // type would hang here instead of exiting with 2.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(pasta / "pasta");
    // The subject is a parameter because the ZIP commands speak of "O arquivo" and the tape
    // commands of "A imagem"; the rest of the sentence is shared.
    auto naoComum = [](const std::string& oQue, const std::string& caminho) {
        return oQue + " \"" + caminho +
               "\" não é um arquivo comum: o backup precisa ser lido de um arquivo que permita "
               "posicionar (não de um pipe).";
    };
    // Two rows give a good file first and the FIFO second, so checking just the first --disco or
    // --imagem would not be enough. The last row is a folder, not a FIFO, and expects its own
    // wording.
    const CasoDeCaminho casos[] = {
        {"restaurar de um FIFO",
         {"restaurar", fifo, "--destino", Em("rest")},
         naoComum("O arquivo", fifo)},
        {"listar de um FIFO", {"listar", fifo}, naoComum("O arquivo", fifo)},
        // A entrada do teste é /dev/null: um dispositivo de caracteres.
        {"testar da entrada padrão", {"testar", "/dev/stdin"}, naoComum("O arquivo", "/dev/stdin")},
        {"disco num FIFO",
         {"testar", "--disco", Em("b.zip"), "--disco", fifo},
         naoComum("O arquivo", fifo)},
        {"imagem num FIFO", {"fita", "volumes", "--imagem", fifo}, naoComum("A imagem", fifo)},
        {"imagem num FIFO, depois da primeira",
         {"fita", "testar", "--imagem", Em("f.tap"), "--imagem", fifo, "--volume", "1"},
         naoComum("A imagem", fifo)},
        {"pasta no lugar do backup",
         {"listar", Em("pasta")},
         "O arquivo \"" + Em("pasta") + "\" é uma pasta: informe o arquivo do backup."},
    };
    for (const auto& caso : casos) {
        Confere(caso, pasta.Nativa());
    }
#endif
}

TEST_F(CliOrigemEDestino, DestinoQueEhUmArquivo) {
    GravaArquivoInteiro(pasta / "arq", "meu");
    auto naoEhPasta = [](const std::string& caminho) {
        return "--destino: \"" + caminho +
               "\" não é uma pasta: informe uma pasta que exista ou que possa ser criada.";
    };
    // The second row asks for arq/sub but expects the message to name arq, the part of the path
    // that exists and stops the folder from being created.
    const CasoDeCaminho casos[] = {
        {"ZIP no arquivo",
         {"restaurar", Em("b.zip"), "--destino", Em("arq")},
         naoEhPasta(Em("arq"))},
        {"ZIP numa pasta dentro do arquivo",
         {"restaurar", Em("b.zip"), "--destino", (pasta / "arq" / "sub").string()},
         naoEhPasta(Em("arq"))},
        {"fita no arquivo",
         {"fita", "restaurar", "--imagem", Em("f.tap"), "--volume", "1", "--destino", Em("arq")},
         naoEhPasta(Em("arq"))},
    };
    for (const auto& caso : casos) {
        Confere(caso, pasta.Nativa());
    }
    // The refused restores must leave the user's file as it was, neither emptied nor replaced by a
    // folder.
    EXPECT_EQ(LeArquivoInteiro(pasta / "arq"), "meu");
}

}  // namespace
