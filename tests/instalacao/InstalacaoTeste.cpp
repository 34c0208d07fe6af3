// cmake --install numa pasta temporária: cada arquivo esperado está lá (e nada
// além deles), os links levam aos programas, os programas instalados respondem e
// guardam KAP.ini e logs na pasta de estado do usuário, não na pasta deles.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <set>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/ZipEntrada.h"
#include "kap/Versao.h"

namespace fs = std::filesystem;

namespace {

// Os arquivos que a instalação põe, relativos ao prefixo.
std::set<std::string> Esperados() {
    std::set<std::string> r = {
        "bin/kap-restaura-cli",
        "lib/kap-restaura/kap-restaura-cli",
        "lib/kap-restaura/instalado",
        "lib/kap-restaura/WebHelp",
        "share/man/man1/kap-restaura-cli.1.gz",
        "share/bash-completion/completions/kap-restaura-cli",
        "share/doc/kap-restaura/README.md",
    };
    for (const auto& e : fs::recursive_directory_iterator(KAP_FONTES "/webhelp")) {
        if (e.is_regular_file()) {
            r.insert("share/kap-restaura/WebHelp/" +
                     fs::relative(e.path(), KAP_FONTES "/webhelp").string());
        }
    }
#ifdef KAP_COM_QT
    r.insert({"bin/kap-restaura", "lib/kap-restaura/kap-restaura",
              "share/man/man1/kap-restaura.1.gz", "share/applications/kap-restaura.desktop",
              "share/icons/hicolor/scalable/apps/kap-restaura.svg"});
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string tamanho = std::to_string(lado) + "x" + std::to_string(lado);
        r.insert("share/icons/hicolor/" + tamanho + "/apps/kap-restaura.png");
    }
#endif
    return r;
}

std::string Descomprime(const fs::path& arquivo) {
    gzFile f = gzopen(arquivo.c_str(), "rb");
    if (f == nullptr) {
        return {};
    }
    std::string r;
    char buf[4096];
    int n = 0;
    while ((n = gzread(f, buf, sizeof buf)) > 0) {
        r.append(buf, static_cast<size_t>(n));
    }
    gzclose(f);
    return r;
}

// Uma instalação para todos os testes.
class Instalacao : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        pasta = std::make_unique<PastaDeTeste>();
        const auto e = RodaCli({"--install", KAP_CONSTRUCAO, "--prefix", Prefixo().string()},
                               pasta->Nativa(), TOpcoesProcessoCli().Programa(KAP_CMAKE));
        instalou = e.codigo == 0;
        saidaDaInstalacao = e.saida + e.erros;
    }
    static void TearDownTestSuite() { pasta.reset(); }
    static fs::path Prefixo() { return *pasta / "prefixo"; }

    void SetUp() override { ASSERT_TRUE(instalou) << saidaDaInstalacao; }

    static std::unique_ptr<PastaDeTeste> pasta;
    static bool instalou;
    static std::string saidaDaInstalacao;
};

std::unique_ptr<PastaDeTeste> Instalacao::pasta;
bool Instalacao::instalou = false;
std::string Instalacao::saidaDaInstalacao;

TEST_F(Instalacao, CadaArquivoEsperadoENadaMais) {
    std::set<std::string> instalados;
    for (auto it = fs::recursive_directory_iterator(Prefixo()); it != fs::end(it); ++it) {
        if (!it->is_directory() || it->is_symlink()) {
            instalados.insert(it->path().lexically_relative(Prefixo()).string());
        }
    }
    EXPECT_EQ(instalados, Esperados());
    for (const auto& rel : Esperados()) {
        EXPECT_TRUE(fs::exists(Prefixo() / rel)) << rel << " (link quebrado?)";
    }
    // Os links são relativos: o prefixo pode mudar de lugar.
    for (const char* link : {"bin/kap-restaura-cli", "lib/kap-restaura/WebHelp"}) {
        ASSERT_TRUE(fs::is_symlink(Prefixo() / link)) << link;
        EXPECT_TRUE(fs::read_symlink(Prefixo() / link).is_relative()) << link;
    }
    EXPECT_TRUE(fs::exists(Prefixo() / "lib/kap-restaura/WebHelp/kap.htm"));
}

TEST_F(Instalacao, ManuaisEmPortugues) {
    std::vector<std::string> paginas = {"kap-restaura-cli"};
#ifdef KAP_COM_QT
    paginas.push_back("kap-restaura");
#endif
    for (const auto& p : paginas) {
        SCOPED_TRACE(p);
        const std::string texto = Descomprime(Prefixo() / ("share/man/man1/" + p + ".1.gz"));
        EXPECT_NE(texto.find(".SH NOME\n" + p + " \\- "), std::string::npos) << texto;
        EXPECT_NE(texto.find(std::string("K.A.P Restaura ") + KAP_VERSAO), std::string::npos);
        EXPECT_EQ(texto.find("@VERSAO@"), std::string::npos);
    }
}

TEST_F(Instalacao, ProgramasInstaladosRespondem) {
    const auto e =
        RodaCli({"--version"}, pasta->Nativa(),
                TOpcoesProcessoCli().Programa((Prefixo() / "bin/kap-restaura-cli").string()));
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.saida, std::string("kap-restaura-cli ") + KAP_VERSAO + "\n");
#ifdef KAP_COM_QT
    const auto g = RodaCli({"--version"}, pasta->Nativa(),
                           TOpcoesProcessoCli()
                               .Programa((Prefixo() / "bin/kap-restaura").string())
                               .Ambiente("QT_QPA_PLATFORM", "nenhuma"));
    EXPECT_EQ(g.codigo, 0) << g.erros;
    EXPECT_EQ(g.saida, std::string("kap-restaura ") + KAP_VERSAO + "\n");
    const std::string entrada =
        LeArquivoInteiro(Prefixo() / "share/applications/kap-restaura.desktop");
    EXPECT_NE(entrada.find("\nExec=kap-restaura\n"), std::string::npos);
    EXPECT_NE(entrada.find("\nIcon=kap-restaura\n"), std::string::npos);
#endif
    const std::string completar =
        LeArquivoInteiro(Prefixo() / "share/bash-completion/completions/kap-restaura-cli");
    EXPECT_NE(completar.find("complete -o filenames -F _kap_restaura_cli kap-restaura-cli"),
              std::string::npos);
}

// Mesmo quando a pasta dos programas aceita gravação (root), o KAP.ini e o log vão
// para a pasta de estado do usuário.
TEST_F(Instalacao, ConfiguracaoELogsNaPastaDeEstado) {
    const fs::path zip = *pasta / "b.zip";
    gera::GravaZip(zip, {gera::ArquivoZip(u"a.txt", "a")});
    const fs::path estado = *pasta / "estado";
    const auto e = RodaCli({"listar", zip.string()}, pasta->Nativa(),
                           TOpcoesProcessoCli()
                               .Programa((Prefixo() / "bin/kap-restaura-cli").string())
                               .Ambiente("XDG_STATE_HOME", estado.string()));
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_TRUE(fs::exists(estado / "kap-restaura/KAP.ini"));
    EXPECT_TRUE(fs::exists(estado / "kap-restaura/KAPRestaura.log"));
    EXPECT_FALSE(fs::exists(Prefixo() / "lib/kap-restaura/KAP.ini"));
    EXPECT_FALSE(fs::exists(Prefixo() / "lib/kap-restaura/KAPRestaura.log"));
}

}  // namespace
