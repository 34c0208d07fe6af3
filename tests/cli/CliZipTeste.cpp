// kap-restaura-cli sobre backups ZIP do gerador: listar, testar e restaurar, com
// filtros, senha, políticas, discos e os códigos de saída.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../platform/SobOWine.h"
#include "JsonLido.h"
#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "ProgramaComUnidades.h"
#include "PulaNoWindows.h"
#include "RelatorioLido.h"
#include "gera/FluxoBackup.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

class CliZip : public ::testing::Test {
  protected:
    std::string Zip() const { return (pasta / "b.zip").string(); }
    std::string Destino() const { return (pasta / "rest").string(); }
    fs::path Restaurado(const std::string& rel) const { return pasta / "rest" / rel; }

    gera::MapaZip Grava(const gera::OpcoesZip& opcoes = {}) {
        return gera::GravaZip(pasta / "b.zip",
                              {gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", "aaaa"),
                               gera::ArquivoZip(u"docs\\b.txt", std::string(3000, 'b')),
                               gera::PastaZip(u"vazia\\"), gera::ArquivoZip(u"c.txt", "c")},
                              opcoes);
    }
    TExecucaoCli Roda(const std::vector<std::string>& args) {
        return RodaCli(args, pasta.Nativa());
    }

    PastaDeTeste pasta;
};

TEST_F(CliZip, ListarTextoEJson) {
    Grava();
    auto e = Roda({"listar", Zip()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("docs\\a.txt"), std::string::npos);
    EXPECT_NE(e.saida.find("vazia\\"), std::string::npos);
    EXPECT_NE(e.saida.find("3 arquivo(s), 3005 bytes"), std::string::npos);
    e = Roda({"listar", Zip(), "--json"});
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(e.saida.front(), '{');
    EXPECT_NE(e.saida.find("\"nome\":\"docs\\\\a.txt\""), std::string::npos);
    EXPECT_NE(e.saida.find("\"arquivos\":3"), std::string::npos);
}

TEST_F(CliZip, TestarConfereSemGravarNada) {
    Grava();
    auto e = Roda({"testar", Zip()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("3 arquivo(s) conferido(s), 0 falha(s)"), std::string::npos);
    EXPECT_FALSE(fs::exists(pasta / "docs"));
    EXPECT_FALSE(fs::exists(pasta / "c.txt"));
}

TEST_F(CliZip, TestarAchaOErroDeCrc) {
    gera::AplicaDano(Grava(), gera::Dano::DadoAlterado, 2);
    auto e = Roda({"testar", Zip()});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_NE(e.erros.find("problemas no CRC"), std::string::npos);
    EXPECT_NE(e.saida.find("2 arquivo(s) conferido(s), 1 falha(s)"), std::string::npos);
}

// --saida-padrao: os bytes exatos das entradas escolhidas em stdout, na ordem do
// backup (guardada e comprimida), o resumo em stderr e nada no disco.
TEST_F(CliZip, SaidaPadraoDaOsBytesDasEntradas) {
    std::string variado(70000, '\0');
    for (size_t i = 0; i < variado.size(); ++i) {
        variado[i] = static_cast<char>((i * 7919) >> 3);
    }
    const std::string texto = "linha 1\r\nlinha 2\n" + std::string(5000, 'x');
    const auto mapa = gera::GravaZip(
        pasta / "b.zip",
        {gera::PastaZip(u"docs\\"),
         gera::ArquivoZip(u"docs\\guardado.bin", variado, gera::MetodoZip::Armazenado),
         gera::ArquivoZip(u"docs\\comprimido.txt", texto, gera::MetodoZip::Deflate),
         gera::ArquivoZip(u"c.txt", "c")});
    struct Caso {
        std::vector<std::string> selecao;
        std::string bytes;
    };
    const Caso casos[] = {
        {{"docs\\guardado.bin"}, variado},
        {{"docs\\comprimido.txt"}, texto},
        // A ordem é a do backup, não a da linha de comando.
        {{"c.txt", "docs\\"}, variado + texto + "c"},
        {{}, variado + texto + "c"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.selecao.empty() ? "tudo" : c.selecao.front());
        std::vector<std::string> args{"restaurar", Zip(), "--saida-padrao"};
        args.insert(args.end(), c.selecao.begin(), c.selecao.end());
        auto e = Roda(args);
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_TRUE(e.saida == c.bytes) << e.saida.size() << " bytes de " << c.bytes.size();
        EXPECT_NE(e.erros.find("restaurar: "), std::string::npos) << e.erros;
        EXPECT_FALSE(fs::exists(pasta / "docs"));
    }
    // O membro danificado: 1, e a CRC dita pelo nome no backup.
    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 2);
    auto e = Roda({"restaurar", Zip(), "--saida-padrao", "docs\\comprimido.txt"});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_NE(e.erros.find("problemas no CRC"), std::string::npos) << e.erros;
    EXPECT_NE(e.erros.find("docs\\comprimido.txt"), std::string::npos) << e.erros;
    EXPECT_EQ(e.erros.find("kap-restaura-cli-testar"), std::string::npos) << e.erros;
}

// Um pipe fechado na saída padrão para a execução como um cancelamento; junto com
// --destino, a saída padrão é uso errado.
TEST_F(CliZip, SaidaPadraoNumPipeFechadoEUsoErrado) {
    gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(u"g.bin", std::string(1 << 20, 'g'))});
    auto e = RodaCli({"restaurar", Zip(), "--saida-padrao"}, pasta.Nativa(),
                     TOpcoesProcessoCli().PipesFechados(true, false));
    EXPECT_EQ(e.codigo, 3) << e.erros;
    e = Roda({"restaurar", Zip(), "--saida-padrao", "--destino", Destino()});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("--saida-padrao"), std::string::npos) << e.erros;
    EXPECT_TRUE(e.saida.empty());
    EXPECT_FALSE(fs::exists(Restaurado("")));
}

