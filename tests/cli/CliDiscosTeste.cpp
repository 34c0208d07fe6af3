// --disco com as cópias fora de ordem, faltando, repetidas ou danificadas: a
// execução termina (nunca repete a mesma cópia para sempre), diz qual cópia foi
// recusada e sai com 4; a pasta temporária do link não fica para trás.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

class CliDiscos : public ::testing::Test {
  protected:
    // Três discos; cada arquivo começa num disco (o grande passa do primeiro ao segundo).
    // Outro backup (outra pasta) com os mesmos nomes e tamanhos e outro conteúdo,
    // gravado em outra hora.
    gera::MapaZip Grava(const std::string& subpasta = "", char letra = 'a',
                        uint32_t dataHora = gera::EntradaZip().dataHoraDos) {
        gera::OpcoesZip o;
        o.divisao = gera::Divisao::Discos;
        o.discos = 3;
        std::vector<gera::EntradaZip> entradas = {
            gera::ArquivoZip(u"a.txt", std::string(4000, letra)),
            gera::ArquivoZip(u"b.txt", std::string(3000, static_cast<char>(letra + 1))),
            gera::ArquivoZip(u"c.txt", std::string(1, static_cast<char>(letra + 2)))};
        for (auto& e : entradas) {
            e.dataHoraDos = dataHora;
        }
        fs::create_directories(pasta / subpasta);
        return gera::GravaZip(pasta / subpasta / "b.zip", entradas, o);
    }
    TExecucaoCli Restaura(const gera::MapaZip& mapa, const std::vector<int>& ordem) {
        std::vector<std::string> args{"restaurar", "--destino", (pasta / "rest").string()};
        for (int n : ordem) {
            args.push_back("--disco");
            args.push_back(mapa.arquivos.at(static_cast<size_t>(n)).string());
        }
        return RodaCli(args, pasta.Nativa(),
                       TOpcoesProcessoCli().Ambiente(kVariavelDaPastaTemporaria, Temporaria()));
    }
    std::string Temporaria() const { return (pasta / "tmp").string(); }
    bool TemporariaVazia() const { return fs::is_empty(pasta / "tmp"); }
    void SetUp() override { fs::create_directories(pasta / "tmp"); }

    PastaDeTeste pasta;
};

TEST_F(CliDiscos, OrdemCerta) {
    const auto mapa = Grava();
    ASSERT_EQ(mapa.arquivos.size(), 3u);
    const auto e = Restaura(mapa, {0, 1, 2});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(pasta / "rest/b.txt"), std::string(3000, 'b'));
    EXPECT_TRUE(TemporariaVazia());
}

