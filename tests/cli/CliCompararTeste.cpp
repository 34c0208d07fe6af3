// comparar e fita comparar: a árvore restaurada é igual ao backup; cada mudança
// feita nela depois (um byte, o tamanho, a data, o somente leitura, o arquivo
// apagado) sai na linha da entrada e no código 1, sem nada criado nem mudado.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "../app/VolumesDeTeste.h"
#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/FluxoBackup.h"
#include "gera/VolumeFita.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

// Uma mudança na árvore restaurada e a linha que ela dá.
struct TMudanca {
    const char* nome;
    std::function<void(const fs::path& arquivo)> aplica;
    const char* linha;  // nula: tudo igual
    // A mudança cabe na resolução de 2 s da data do DOS: igual quando o backup só
    // guarda essa data (o ZIP sem as datas NTFS).
    bool cabeNaDataDoDos = false;
};

// Muda o conteúdo mantendo a data.
void TrocaPrimeiroByte(const fs::path& arquivo) {
    const auto data = fs::last_write_time(arquivo);
    std::string conteudo = LeArquivoInteiro(arquivo);
    conteudo[0] = 'X';
    GravaArquivoInteiro(arquivo, conteudo);
    fs::last_write_time(arquivo, data);
}

void Acrescenta(const fs::path& arquivo) {
    const auto data = fs::last_write_time(arquivo);
    GravaArquivoInteiro(arquivo, LeArquivoInteiro(arquivo) + "+");
    fs::last_write_time(arquivo, data);
}

std::vector<TMudanca> MontaMudancas() {
    std::vector<TMudanca> mudancas = {
        {"nenhuma", [](const fs::path&) {}, nullptr},
        {"um byte", TrocaPrimeiroByte, "diferente: conteúdo  docs\\a.txt\n"},
        {"tamanho", Acrescenta, "diferente: tamanho  docs\\a.txt\n"},
        {"data",
         [](const fs::path& a) {
             fs::last_write_time(a, fs::last_write_time(a) - std::chrono::hours(25));
         },
         "diferente: data  docs\\a.txt\n"},
        {"um segundo",
         [](const fs::path& a) {
             fs::last_write_time(a, fs::last_write_time(a) + std::chrono::seconds(1));
         },
         "diferente: data  docs\\a.txt\n", true},
        {"somente leitura",
         [](const fs::path& a) {
             fs::permissions(
                 a, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                 fs::perm_options::remove);
         },
         "diferente: atributos  docs\\a.txt\n"},
        {"apagado", [](const fs::path& a) { fs::remove(a); }, "diferente: ausente  docs\\a.txt\n"},
        // Uma pasta no nome não é o arquivo.
        {"pasta no lugar",
         [](const fs::path& a) {
             fs::remove(a);
             fs::create_directory(a);
         },
         "diferente: ausente  docs\\a.txt\n"},
    };
#ifndef _WIN32
    // Nem um fifo, que nunca é aberto (a abertura esperaria por quem grave nele).
    mudancas.push_back({"fifo no lugar",
                        [](const fs::path& a) {
                            fs::remove(a);
                            ASSERT_EQ(mkfifo(a.c_str(), 0600), 0);
                        },
                        "diferente: ausente  docs\\a.txt\n"});
#endif
    return mudancas;
}

const std::vector<TMudanca>& Mudancas() {
    static const std::vector<TMudanca> mudancas = MontaMudancas();
    return mudancas;
}

class CliComparar : public ::testing::Test {
  protected:
    fs::path Arvore() const { return pasta / "rest"; }
    TExecucaoCli Roda(const std::vector<std::string>& args) {
        return RodaCli(args, pasta.Nativa());
    }
    // Restaura, aplica a mudança a docs\a.txt e compara (args: o comando até a fonte).
    void ConfereMudancas(const std::vector<std::string>& restaurar,
                         const std::vector<std::string>& comparar, bool soDataDoDos) {
        for (const auto& m : Mudancas()) {
            SCOPED_TRACE(m.nome);
            fs::remove_all(Arvore());
            auto args = restaurar;
            args.insert(args.end(), {"--destino", Arvore().string(), "--quieto"});
            auto e = Roda(args);
            ASSERT_EQ(e.codigo, 0) << e.erros;
            m.aplica(Arvore() / "docs" / "a.txt");
            args = comparar;
            args.insert(args.end(), {"--com", Arvore().string()});
            e = Roda(args);
            const char* linha = soDataDoDos && m.cabeNaDataDoDos ? nullptr : m.linha;
            if (!linha) {
                EXPECT_EQ(e.codigo, 0) << e.erros;
                EXPECT_EQ(e.saida, "comparar: 2 igual(is), 0 diferente(s), 0 falha(s)\n");
            } else {
                EXPECT_EQ(e.codigo, 1) << e.erros;
                EXPECT_EQ(e.saida, std::string(linha) +
                                       "comparar: 1 igual(is), 1 diferente(s), 0 falha(s)\n");
            }
            // Restaura a escrita para a próxima volta apagar a árvore no Windows.
            if (fs::is_regular_file(Arvore() / "docs" / "a.txt")) {
                fs::permissions(Arvore() / "docs" / "a.txt", fs::perms::owner_write,
                                fs::perm_options::add);
            }
        }
    }

    PastaDeTeste pasta;
};

