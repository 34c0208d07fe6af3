// Uma restauração morta no meio (SIGKILL, como numa queda de energia) nunca deixa
// dados pela metade com o nome final: o arquivo novo só aparece completo e o que
// já existia fica como era. A mesma restauração de novo, com as respostas padrão,
// restaura o arquivo inteiro, sai com 0 e apaga os temporários que a morta deixou
// (só esses: arquivos do usuário com nomes parecidos ficam).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"

#ifdef _WIN32
TEST(CliMorte, SigkillNoMeioDaGravacao) {
    GTEST_SKIP() << "sem sinais no Windows: o processo morto no meio é testado no POSIX; os "
                    "temporários e o nome final são os mesmos";
}
#else

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kTamanhoGrande = 384u << 20;

bool EhTemporario(const std::string& n) {
    if (n.size() != 16 || n.rfind("~kap", 0) != 0 || n.substr(12) != ".tmp") {
        return false;
    }
    for (char c : n.substr(4, 8)) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(c)) {
            return false;
        }
    }
    return true;
}

std::vector<fs::path> Temporarios(const fs::path& pasta) {
    std::vector<fs::path> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pasta, ec)) {
        if (EhTemporario(e.path().filename().string())) {
            r.push_back(e.path());
        }
    }
    return r;
}

bool AlgumTemporarioCresce(const fs::path& pasta) {
    for (const fs::path& t : Temporarios(pasta)) {
        std::error_code ec;
        if (fs::file_size(t, ec) > 0 && !ec) {
            return true;
        }
    }
    return false;
}

// O arquivo restaurado é o conteúdo inteiro do membro, byte a byte.
bool Inteiro(const fs::path& p, const gera::Conteudo& c) {
    std::error_code ec;
    if (fs::file_size(p, ec) != c.tamanho || ec) {
        return false;
    }
    std::ifstream f(p, std::ios::binary);
    std::vector<uint8_t> esperado(1 << 20);
    std::vector<char> lido(esperado.size());
    for (uint64_t pos = 0; pos < c.tamanho; pos += esperado.size()) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(esperado.size(), c.tamanho - pos));
        c.gera(pos, esperado.data(), n);
        if (!f.read(lido.data(), static_cast<std::streamsize>(n)) ||
            std::memcmp(lido.data(), esperado.data(), n) != 0) {
            return false;
        }
    }
    return true;
}

class CliMorte : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        fixturas = std::make_unique<PastaDeTeste>();
        gera::EntradaZip grande = gera::ArquivoZip(u"grande.bin", "");
        grande.conteudo = Conteudo();
        grande.nivelDeflate = 1;
        gera::GravaZip(*fixturas / "grande.zip", {grande});
    }
    static void TearDownTestSuite() { fixturas.reset(); }
    static gera::Conteudo Conteudo() { return gera::ConteudoRepetitivo(kTamanhoGrande, 3); }

  protected:
    static std::string Zip() { return (*fixturas / "grande.zip").string(); }
    fs::path Destino() const { return pasta / "rest"; }

    static std::unique_ptr<PastaDeTeste> fixturas;
    PastaDeTeste pasta;
};

std::unique_ptr<PastaDeTeste> CliMorte::fixturas;

}  // namespace

TEST_F(CliMorte, SigkillNoMeioDaGravacaoNaoDeixaDadosPelaMetade) {
    struct Caso {
        const char* nome;
        bool existia;  // grande.bin já está no destino e a sobrescrita é aceita
    };
    for (const Caso c : {Caso{"arquivo novo", false}, Caso{"sobrescrita", true}}) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(Destino());
        fs::create_directories(Destino());
        if (c.existia) {
            GravaArquivoInteiro(Destino() / "grande.bin", "meu");
        }
        std::vector<std::string> args = {"restaurar", Zip(), "--destino", Destino().string()};
        if (c.existia) {
            args.insert(args.end(), {"--sobrescrever", "sempre"});
        }
        {
            TProcessoCli p(args, pasta.Nativa());
            // Os dados começaram a ir para o disco, com qualquer nome.
            const auto gravando = [&] {
                std::error_code ec;
                return AlgumTemporarioCresce(Destino()) ||
                       (!c.existia && fs::file_size(Destino() / "grande.bin", ec) > 0 && !ec);
            };
            ASSERT_TRUE(p.EsperaQue(gravando, kTempoLimiteCli)) << "a gravação não começou";
            ASSERT_FALSE(p.Terminou()) << "terminou antes do sinal";
            ASSERT_EQ(kill(p.Pid(), SIGKILL), 0);
            EXPECT_EQ(p.Espera().codigo, -1);
        }
        // Morto no meio: o nome final não tem nada pela metade, e o temporário ficou.
        if (c.existia) {
            EXPECT_EQ(LeArquivoInteiro(Destino() / "grande.bin"), "meu");
        } else {
            EXPECT_FALSE(fs::exists(Destino() / "grande.bin")) << "dados pela metade no nome final";
        }
        ASSERT_EQ(Temporarios(Destino()).size(), 1u);

        // Arquivos do usuário com nomes parecidos com os dos temporários.
        GravaArquivoInteiro(Destino() / "~kapnotes.tmp", "notas");
        GravaArquivoInteiro(Destino() / "~kap0000000g.tmp", "outro");
        const TExecucaoCli e = RodaCli(args, pasta.Nativa());
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_NE(e.saida.find("1 arquivo(s) restaurado(s), 0 falha(s)"), std::string::npos)
            << e.saida;
        EXPECT_TRUE(Inteiro(Destino() / "grande.bin", Conteudo()));
        EXPECT_TRUE(Temporarios(Destino()).empty()) << "o temporário da morta ficou";
        EXPECT_EQ(LeArquivoInteiro(Destino() / "~kapnotes.tmp"), "notas");
        EXPECT_EQ(LeArquivoInteiro(Destino() / "~kap0000000g.tmp"), "outro");
    }
}

// Pela linha de comando: sobrescrever com um membro cuja CRC não confere deixa o
// arquivo existente e diz onde ficou a cópia danificada; sai com falha.
TEST_F(CliMorte, SobrescritaComCrcErradoDizOndeFicouACopia) {
    const fs::path zip = pasta / "crc.zip";
    const auto mapa = gera::GravaZip(zip, {gera::ArquivoZip(u"a.txt", "do backup")});
    gera::AplicaDano(mapa, gera::Dano::CrcErrado, 0);
    fs::create_directories(Destino());
    GravaArquivoInteiro(Destino() / "a.txt", "meu");
    const TExecucaoCli e = RodaCli({"restaurar", zip.string(), "--destino", Destino().string(),
                                    "--sobrescrever", "sempre", "--em-erro", "continuar"},
                                   pasta.Nativa());
    EXPECT_EQ(e.codigo, 1) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Destino() / "a.txt"), "meu");
    EXPECT_EQ(LeArquivoInteiro(Destino() / "a (danificado).txt"), "do backup");
    const std::string tudo = e.saida + e.erros;
    EXPECT_NE(
        tudo.find("A cópia danificada ficou em \"" + (Destino() / "a (danificado).txt").string() +
                  "\"; o arquivo existente não foi alterado."),
        std::string::npos)
        << tudo;
}

#endif  // _WIN32