TEST_F(CliDiscos, CopiasErradasTerminamComMensagem) {
    const auto mapa = Grava();
    ASSERT_EQ(mapa.arquivos.size(), 3u);
    struct Caso {
        const char* nome;
        std::vector<int> ordem;
        int codigo;
        int recusada;  // a cópia (posição em `ordem`) que a mensagem nomeia; -1: nenhuma
        const char* mensagem;
    };
    const Caso casos[] = {
        {"os dois primeiros trocados", {1, 0, 2}, 4, 1, "\" não foi gerado pelo K.A.P Backup"},
        {"ordem invertida", {2, 1, 0}, 4, 2, "\" não é o último disco de um backup gerado"},
        {"o último fora do lugar", {0, 2, 1}, 4, 2, "\" não é o último disco de um backup gerado"},
        {"só o primeiro disco", {0}, 4, 0, "\" não é o último disco de um backup gerado"},
        {"só o último disco", {2}, 2, -1, "falta a cópia do disco #2 (foram dadas 1)"},
        {"faltando o último", {0, 1}, 4, 1, "\" não é o último disco de um backup gerado"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(pasta / "rest");
        const auto e = Restaura(mapa, caso.ordem);
        EXPECT_EQ(e.codigo, caso.codigo) << e.erros;
        const std::string copia =
            caso.recusada < 0
                ? std::string()
                : "\"" + fs::absolute(mapa.arquivos[static_cast<size_t>(caso.ordem[caso.recusada])])
                             .string();
        EXPECT_NE(e.erros.find(copia + caso.mensagem), std::string::npos) << e.erros;
        EXPECT_NE(e.erros.find("com --disco uma cópia de cada disco, na ordem dos discos."),
                  std::string::npos)
            << e.erros;
        EXPECT_FALSE(fs::exists(pasta / "rest/a.txt"));
        EXPECT_TRUE(TemporariaVazia());
    }
}

// Um disco de outro backup com os mesmos nomes e tamanhos (outro conteúdo, outra
// hora) no lugar de um disco deste: recusado pelo cabeçalho local antes de gravar
// qualquer byte dele, com a mensagem que nomeia a cópia e saída 4.
TEST_F(CliDiscos, DiscoDeOutroBackupRecusado) {
    const auto mapa = Grava();
    const auto outro = Grava("outro", 'x', gera::DataHoraDos(2024, 1, 2, 3, 4, 8));
    ASSERT_EQ(outro.arquivos.size(), 3u);
    struct Caso {
        const char* nome;
        std::vector<fs::path> copias;
        size_t recusada;
    };
    const Caso casos[] = {
        {"primeiro disco de outro backup",
         {outro.arquivos[0], mapa.arquivos[1], mapa.arquivos[2]},
         0},
        {"segundo disco de outro backup",
         {mapa.arquivos[0], outro.arquivos[1], mapa.arquivos[2]},
         1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        fs::remove_all(pasta / "rest");
        std::vector<std::string> args{"restaurar", "--destino", (pasta / "rest").string()};
        for (const auto& copia : caso.copias) {
            args.push_back("--disco");
            args.push_back(copia.string());
        }
        const auto e =
            RodaCli(args, pasta.Nativa(),
                    TOpcoesProcessoCli().Ambiente(kVariavelDaPastaTemporaria, Temporaria()));
        EXPECT_EQ(e.codigo, 4) << e.erros;
        // Recusada na troca (o disco pedido de novo) ou na leitura do diretório
        // central que começa nela: a mensagem nomeia a cópia.
        EXPECT_NE(e.erros.find("\"" + fs::absolute(caso.copias[caso.recusada]).string() + "\" "),
                  std::string::npos)
            << e.erros;
        // Nenhum byte do outro backup num arquivo restaurado.
        for (const char* nome : {"a.txt", "b.txt", "c.txt"}) {
            const auto restaurado = pasta / "rest" / nome;
            if (fs::exists(restaurado)) {
                EXPECT_EQ(LeArquivoInteiro(restaurado).find_first_of("xyz"), std::string::npos)
                    << nome;
            }
        }
        EXPECT_TRUE(TemporariaVazia());
    }
}

// Cópias que o motor não consegue conferir na troca (um disco no lugar de outro
// no meio dos dados, um disco que falta): a execução termina, com falha.
TEST_F(CliDiscos, CopiasRepetidasOuFaltandoTerminam) {
    const auto mapa = Grava();
    const std::vector<int> ordens[] = {{0, 0, 2}, {1, 1, 2}, {0, 2}, {2, 2, 2}};
    for (const auto& ordem : ordens) {
        SCOPED_TRACE(::testing::PrintToString(ordem));
        fs::remove_all(pasta / "rest");
        const auto e = Restaura(mapa, ordem);
        EXPECT_NE(e.codigo, -2) << "a execução não terminou";
        EXPECT_NE(e.codigo, 0) << e.erros;
        EXPECT_TRUE(TemporariaVazia());
    }
}

// Cabeçalho local danificado num disco pedido: a mesma cópia seria dada de novo.
TEST_F(CliDiscos, CabecalhoLocalDanificadoNoDiscoPedido) {
    const auto mapa = Grava();
    gera::AplicaDano(mapa, gera::Dano::AssinaturaLocal, 0);
    const auto e = Restaura(mapa, {0, 1, 2});
    EXPECT_EQ(e.codigo, 4) << e.erros;
    EXPECT_NE(e.erros.find("A cópia \"" + fs::absolute(mapa.arquivos[0]).string() +
                           "\" não é o disco #1 deste backup, ou está corrompida."),
              std::string::npos)
        << e.erros;
    EXPECT_FALSE(fs::exists(pasta / "rest/a.txt"));
}

// Um disco do meio que não existe mais: uso errado, antes de abrir qualquer coisa.
TEST_F(CliDiscos, CopiaQueNaoExiste) {
    const auto mapa = Grava();
    const auto e = RodaCli({"listar", "--disco", mapa.arquivos[0].string(), "--disco",
                            (pasta / "nao.zip").string(), "--disco", mapa.arquivos[2].string()},
                           pasta.Nativa(),
                           TOpcoesProcessoCli().Ambiente(kVariavelDaPastaTemporaria, Temporaria()));
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("O arquivo \"" + (pasta / "nao.zip").string() + "\" não existe."),
              std::string::npos)
        << e.erros;
}

}  // namespace