// Um arquivo gravado como fluxo de backup não vai para a saída padrão: a entrada
// falha com o motivo, e nada sai.
TEST_F(CliZip, SaidaPadraoRecusaOFluxoDeBackup) {
    gera::OpcoesZip opcoes;
    opcoes.marcador.backupACL = true;
    auto arquivo = gera::ArquivoZip(u"f.bin", "");
    arquivo.conteudo = gera::FluxoBackup().Dados("dados").ComoConteudo();
    gera::GravaZip(pasta / "b.zip", {arquivo}, opcoes);
    auto e = Roda({"restaurar", Zip(), "--saida-padrao"});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    EXPECT_NE(e.erros.find("gravação de backup"), std::string::npos) << e.erros;
    EXPECT_TRUE(e.saida.empty());
}

// --relatorio: uma linha por entrada tratada (a danificada também, com o motivo) e
// o resumo no fim, no teste e na restauração.
TEST_F(CliZip, RelatorioUmaLinhaPorEntrada) {
    gera::AplicaDano(Grava(), gera::Dano::DadoAlterado, 2);
    const std::string relatorio = (pasta / "rel.jsonl").string();
    auto e = Roda({"testar", Zip(), "--relatorio", relatorio});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    auto linhas = LeRelatorio(relatorio);
    ASSERT_EQ(linhas.size(), 4u);
    const struct {
        const char* nome;
        std::string conteudo;
        const char* resultado;
    } esperadas[] = {
        {"docs\\a.txt", "aaaa", "restaurado"},
        {"docs\\b.txt", std::string(3000, 'b'), "falhou"},
        {"c.txt", "c", "restaurado"},
    };
    for (size_t i = 0; i < std::size(esperadas); ++i) {
        SCOPED_TRACE(esperadas[i].nome);
        const TJsonLido& l = linhas[i];
        EXPECT_EQ(l["nome"].texto, esperadas[i].nome);
        EXPECT_EQ(l["destino"].tipo, TJsonLido::Tipo::Nulo);
        EXPECT_EQ(l["tamanho"].Inteiro(), static_cast<int64_t>(esperadas[i].conteudo.size()));
        EXPECT_EQ(l["crc"].texto, CrcEmHexa(esperadas[i].conteudo));
        EXPECT_EQ(l["resultado"].texto, esperadas[i].resultado);
        EXPECT_EQ(l.objeto.count("motivo"), i == 1 ? 1u : 0u);
    }
    EXPECT_NE(linhas[1]["motivo"].texto.find("problemas no CRC"), std::string::npos);
    EXPECT_EQ(linhas[3]["resumo"]["falhas"].Inteiro(), 1);
    EXPECT_EQ(linhas[3]["resumo"]["codigo"].Inteiro(), 1);

    // Na restauração, o destino de cada uma; um relatório que já existe ou dentro do
    // destino é uso errado, e o que existia não muda.
    const std::string outro = (pasta / "rel2.jsonl").string();
    e = Roda({"restaurar", Zip(), "--destino", Destino(), "--em-erro", "continuar",
              "--relatorio=" + outro});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    linhas = LeRelatorio(outro);
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(fs::path(linhas[0]["destino"].texto), Restaurado("docs/a.txt"));
    EXPECT_EQ(linhas[1]["resultado"].texto, "falhou");
    EXPECT_EQ(linhas[2]["resultado"].texto, "restaurado");
    const std::string antes = LeArquivoInteiro(outro);
    for (const std::string& r : {outro, (Restaurado("docs") / "rel.jsonl").string()}) {
        SCOPED_TRACE(r);
        e = Roda({"restaurar", Zip(), "--destino", Destino(), "--sobrescrever", "sempre",
                  "--relatorio", r});
        EXPECT_EQ(e.codigo, 2);
        EXPECT_NE(e.erros.find("--relatorio"), std::string::npos) << e.erros;
        EXPECT_FALSE(fs::exists(Restaurado("docs") / "rel.jsonl"));
    }
    EXPECT_EQ(LeArquivoInteiro(outro), antes);
    // Com --sobrescrever nunca, as que já estavam no destino são puladas.
    const std::string terceiro = (pasta / "rel3.jsonl").string();
    e = Roda({"restaurar", Zip(), "--destino", Destino(), "--sobrescrever", "nunca", "c.txt",
              "--relatorio", terceiro});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    linhas = LeRelatorio(terceiro);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0]["resultado"].texto, "pulado");
}

