// Sem pasta de estado (o usuário "backup" ou "nobody" do Debian, HOME sem valor,
// XDG_STATE_HOME que não aceita gravação) num programa instalado: o programa diz
// no stderr a pasta que falhou e como resolver, e roda mesmo assim, com os logs
// na pasta temporária do usuário (ou sem logs) e sem o KAP.ini.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr char kExecutavel[] = "kap-restaura-cli.exe";
#else
constexpr char kExecutavel[] = "kap-restaura-cli";
#endif

// Uma cópia do programa numa pasta com a marca de instalado (e, para quem não é
// root, sem permissão de gravação).
class CliPastaDeEstado : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* bin = std::getenv("KAP_BIN");
        ASSERT_NE(bin, nullptr);
        fs::create_directories(Lib());
        fs::copy_file(CaminhoUtf8(bin) / kExecutavel, Lib() / kExecutavel);
        GravaArquivoInteiro(Lib() / "instalado", "");
        fs::permissions(Lib(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(u"a.txt", "aaaa")});
        GravaArquivoInteiro(pasta / "arq", "um arquivo no caminho");
        fs::create_directories(pasta / "tmp");
    }
    void TearDown() override {
        fs::permissions(Lib(), fs::perms::owner_write, fs::perm_options::add);
    }
    fs::path Lib() const { return pasta / "lib"; }
    std::string Em(const std::string& nome) const { return (pasta / nome).string(); }

    PastaDeTeste pasta;
};

TEST_F(CliPastaDeEstado, SemPastaDeEstadoAvisaERoda) {
    struct Caso {
        const char* nome;
        std::map<std::string, std::string> ambiente;
        std::string aviso;  // um trecho do aviso
        bool comLogs;
    };
    const std::string estadoQueFalha = (pasta / "arq" / "estado" / "kap-restaura").string();
    const std::string comoResolver = std::string(". Para guardá-los, defina ") +
                                     kVariavelDaPastaDeEstado +
                                     " com uma pasta que aceite gravação.\n";
    std::vector<Caso> casos = {
        {"pasta de estado sob um arquivo",
         {{kVariavelDaPastaDeEstado, Em("arq/estado")}, {kVariavelDaPastaTemporaria, Em("tmp")}},
         "Não foi possível usar a pasta de estado \"" + estadoQueFalha + "\"",
         true},
        {"nem a pasta temporária",
         {{kVariavelDaPastaDeEstado, Em("arq/estado")}, {kVariavelDaPastaTemporaria, Em("arq")}},
         "Os logs desta execução não são gravados e o KAP.ini não é usado (valem os padrões)",
         false},
#ifndef _WIN32
        {"sem HOME",
         {{"XDG_STATE_HOME", ""}, {"HOME", ""}, {"TMPDIR", Em("tmp")}},
         "Não há pasta de estado para o KAP.ini e os logs: sem pasta absoluta em XDG_STATE_HOME "
         "e HOME.",
         true},
#endif
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(pasta / "tmp");
        fs::create_directories(pasta / "tmp");
        fs::remove_all(pasta / "rest");
        TOpcoesProcessoCli o;
        o.Programa((Lib() / kExecutavel).string());
        for (const auto& [nome, valor] : caso.ambiente) {
            o.Ambiente(nome, valor);
        }
        auto e = RodaCli({"listar", Em("b.zip")}, pasta.Nativa(), o);
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_NE(e.saida.find("1 arquivo(s), 4 bytes"), std::string::npos) << e.saida;
        EXPECT_EQ(e.erros.rfind("kap-restaura-cli: ", 0), 0u) << e.erros;
        EXPECT_NE(e.erros.find(caso.aviso), std::string::npos) << e.erros;
        EXPECT_NE(e.erros.find(comoResolver), std::string::npos) << e.erros;
        // O JSON é o da lista, não um erro; o aviso fica no stderr.
        e = RodaCli({"listar", Em("b.zip"), "--json"}, pasta.Nativa(), o);
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_EQ(e.saida.rfind("{\"caminhoCompleto\":", 0), 0u) << e.saida;
        e = RodaCli({"restaurar", Em("b.zip"), "--destino", Em("rest")}, pasta.Nativa(), o);
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_EQ(LeArquivoInteiro(pasta / "rest" / "a.txt"), "aaaa");
        // Os logs na pasta temporária do usuário; nada na pasta do programa.
        bool achou = false;
        for (const auto& item : fs::recursive_directory_iterator(pasta / "tmp")) {
            achou = achou || item.path().filename() == "KAPRestaura.log";
            EXPECT_NE(item.path().filename(), "KAP.ini");
        }
        EXPECT_EQ(achou, caso.comLogs);
        EXPECT_FALSE(fs::exists(Lib() / "KAPRestaura.log"));
        EXPECT_FALSE(fs::exists(Lib() / "KAP.ini"));
    }
}

}  // namespace
