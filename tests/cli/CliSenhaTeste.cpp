// As fontes da senha que não a deixam na lista de processos: --senha-arquivo (a
// primeira linha, sem o fim de linha), --senha - (uma linha da entrada padrão) e
// KAP_SENHA; --senha S continua valendo. A senha não aparece na saída nem nos logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "../app/VolumesDeTeste.h"
#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/VolumeFita.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

// Única: procurada nos logs que outros testes também gravam.
constexpr char kSenha[] = "Segredo-3f9c-ção";

// Protects a ZIP and a tape volume with the same password and runs "testar" on both with each way
// of supplying it. SetUp creates the two backups; FontesDaSenha writes the password files, crosses
// its table of sources with the two commands, and checks the exit code and that the password was
// not printed. Once all those runs are over it searches the files in the program's folder, so the
// order matters: the logs have to be written before they are read.
class CliSenha : public ::testing::Test {
  protected:
    void SetUp() override {
        gera::OpcoesZip o;
        o.senha = texto::DeUtf8(kSenha);
        gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(u"a.txt", "aaaa")}, o);
        gera::FitaSimples f;
        f.tamanhoBloco = 4096;
        auto volume = VolumeDeTeste(u"V", {ItemDeTeste(u"p.txt", "ppp")});
        volume.cabecalho.temSenha = true;
        volume.cabecalho.senha = texto::DeUtf8(kSenha);
        f.volumes = {volume};
        gera::GravaImagemSimh(gera::MontaFitaSimples(f), pasta / "f.tap");
    }
    std::string Em(const std::string& nome) const { return (pasta / nome).string(); }

    PastaDeTeste pasta;
};

struct CasoDeSenha {
    const char* nome;
    std::vector<std::string> opcoes;  // depois do comando
    // No value leaves the process options alone, while an empty string supplies a standard input
    // with nothing in it, a case of its own that must end in 2.
    std::optional<std::string> entrada;
    std::optional<std::string> variavel;
    // 0 when the password opens the backup, 4 when it is wrong, and 2 when the source itself is
    // unusable or given twice.
    int codigo;
};

TEST_F(CliSenha, FontesDaSenha) {
    const std::string senha = kSenha;
    // The second line is there to be ignored: a reader that took the whole file as the password
    // would get 4 instead of 0.
    GravaArquivoInteiro(pasta / "senha-lf", senha + "\nsegunda linha\n");
    GravaArquivoInteiro(pasta / "senha-crlf", senha + "\r\n");
    GravaArquivoInteiro(pasta / "senha-sem-fim", senha);
    GravaArquivoInteiro(pasta / "errada", "outra\n");
    GravaArquivoInteiro(pasta / "vazio", "");
    // The right password stands on the second line. A program that skipped blank lines would find
    // it and return 0, so the expected 2 shows that only the first line is considered.
    GravaArquivoInteiro(pasta / "primeira-vazia", "\n" + senha + "\n");
    // Removing just the LF would leave a password made of a single CR, which would be reported as
    // wrong (4) and not as empty (2).
    GravaArquivoInteiro(pasta / "primeira-so-cr", "\r\n" + senha + "\r\n");
    // In the row where the option beats the variable, the variable holds a wrong password: if it
    // won, the result would be 4. Two options at once are refused even though both carry the right
    // password.
    const CasoDeSenha casos[] = {
        {"--senha S", {"--senha", senha}, {}, {}, 0},
        {"arquivo com LF", {"--senha-arquivo", Em("senha-lf")}, {}, {}, 0},
        {"arquivo com CR LF", {"--senha-arquivo", Em("senha-crlf")}, {}, {}, 0},
        {"arquivo sem fim de linha", {"--senha-arquivo", Em("senha-sem-fim")}, {}, {}, 0},
        {"arquivo com a senha errada", {"--senha-arquivo", Em("errada")}, {}, {}, 4},
        {"arquivo vazio", {"--senha-arquivo", Em("vazio")}, {}, {}, 2},
        {"primeira linha vazia", {"--senha-arquivo", Em("primeira-vazia")}, {}, {}, 2},
        {"primeira linha só com CR", {"--senha-arquivo", Em("primeira-so-cr")}, {}, {}, 2},
        {"arquivo que falta", {"--senha-arquivo", Em("falta")}, {}, {}, 2},
        {"entrada padrão", {"--senha", "-"}, senha + "\n", {}, 0},
        {"entrada padrão com CR LF", {"--senha", "-"}, senha + "\r\n", {}, 0},
        {"entrada padrão vazia", {"--senha", "-"}, "", {}, 2},
        {"variável", {}, {}, senha, 0},
        {"variável errada", {}, {}, "outra", 4},
        {"a opção vale mais que a variável", {"--senha-arquivo", Em("senha-lf")}, {}, "outra", 0},
        {"duas opções", {"--senha", senha, "--senha-arquivo", Em("senha-lf")}, {}, {}, 2},
    };
    // Both kinds of backup go through every row, 16 sources by 2 commands, so the ZIP and tape
    // commands cannot drift apart in how they take the password.
    const std::vector<std::vector<std::string>> comandos = {
        {"testar", Em("b.zip")},
        {"fita", "testar", "--imagem", Em("f.tap"), "--volume", "1"},
    };
    for (const auto& caso : casos) {
        for (const auto& comando : comandos) {
            SCOPED_TRACE(std::string(caso.nome) + " / " + comando[0] + " " + comando[1]);
            std::vector<std::string> args = comando;
            args.insert(args.end(), caso.opcoes.begin(), caso.opcoes.end());
            // New for each run, so that the standard input or the variable of one row does not
            // leak into the next.
            TOpcoesProcessoCli o;
            if (caso.entrada) {
                o.Entrada(*caso.entrada);
            }
            if (caso.variavel) {
                o.Ambiente("KAP_SENHA", *caso.variavel);
            }
            const auto e = RodaCli(args, pasta.Nativa(), o);
            EXPECT_EQ(e.codigo, caso.codigo) << e.erros;
            // Applies to the failing rows as well: an error message may name the file or the
            // option, but not repeat the password.
            EXPECT_EQ((e.saida + e.erros).find(senha), std::string::npos) << e.erros;
        }
    }
    // A primeira linha vazia diz o que houve (e não vira uma senha vazia).
    const auto vazia =
        RodaCli({"testar", Em("b.zip"), "--senha-arquivo", Em("primeira-vazia")}, pasta.Nativa());
    EXPECT_NE(vazia.erros.find("a primeira linha de \"" + Em("primeira-vazia") + "\" está vazia"),
              std::string::npos)
        << vazia.erros;
    // Nenhum log nem o KAP.ini guardam a senha.
    const char* bin = std::getenv("KAP_BIN");
    ASSERT_NE(bin, nullptr);
    // Looks only at the files directly in this folder, not in subfolders. The extension is
    // compared with exact case, which is why .log and .Log are both listed.
    for (const auto& item : fs::directory_iterator(CaminhoUtf8(bin))) {
        const std::string nome = TextoUtf8(item.path().filename());
        if (item.is_regular_file() &&
            (nome.ends_with(".log") || nome.ends_with(".Log") || nome.ends_with(".ini"))) {
            EXPECT_EQ(LeArquivoInteiro(item.path()).find(senha), std::string::npos) << nome;
        }
    }
}

}  // namespace