// Tudo o que está abaixo da pasta, com o tamanho de cada arquivo (menos as saídas
// do programa, cli.out e cli.err).
std::vector<std::string> Conteudo(const fs::path& raiz) {
    std::vector<std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        if (e.path().filename().string().rfind("cli.", 0) == 0) {
            continue;
        }
        r.push_back(fs::relative(e.path(), raiz).generic_string() + " " +
                    (e.is_regular_file() ? std::to_string(e.file_size()) : "pasta"));
    }
    std::sort(r.begin(), r.end());
    return r;
}

// O teste não grava nada, nem numa pasta temporária: com TMPDIR inutilizável (um
// arquivo) ele confere o backup e não cria nada; o membro danificado ainda falha
// pela CRC, dito pelo nome no backup.
TEST_F(CliZip, TestarSemPastaTemporariaNaoCriaNada) {
    const auto mapa = Grava();
    GravaArquivoInteiro(pasta / "tmp", "não é uma pasta");
    const auto antes = Conteudo(pasta.Nativa());
    const auto opcoes =
        TOpcoesProcessoCli().Ambiente(kVariavelDaPastaTemporaria, (pasta / "tmp").string());
    auto e = RodaCli({"testar", Zip()}, pasta.Nativa(), opcoes);
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("3 arquivo(s) conferido(s), 0 falha(s)"), std::string::npos);
    EXPECT_EQ(Conteudo(pasta.Nativa()), antes);

    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 2);
    const auto danificado = Conteudo(pasta.Nativa());
    e = RodaCli({"testar", Zip()}, pasta.Nativa(), opcoes);
    EXPECT_EQ(e.codigo, 1);
    EXPECT_NE(e.erros.find("problemas no CRC"), std::string::npos) << e.erros;
    EXPECT_NE(e.erros.find("docs\\b.txt"), std::string::npos) << e.erros;
    EXPECT_EQ(e.erros.find("kap-restaura-cli-testar"), std::string::npos) << e.erros;
    EXPECT_NE(e.saida.find("2 arquivo(s) conferido(s), 1 falha(s)"), std::string::npos);
    EXPECT_EQ(Conteudo(pasta.Nativa()), danificado);
}

TEST_F(CliZip, CodigosDaAbertura) {
    auto e = Roda({"testar", Zip()});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("não existe."), std::string::npos);
    gera::AplicaDano(Grava(), gera::Dano::AssinaturaCentral);
    e = Roda({"listar", Zip()});
    EXPECT_EQ(e.codigo, 4);
    EXPECT_NE(e.erros.find("não foi gerado pelo K.A.P Backup"), std::string::npos);
    e = Roda({"restaurar", Zip()});
    EXPECT_EQ(e.codigo, 2);
}

