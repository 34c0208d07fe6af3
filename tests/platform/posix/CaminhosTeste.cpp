// Caminhos do programa <-> nativos: Z:, unidades mapeadas, compartilhamentos, prefixos.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "PastaTemporaria.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"

using namespace plataforma;

namespace {

// Fixture that rebuilds the process-wide map around each test: drive C: and one share are mapped,
// while D: and the other servers stay unmapped, which the error rows of the tables rely on.
class Caminhos : public ::testing::Test {
  protected:
    void SetUp() override {
        MapaDeUnidades::Global().Reinicia();
        // The target ends in a slash on purpose: C:\dados\a.txt must still give
        // /srv/C/dados/a.txt, with no doubled separator. The letter is defined in lower case and
        // looked up in both cases.
        MapaDeUnidades::Global().DefineUnidade(u'c', "/srv/C/");
        MapaDeUnidades::Global().DefineCompartilhamento(u"\\\\Servidor\\Dados", "/mnt/dados");
    }
    // Some tests define extra drives (z, Q) in the same global map; without this reset they would
    // leak into whatever runs next.
    void TearDown() override { MapaDeUnidades::Global().Reinicia(); }
};

TEST_F(Caminhos, ProgramaParaNativo) {
    struct Caso {
        const char* programa;
        uint32_t codigo;
        const char* nativo;
    };
    // Code 53 is for network paths whose server and share are not mapped, 3 for drive letters with
    // no mapping and for paths that are not absolute, C:relativo included even though C: is
    // mapped.
    const Caso casos[] = {
        {"Z:\\home\\ana\\rest\\a.txt", 0, "/home/ana/rest/a.txt"},
        {"z:\\home\\ana", 0, "/home/ana"},
        {"Z:\\", 0, "/"},
        {"Z:/home//ana/", 0, "/home/ana"},
        {"\\\\?\\Z:\\home\\a.txt", 0, "/home/a.txt"},
        {"C:\\dados\\a.txt", 0, "/srv/C/dados/a.txt"},
        {"\\\\?\\c:\\dados", 0, "/srv/C/dados"},
        {"\\\\servidor\\dados\\x\\a.txt", 0, "/mnt/dados/x/a.txt"},
        {"\\\\?\\UNC\\SERVIDOR\\DADOS\\a.txt", 0, "/mnt/dados/a.txt"},
        {"\\\\outro\\dados\\a.txt", 53, ""},
        {"\\\\?\\UNC\\outro\\sh\\a", 53, ""},
        {"\\\\servidor", 53, ""},
        {"D:\\a.txt", 3, ""},
        {"\\\\?\\D:\\a.txt", 3, ""},
        {"dados\\a.txt", 3, ""},
        {"C:relativo", 3, ""},
    };
    for (const auto& c : casos) {
        std::string nativo;
        EXPECT_EQ(CaminhoNativo(W(c.programa), nativo), c.codigo) << c.programa;
        // The native path is compared only on success, so the empty strings in the failing rows
        // state nothing about the output argument.
        if (c.codigo == 0) {
            EXPECT_EQ(nativo, c.nativo) << c.programa;
        }
    }
}

// Quem leva ao disco: para uma pessoa, Z: sempre e o que o mapa tem; para os nomes
// de um backup, só o que o mapa tem (Z: também, quando definida nele).
TEST_F(Caminhos, RaizMapeadaPelaOrigem) {
    struct Caso {
        const char* caminho;
        bool pessoa, backup;
    };
    const Caso casos[] = {
        {"Z:\\home\\a.txt", true, false},
        {"z:", true, false},
        {"\\\\?\\Z:\\a", true, false},
        {"C:\\dados", true, true},
        {"\\\\?\\c:\\dados", true, true},
        {"D:\\dados", false, false},
        {"\\\\SERVIDOR\\dados\\x", true, true},
        {"\\\\?\\UNC\\servidor\\Dados", true, true},
        {"\\\\servidor\\outra", false, false},
        {"\\\\servidor", false, false},
        {"\\dados", false, false},
        {"dados\\a.txt", false, false},
        {"C:relativo", false, false},
    };
    // The first pass runs with no entry for Z:, the second after adding one. The entry stays in
    // the map, so the order of the passes matters.
    for (int comZ = 0; comZ < 2; ++comZ) {
        if (comZ) {
            MapaDeUnidades::Global().DefineUnidade(u'z', "/");
        }
        for (const auto& c : casos) {
            // Recognises just the Z: spellings used in the table; a new row such as \\?\z: would
            // need this condition widened.
            const bool ehZ = c.caminho[0] == 'Z' || c.caminho[0] == 'z' ||
                             std::string(c.caminho).starts_with("\\\\?\\Z");
            EXPECT_EQ(RaizMapeada(W(c.caminho), OrigemDoCaminho::Pessoa), c.pessoa) << c.caminho;
            // Defining Z: changes the answer for backup names alone: "z:" expects false in the
            // first pass and true in the second, while D:\dados stays false in both.
            EXPECT_EQ(RaizMapeada(W(c.caminho), OrigemDoCaminho::Backup), c.backup || (comZ && ehZ))
                << c.caminho << (comZ ? " com Z" : "");
        }
    }
    // Z: mapeada continua a raiz.
    std::string nativo;
    EXPECT_EQ(CaminhoNativo(u"Z:\\home", nativo), 0u);
    EXPECT_EQ(nativo, "/home");
}

TEST_F(Caminhos, NativoParaPrograma) {
    struct Caso {
        const char* nativo;
        const char* programa;
    };
    const Caso casos[] = {
        {"/home/ana/a.txt", "Z:\\home\\ana\\a.txt"},
        {"/", "Z:\\"},
        {"/home/ana/", "Z:\\home\\ana"},
        {"/a/./b/../c", "Z:\\a\\c"},
        {"/a/b/../../..", "Z:\\"},
        {"/../x", "Z:\\x"},
        {"//a///b", "Z:\\a\\b"},
        {"/a/..b/.c", "Z:\\a\\..b\\.c"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CaminhoDoPrograma(c.nativo), W(c.programa)) << c.nativo;
    }
}

TEST_F(Caminhos, NativoRelativoPartindoDaPastaAtual) {
    PastaDeTeste pasta;
    char antes[4096];
    ASSERT_NE(getcwd(antes, sizeof antes), nullptr);
    // The current folder belongs to the whole process, so both conversions are stored and the old
    // folder restored before anything is compared.
    ASSERT_EQ(chdir(pasta.Nativa().c_str()), 0);
    WideString r1 = CaminhoDoPrograma("x/../y.txt");
    WideString r2 = CaminhoDoPrograma(".");
    ASSERT_EQ(chdir(antes), 0);
    EXPECT_EQ(r1, pasta.Programa() + u"\\y.txt");
    EXPECT_EQ(r2, pasta.Programa());
}

TEST_F(Caminhos, UnidadeMapeadaAbreArquivoReal) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "a.txt", "conteudo");
    MapaDeUnidades::Global().DefineUnidade(u'Q', pasta.Nativa().string());
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(u"\\\\?\\Q:\\a.txt", Acesso::Leitura, Compartilhamento::Leitura,
                            Criacao::SoExistente, f),
              0u);
    char buf[16];
    uint32_t lidos = 0;
    ASSERT_EQ(f.Le(buf, sizeof buf, lidos), 0u);
    // The buffer has no terminating zero; the count read delimits the text.
    EXPECT_EQ(std::string(buf, lidos), "conteudo");
}

TEST_F(Caminhos, PastaTemporariaEExecutavel) {
    const char* antes = std::getenv("TMPDIR");
    // The text is copied because changing the variable may invalidate the pointer that getenv
    // returned.
    std::string guardado = antes ? antes : "";
    setenv("TMPDIR", "/var/tmp/./kap/", 1);
    WideString com = PastaTemporariaDoSistema();
    unsetenv("TMPDIR");
    WideString sem = PastaTemporariaDoSistema();
    // If TMPDIR did not exist at the start, the unsetenv above already left the environment as it
    // was.
    if (antes) {
        setenv("TMPDIR", guardado.c_str(), 1);
    }
    EXPECT_EQ(com, u"Z:\\var\\tmp\\kap");
    EXPECT_EQ(sem, u"Z:\\tmp");
    WideString exe = CaminhoDoExecutavel();
    EXPECT_EQ(exe.substr(0, 3), u"Z:\\");
    // Ties the test to the name of the test binary: renaming that target means changing this text.
    EXPECT_NE(exe.find(u"kap_testes_platform"), WideString::npos);
}

}  // namespace