class CliCompararZip : public CliComparar {
  protected:
    std::string Zip() const { return (pasta / "b.zip").string(); }
    gera::MapaZip Grava() {
        return gera::GravaZip(pasta / "b.zip",
                              {gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", "aaaa"),
                               gera::ArquivoZip(u"c.txt", "c")});
    }
};

TEST_F(CliCompararZip, CadaMudancaNaArvoreRestaurada) {
    Grava();
    ConfereMudancas({"restaurar", Zip()}, {"comparar", Zip()}, true);
}

TEST_F(CliCompararZip, SelecaoJsonENadaCriado) {
    Grava();
    fs::create_directories(Arvore());
    // A árvore vazia: tudo ausente, e nenhuma pasta nem arquivo aparece nela.
    auto e = Roda({"comparar", Zip(), "--com", Arvore().string(), "--json", "docs\\"});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    EXPECT_EQ(e.saida,
              "{\"comando\":\"comparar\",\"iguais\":0,\"diferentes\":1,\"falhas\":0,"
              "\"codigo\":1,\"entradas\":[{\"nome\":\"docs\\\\a.txt\",\"igual\":false,"
              "\"diferencas\":[\"ausente\"]}]}\n");
    EXPECT_TRUE(fs::is_empty(Arvore()));
    e = Roda({"comparar", Zip(), "--com", (pasta / "nao").string()});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("não existe"), std::string::npos) << e.erros;
    EXPECT_FALSE(fs::exists(pasta / "nao"));
    e = Roda({"comparar", Zip()});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("falta --com PASTA"), std::string::npos) << e.erros;
}

// O backup danificado é uma falha do backup, não uma diferença da pasta.
TEST_F(CliCompararZip, CrcErradoEhFalhaDoBackup) {
    const auto mapa = Grava();
    auto e = Roda({"restaurar", Zip(), "--destino", Arvore().string(), "--quieto"});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 1);
    e = Roda({"comparar", Zip(), "--com", Arvore().string()});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_NE(e.erros.find("problemas no CRC"), std::string::npos) << e.erros;
    EXPECT_EQ(e.saida, "comparar: 1 igual(is), 0 diferente(s), 1 falha(s)\n");
    EXPECT_EQ(LeArquivoInteiro(Arvore() / "docs" / "a.txt"), "aaaa");
}

// A senha errada é o backup que não se lê (4), com a pasta intacta e sem veredito.
TEST_F(CliCompararZip, SenhaErrada) {
    gera::OpcoesZip opcoes;
    opcoes.senha = u"Abc";
    gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(u"a.txt", "aaaa")}, opcoes);
    auto e = Roda({"restaurar", Zip(), "--senha", "Abc", "--destino", Arvore().string()});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    e = Roda({"comparar", Zip(), "--senha", "xyz", "--com", Arvore().string()});
    EXPECT_EQ(e.codigo, 4) << e.erros;
    EXPECT_EQ(e.saida.find("diferente:"), std::string::npos) << e.saida;
    EXPECT_EQ(LeArquivoInteiro(Arvore() / "a.txt"), "aaaa");
    e = Roda({"comparar", Zip(), "--senha", "Abc", "--com", Arvore().string()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
}

// Num backup com segurança os bytes são o fluxo de backup: o comparado é o
// conteúdo dos registros de dados, não os registros.
TEST_F(CliCompararZip, FluxoDeBackupComparaOsDados) {
    gera::OpcoesZip opcoes;
    opcoes.marcador.backupACL = true;
    auto arquivo = gera::ArquivoZip(u"docs\\a.txt", "");
    arquivo.conteudo = gera::FluxoBackup().Dados("dados").ComoConteudo();
    gera::GravaZip(pasta / "b.zip", {gera::PastaZip(u"docs\\"), arquivo}, opcoes);
    auto e = Roda({"restaurar", Zip(), "--destino", Arvore().string(), "--quieto"});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    e = Roda({"comparar", Zip(), "--com", Arvore().string()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(e.saida, "comparar: 1 igual(is), 0 diferente(s), 0 falha(s)\n");
    TrocaPrimeiroByte(Arvore() / "docs" / "a.txt");
    e = Roda({"comparar", Zip(), "--com", Arvore().string()});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    EXPECT_EQ(e.saida,
              "diferente: conteúdo  docs\\a.txt\n"
              "comparar: 0 igual(is), 1 diferente(s), 0 falha(s)\n");
}

class CliCompararFita : public CliComparar {
  protected:
    std::string Imagem() const { return (pasta / "f.tap").string(); }
    void Grava() {
        gera::FitaSimples f;
        f.tamanhoBloco = 4096;
        // Com as datas (a zero não foi guardada: não se compara).
        auto a = ItemDeTeste(u"docs\\a.txt", "aaa");
        a.criacao = a.ultimoAcesso = a.ultimaGravacao = 133500000000000000ull;
        f.volumes = {
            VolumeDeTeste(u"Docs", {ItemDeTeste(u"docs\\"), a, ItemDeTeste(u"b.txt", "bb")})};
        gera::GravaImagemSimh(gera::MontaFitaSimples(f), fs::path(Imagem()));
    }
};

TEST_F(CliCompararFita, CadaMudancaNaArvoreRestaurada) {
    Grava();
    ConfereMudancas({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1"},
                    {"fita", "comparar", "--imagem", Imagem(), "--volume", "1"}, false);
}

}  // namespace