TEST_F(CliZip, RestaurarTudoComPastasVazias) {
    Grava();
    auto e = Roda({"restaurar", Zip(), "--destino", Destino()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaaa");
    EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), "c");
    EXPECT_TRUE(fs::is_directory(Restaurado("vazia")));
}

// Com o switch de segurança: o fluxo alternativo grande vai para "f.bin:grande";
// quando esse nome está ocupado, o arquivo sai sem o fluxo, o resumo diz e o
// código é 1.
TEST_F(CliZip, FluxoAlternativoGuardadoOuContado) {
    KAP_PULA_NO_WINDOWS(kSemXattrNoWindows);
    gera::OpcoesZip opcoes;
    opcoes.marcador.backupACL = true;
    auto arquivo = gera::ArquivoZip(u"f.bin", "");
    const std::vector<uint8_t> grande(70000, 'g');
    arquivo.conteudo =
        gera::FluxoBackup().Dados("dados").Alternativo(u"grande", grande).ComoConteudo();
    gera::GravaZip(pasta / "b.zip", {arquivo}, opcoes);
    auto e = Roda({"restaurar", Zip(), "--destino", Destino()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("f.bin")), "dados");
    EXPECT_EQ(LeArquivoInteiro(Restaurado("f.bin:grande")), std::string(70000, 'g'));

    fs::remove_all(Restaurado(""));
    fs::create_directories(Restaurado("f.bin:grande"));
    const std::string relatorio = (pasta / "rel.jsonl").string();
    e = Roda({"restaurar", Zip(), "--destino", Destino(), "--relatorio", relatorio});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("f.bin")), "dados");
    const auto linhas = LeRelatorio(relatorio);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0]["resultado"].texto, "restaurado sem metadados");
    EXPECT_NE(e.saida.find("1 arquivo(s) restaurado(s), 0 falha(s), 1 restaurado(s) sem fluxo "
                           "alternativo ou segurança"),
              std::string::npos)
        << e.saida;
}

TEST_F(CliZip, EntradasArquivoEPasta) {
    Grava();
    auto e = Roda({"restaurar", Zip(), "--destino", Destino(), "docs\\", "--sem-pastas"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_TRUE(fs::exists(Restaurado("a.txt")));
    EXPECT_TRUE(fs::exists(Restaurado("b.txt")));
    EXPECT_FALSE(fs::exists(Restaurado("c.txt")));
    e = Roda({"restaurar", Zip(), "--destino", Destino(), "docs/B.TXT", "c.txt", "--sobrescrever",
              "sempre"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_TRUE(fs::exists(Restaurado("docs/b.txt")));
    EXPECT_FALSE(fs::exists(Restaurado("docs/a.txt")));
    EXPECT_TRUE(fs::exists(Restaurado("c.txt")));
    e = Roda({"restaurar", Zip(), "--destino", Destino(), "nada.txt"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("entrada não encontrada no backup: \"nada.txt\""), std::string::npos);
}

// Padrões e exclusões em restaurar e testar, com as opções na forma "--opção=valor".
TEST_F(CliZip, PadroesEExclusoes) {
    Grava();
    const struct {
        std::vector<std::string> selecao;
        std::vector<std::string> ficam;  // os que saem, dos três arquivos
    } casos[] = {
        {{"*.TXT"}, {"c.txt"}},
        {{"docs/*.txt"}, {"docs/a.txt", "docs/b.txt"}},
        {{"**\\?.txt", "--excluir=docs\\b*"}, {"c.txt", "docs/a.txt"}},
        {{"--excluir", "docs\\"}, {"c.txt"}},
        {{"d*\\", "--excluir=*\\a.txt"}, {"docs/b.txt"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.selecao.front());
        fs::remove_all(Restaurado(""));
        std::vector<std::string> args{"restaurar", Zip(), "--destino=" + Destino()};
        args.insert(args.end(), c.selecao.begin(), c.selecao.end());
        auto e = Roda(args);
        EXPECT_EQ(e.codigo, 0) << e.erros;
        for (const char* arquivo : {"c.txt", "docs/a.txt", "docs/b.txt"}) {
            const bool fica = std::find(c.ficam.begin(), c.ficam.end(), arquivo) != c.ficam.end();
            EXPECT_EQ(fs::exists(Restaurado(arquivo)), fica) << arquivo;
        }
        // testar confere a mesma seleção.
        args = {"testar", Zip()};
        args.insert(args.end(), c.selecao.begin(), c.selecao.end());
        e = Roda(args);
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_NE(e.saida.find(std::to_string(c.ficam.size()) + " arquivo(s) conferido(s)"),
                  std::string::npos)
            << e.saida;
    }
    // Um padrão que não casa com nada é como um nome que não existe; --excluir que
    // tira tudo também é uso errado, e nada é gravado.
    fs::remove_all(Restaurado(""));
    auto e = Roda({"restaurar", Zip(), "--destino", Destino(), "*.doc"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("entrada não encontrada no backup: \"*.doc\""), std::string::npos);
    e = Roda({"testar", Zip(), "--excluir", "**"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("--excluir deixou todos de fora"), std::string::npos) << e.erros;
    e = Roda({"restaurar", Zip(), "--destino=", "c.txt"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_FALSE(fs::exists(Restaurado("")));
}

// --json em restaurar e testar: um só documento na saída padrão, com as contagens
// e o código; numa falha, o documento de erro.
TEST_F(CliZip, JsonDoResumo) {
    const auto mapa = Grava();
    fs::create_directories(Restaurado(""));
    GravaArquivoInteiro(Restaurado("c.txt"), "meu");
    auto e = Roda({"restaurar", Zip(), "--destino", Destino(), "--sobrescrever=nunca", "--json"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    auto d = LeJson(e.saida);
    EXPECT_EQ(d["comando"].texto, "restaurar");
    EXPECT_EQ(d["restaurados"].Inteiro(), 2);
    EXPECT_EQ(d["naoSobrescritos"].Inteiro(), 1);
    EXPECT_EQ(d["falhas"].Inteiro(), 0);
    EXPECT_EQ(d["semMetadados"].Inteiro(), 0);
    EXPECT_EQ(d["codigo"].Inteiro(), 0);
    EXPECT_GE(d["bytes"].Inteiro(), 3004);
    EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), "meu");

    e = Roda({"testar", Zip(), "docs\\", "--json"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    d = LeJson(e.saida);
    EXPECT_EQ(d["comando"].texto, "testar");
    EXPECT_EQ(d["restaurados"].Inteiro(), 2);
    EXPECT_EQ(d["bytes"].Inteiro(), 3004);

    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 2);
    e = Roda({"testar", Zip(), "--json"});
    EXPECT_EQ(e.codigo, 1);
    d = LeJson(e.saida);
    EXPECT_EQ(d["restaurados"].Inteiro(), 2);
    EXPECT_EQ(d["falhas"].Inteiro(), 1);
    EXPECT_EQ(d["falhasDeArquivo"].Inteiro(), 1);
    EXPECT_EQ(d["codigo"].Inteiro(), 1);
    EXPECT_NE(e.erros.find("problemas no CRC"), std::string::npos);

    e = Roda({"restaurar", Zip(), "--destino", Destino(), "nada.txt", "--json"});
    EXPECT_EQ(e.codigo, 2);
    d = LeJson(e.saida);
    EXPECT_EQ(d["erro"]["codigo"].Inteiro(), 2);
    EXPECT_EQ(d["erro"]["mensagem"].texto, "entrada não encontrada no backup: \"nada.txt\"");
    e = Roda({"testar", (pasta / "nao.zip").string(), "--json"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_EQ(LeJson(e.saida)["erro"]["codigo"].Inteiro(), 2);
}

TEST_F(CliZip, Sobrescrever) {
    Grava();
    fs::create_directories(Restaurado(""));
    struct Caso {
        const char* politica;
        const char* fica;
    };
    for (const Caso c : {Caso{"nunca", "meu"}, Caso{"perguntar", "meu"}, Caso{"sempre", "c"}}) {
        SCOPED_TRACE(c.politica);
        GravaArquivoInteiro(Restaurado("c.txt"), "meu");
        auto e = Roda(
            {"restaurar", Zip(), "--destino", Destino(), "c.txt", "--sobrescrever", c.politica});
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), c.fica);
        const bool pulou = std::string(c.fica) == "meu";
        EXPECT_NE(e.saida.find(pulou ? "0 arquivo(s) restaurado(s), 1 não sobrescrito(s)"
                                     : "1 arquivo(s) restaurado(s), 0 falha(s)"),
                  std::string::npos)
            << e.saida;
    }
}

TEST_F(CliZip, EmErroPararOuContinuar) {
    const auto mapa = Grava();
    gera::AplicaDano(mapa, gera::Dano::TamanhoOriginalErrado, 1);
    gera::AplicaDano(mapa, gera::Dano::TamanhoOriginalErrado, 2);
    for (const char* politica : {"parar", "perguntar", "continuar"}) {
        SCOPED_TRACE(politica);
        fs::remove_all(Restaurado(""));
        auto e = Roda({"restaurar", Zip(), "--destino", Destino(), "--em-erro", politica});
        EXPECT_EQ(e.codigo, 1) << e.erros;
        const bool continua = std::string(politica) == "continuar";
        EXPECT_EQ(fs::exists(Restaurado("c.txt")), continua);
        EXPECT_EQ(e.saida.find("2 falha(s)") != std::string::npos, continua);
    }
}

// Depois do resumo, em stderr, cada arquivo que falhou com o motivo; com --quieto, não.
TEST_F(CliZip, FalhasListadasDepoisDoResumo) {
    const auto mapa = Grava();
    gera::AplicaDano(mapa, gera::Dano::TamanhoOriginalErrado, 1);  // docs\a.txt
    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 2);           // docs\b.txt
    for (const bool quieto : {false, true}) {
        SCOPED_TRACE(quieto);
        fs::remove_all(Restaurado(""));
        std::vector<std::string> args = {"restaurar", Zip(),       "--destino",
                                         Destino(),   "--em-erro", "continuar"};
        if (quieto) {
            args.push_back("--quieto");
        }
        const auto e = Roda(args);
        EXPECT_EQ(e.codigo, 1) << e.erros;
        EXPECT_NE(e.saida.find("2 falha(s)"), std::string::npos) << e.saida;
        const std::string crc =
            "b.txt: problemas no CRC. O arquivo não foi restaurado corretamente.";
        const size_t linhaB = e.erros.rfind(crc);
        EXPECT_EQ(linhaB != std::string::npos, !quieto) << e.erros;
        if (!quieto) {
            // As duas por último, em ordem, uma por linha.
            const size_t linhaA = e.erros.rfind("a.txt: ");
            ASSERT_NE(linhaA, std::string::npos) << e.erros;
            EXPECT_LT(linhaA, linhaB);
            EXPECT_EQ(e.erros.compare(e.erros.size() - crc.size() - 1, crc.size() + 1, crc + "\n"),
                      0)
                << e.erros;
            const std::string fim = e.erros.substr(linhaA);
            EXPECT_EQ(std::count(fim.begin(), fim.end(), '\n'), 2) << e.erros;
        }
    }
}

// Uma pasta recusada (fora do destino) conta no resumo, como no código de saída, e
// é a última linha de stderr, com o motivo.
TEST_F(CliZip, PastaRecusadaContaNasFalhas) {
    gera::GravaZip(pasta / "b.zip",
                   {gera::PastaZip(u"..\\fora\\"), gera::ArquivoZip(u"c.txt", "c")});
    const auto e = Roda({"restaurar", Zip(), "--destino", Destino(), "--em-erro", "continuar"});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    EXPECT_EQ(e.saida, "restaurar: 1 arquivo(s) restaurado(s), 1 falha(s)\n");
    const size_t ultima = e.erros.rfind("kap-restaura-cli: ");
    ASSERT_NE(ultima, std::string::npos) << e.erros;
    EXPECT_NE(e.erros.find("fora", ultima), std::string::npos) << e.erros;
    // A do relato, não a da pergunta.
    EXPECT_EQ(e.erros.find("Continuar", ultima), std::string::npos) << e.erros;
    EXPECT_FALSE(fs::exists(pasta / "fora"));
}

TEST_F(CliZip, Senha) {
    gera::OpcoesZip o;
    o.senha = u"Segredo";
    Grava(o);
    auto e = Roda({"restaurar", Zip(), "--destino", Destino(), "--senha", "Segredo"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaaa");
    fs::remove_all(Restaurado(""));
    e = Roda({"restaurar", Zip(), "--destino", Destino(), "--senha", "segredo", "--em-erro",
              "continuar"});
    EXPECT_EQ(e.codigo, 4);  // senha errada para todos
    EXPECT_FALSE(fs::exists(Restaurado("c.txt")));
    e = Roda({"testar", Zip()});  // sem senha e sem terminal
    EXPECT_EQ(e.codigo, 4);
    EXPECT_NE(e.erros.find("informe --senha"), std::string::npos);
}

TEST_F(CliZip, LocalOriginalPedeCaminhosCompletos) {
    Grava();
    auto e = Roda({"restaurar", Zip(), "--local-original"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("use --destino"), std::string::npos);
}

// Um backup com caminhos completos em Z: não escreve em qualquer lugar de "/": no
// POSIX, Z: (como qualquer unidade gravada) só recebe o local original quando
// [UNIDADES] a libera com Z=/.
TEST_F(CliZip, LocalOriginalEmZSoComZNoMapa) {
    // "Z:\tmp\...\orig\a.txt" gravado sem os dois-pontos da unidade.
    const WideString original = pasta.Programa() + u"\\orig\\a.txt";
    gera::OpcoesZip o;
    o.marcador.pathCompleto = true;
    gera::GravaZip(pasta / "b.zip",
                   {gera::ArquivoZip(original.substr(0, 1) + original.substr(2), "no lugar")}, o);
#ifndef _WIN32
    auto e = Roda({"restaurar", Zip(), "--local-original"});
    EXPECT_EQ(e.codigo, 2) << e.erros;
    EXPECT_NE(e.erros.find("--local-original: a unidade Z: dos caminhos gravados no backup não "
                           "existe neste computador; mapeie-a na seção [UNIDADES] do KAP.ini "
                           "(por exemplo Z=/)"),
              std::string::npos)
        << e.erros;
    EXPECT_FALSE(fs::exists(pasta / "orig"));
#endif
    const auto r = RodaCli({"restaurar", Zip(), "--local-original"}, pasta.Nativa(),
                           ProgramaComUnidades(pasta.Nativa(), "Z=/\n"));
    EXPECT_EQ(r.codigo, 0) << r.erros;
    EXPECT_EQ(LeArquivoInteiro(pasta / "orig" / "a.txt"), "no lugar");
}

// Nomes do Windows que só diferem em metades soltas de pares substitutos são três
// arquivos no disco, não um; a listagem continua UTF-8 válido (U+FFFD no lugar).
TEST_F(CliZip, NomesComMetadesSoltasNaoSeJuntam) {
    if (SobOWine()) {
        GTEST_SKIP() << "o Wine passa os nomes ao Linux em UTF-8 e não cria um nome com uma "
                        "metade solta (o Windows de verdade os cria)";
    }
    const char16_t metades[] = {u'\xD800', u'\xDC00', u'\xD801'};
    std::vector<gera::EntradaZip> entradas;
    for (size_t i = 0; i < 3; ++i) {
        entradas.push_back(
            gera::ArquivoZip(u"a" + WideString(1, metades[i]) + u".txt", std::to_string(i)));
    }
    gera::OpcoesZip o;
    o.marcador.unicode = true;
    gera::GravaZip(pasta / "b.zip", entradas, o);
    auto e = Roda({"restaurar", Zip(), "--destino", Destino()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    std::vector<std::string> conteudos;
    for (const auto& f : fs::directory_iterator(Restaurado(""))) {
        conteudos.push_back(LeArquivoInteiro(f.path()));
    }
    std::sort(conteudos.begin(), conteudos.end());
    EXPECT_EQ(conteudos, (std::vector<std::string>{"0", "1", "2"}));
    for (const char* json : {"", "--json"}) {
        e = Roda(*json ? std::vector<std::string>{"listar", Zip(), json}
                       : std::vector<std::string>{"listar", Zip()});
        EXPECT_EQ(e.codigo, 0) << e.erros;
        EXPECT_EQ(texto::ParaUtf8(texto::DeUtf8(e.saida)), e.saida) << "UTF-8 inválido";
        EXPECT_NE(e.saida.find("a\xEF\xBF\xBD.txt"), std::string::npos) << e.saida;
    }
}

TEST_F(CliZip, DiscosEmCopias) {
    gera::OpcoesZip o;
    o.divisao = gera::Divisao::Discos;
    o.discos = 3;
    const auto mapa = Grava(o);
    ASSERT_EQ(mapa.arquivos.size(), 3u);
    std::vector<std::string> args{"restaurar", "--destino", Destino()};
    for (const auto& d : mapa.arquivos) {
        args.push_back("--disco");
        args.push_back(d.string());
    }
    auto e = Roda(args);
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/b.txt")), std::string(3000, 'b'));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), "c");
    // Sem as cópias, o pedido de disco sem terminal é um cancelamento.
    e = Roda({"restaurar", mapa.arquivos.back().string(), "--destino", Destino() + "2"});
    EXPECT_EQ(e.codigo, 3) << e.erros;
}

}  // namespace
