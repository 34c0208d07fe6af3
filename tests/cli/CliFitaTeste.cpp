// kap-restaura-cli sobre imagens de fita do gerador: volumes, listar, testar e
// restaurar, senha do volume e o magazine de várias imagens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../app/VolumesDeTeste.h"
#include "JsonLido.h"
#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "ProgramaComUnidades.h"
#include "RelatorioLido.h"
#include "gera/VolumeFita.h"
#include "gera/VolumeMultiFita.h"

namespace fs = std::filesystem;

namespace {

// Uma palavra de controle da imagem (little-endian).
std::string palavra(uint32_t p) {
    std::string r(4, '\0');
    for (int i = 0; i < 4; ++i) {
        r[i] = static_cast<char>(p >> (8 * i));
    }
    return r;
}

// Bytes que a compressão não reduz a quase nada (um dano cai nos dados).
std::string Variado(size_t n) {
    std::string r(n, '\0');
    uint32_t x = 12345;
    for (char& c : r) {
        x = x * 1103515245 + 12345;
        c = static_cast<char>(x >> 24);
    }
    return r;
}

// O volume "Docs" (docs\, docs\a.txt com o conteúdo dado, b.txt), guardado ou
// comprimido, em blocos de 4096.
gera::FitasDoVolume VolumeDeDocs(const std::string& a, bool comprimida) {
    gera::FitasDoVolume f;
    f.tamanhoBloco = 4096;
    f.volume = VolumeDeTeste(u"Docs", {ItemDeTeste(u"docs\\"), ItemDeTeste(u"docs\\a.txt", a),
                                       ItemDeTeste(u"b.txt", "bb")});
    if (comprimida) {
        f.volume.cabecalho.compressao = 2;
        f.volume.cabecalho.algoritmo = 8;
        f.compressor = gera::DeflateCru;
    }
    return f;
}

// Um byte no meio dos dados do arquivo, na primeira fita.
void DanificaOMeio(gera::FitasGeradas& fitas, const WideString& nome, uint32_t tamanhoBloco) {
    const auto& entradas = fitas.diretorio.entradas;
    const auto it = std::find_if(entradas.begin(), entradas.end(),
                                 [&](const auto& x) { return x.nome == nome; });
    ASSERT_NE(it, entradas.end());
    const int64_t meio = it->tamanhoNaFita / 2;
    fitas.fitas.at(0)
        .Objetos()
        .at(static_cast<size_t>(fitas.primeiroBlocoDeDados.at(0) + it->deslocamentoEmBlocos +
                                meio / tamanhoBloco))
        .bytes.at(static_cast<size_t>(meio % tamanhoBloco)) ^= 0x01;
}

class CliFita : public ::testing::Test {
  protected:
    std::string Imagem() const { return (pasta / "f.tap").string(); }
    std::string Destino() const { return (pasta / "rest").string(); }
    fs::path Restaurado(const std::string& rel) const { return pasta / "rest" / rel; }

    void Grava() {
        gera::FitaSimples f;
        f.tamanhoBloco = 4096;
        auto protegido = VolumeDeTeste(u"Protegido", {ItemDeTeste(u"p.txt", "ppp")});
        protegido.cabecalho.temSenha = true;
        protegido.cabecalho.senha = u"Abc";
        f.volumes = {
            VolumeDeTeste(u"Docs", {ItemDeTeste(u"docs\\"), ItemDeTeste(u"docs\\a.txt", "aaa"),
                                    ItemDeTeste(u"docs\\vazia\\"), ItemDeTeste(u"b.txt", "bb")}),
            protegido};
        gera::GravaImagemSimh(gera::MontaFitaSimples(f), fs::path(Imagem()));
    }
    TExecucaoCli Roda(const std::vector<std::string>& args) {
        return RodaCli(args, pasta.Nativa());
    }

    PastaDeTeste pasta;
};

TEST_F(CliFita, VolumesEListar) {
    Grava();
    auto e = Roda({"fita", "volumes", "--imagem", Imagem(), "--bloco", "4096"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("Docs"), std::string::npos);
    EXPECT_NE(e.saida.find("[senha]"), std::string::npos);
    e = Roda({"fita", "volumes", "--imagem", Imagem(), "--json"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("\"titulo\":\"Protegido\",\"criacao\""), std::string::npos);
    e = Roda({"fita", "listar", "--imagem", Imagem(), "--volume", "1"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("docs\\a.txt"), std::string::npos);
    EXPECT_NE(e.saida.find("docs\\vazia\\\n"), std::string::npos);
    e = Roda({"fita", "listar", "--imagem", Imagem(), "--volume", "3"});
    EXPECT_EQ(e.codigo, 2);
    e = Roda({"fita", "volumes", "--imagem", (pasta / "nao.tap").string()});
    EXPECT_EQ(e.codigo, 2);
    e = Roda({"fita", "volumes", "--imagem", Imagem(), "--bloco", "1024"});  // não é o da fita
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.erros.find("Tamanho de bloco inválido."), std::string::npos);
}

TEST_F(CliFita, RestaurarTestarEFiltros) {
    Grava();
    auto e =
        Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--destino", Destino()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaa");
    EXPECT_TRUE(fs::is_directory(Restaurado("docs/vazia")));
    e = Roda({"fita", "testar", "--imagem", Imagem(), "--volume", "1"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("2 arquivo(s) conferido(s)"), std::string::npos);
    e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--destino",
              Destino() + "2", "b.txt"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_TRUE(fs::exists(pasta / "rest2/b.txt"));
    EXPECT_FALSE(fs::exists(pasta / "rest2/docs"));
}

// Padrões, exclusões e --json em fita restaurar e fita testar.
TEST_F(CliFita, PadroesExclusoesEJson) {
    Grava();
    auto e = Roda({"fita", "restaurar", "--imagem=" + Imagem(), "--volume=1",
                   "--destino=" + Destino(), "**\\*.TXT", "--excluir", "docs\\", "--json"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    auto d = LeJson(e.saida);
    EXPECT_EQ(d["comando"].texto, "restaurar");
    EXPECT_EQ(d["restaurados"].Inteiro(), 1);
    EXPECT_EQ(d["falhas"].Inteiro(), 0);
    EXPECT_EQ(d["bytes"].Inteiro(), 2);
    EXPECT_EQ(d["codigo"].Inteiro(), 0);
    EXPECT_TRUE(fs::exists(Restaurado("b.txt")));
    EXPECT_FALSE(fs::exists(Restaurado("docs")));

    e = Roda({"fita", "testar", "--imagem", Imagem(), "--volume", "1", "d?cs\\*", "--json"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    d = LeJson(e.saida);
    EXPECT_EQ(d["comando"].texto, "testar");
    EXPECT_EQ(d["restaurados"].Inteiro(), 1);
    EXPECT_EQ(d["bytes"].Inteiro(), 3);

    e = Roda({"fita", "testar", "--imagem", Imagem(), "--volume", "1", "*.doc", "--json"});
    EXPECT_EQ(e.codigo, 2);
    d = LeJson(e.saida);
    EXPECT_EQ(d["erro"]["codigo"].Inteiro(), 2);
    EXPECT_EQ(d["erro"]["mensagem"].texto, "entrada não encontrada no backup: \"*.doc\"");
    // Senha errada: o documento de erro, com o código 4.
    e = Roda({"fita", "testar", "--imagem", Imagem(), "--volume", "2", "--senha=abc", "--json"});
    EXPECT_EQ(e.codigo, 4);
    EXPECT_EQ(LeJson(e.saida)["erro"]["codigo"].Inteiro(), 4);
}

// O teste da fita, guardada ou comprimida, não grava nada, nem numa pasta
// temporária (TMPDIR aqui é um arquivo); um arquivo danificado falha pela CRC.
TEST_F(CliFita, TestarSemPastaTemporariaNaoCriaNada) {
    struct Caso {
        const char* nome;
        bool comprimida;
        bool danificada;
        int codigo;
        const char* resumo;
    };
    const Caso casos[] = {
        {"guardada", false, false, 0, "2 arquivo(s) conferido(s), 0 falha(s)"},
        {"comprimida", true, false, 0, "2 arquivo(s) conferido(s), 0 falha(s)"},
        {"guardada danificada", false, true, 1, "1 arquivo(s) conferido(s), 1 falha(s)"},
        {"comprimida danificada", true, true, 1, "1 arquivo(s) conferido(s), 1 falha(s)"},
    };
    GravaArquivoInteiro(pasta / "tmp", "não é uma pasta");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const gera::FitasDoVolume f = VolumeDeDocs(Variado(9000), c.comprimida);
        auto fitas = gera::MontaFitasDoVolume(f);
        if (c.danificada) {
            ASSERT_NO_FATAL_FAILURE(DanificaOMeio(fitas, u"docs\\a.txt", f.tamanhoBloco));
        }
        gera::GravaImagemSimh(fitas.fitas.at(0), fs::path(Imagem()));
        const auto antes = fs::file_size(Imagem());
        auto e = RodaCli(
            {"fita", "testar", "--imagem", Imagem(), "--volume", "1"}, pasta.Nativa(),
            TOpcoesProcessoCli().Ambiente(kVariavelDaPastaTemporaria, (pasta / "tmp").string()));
        EXPECT_EQ(e.codigo, c.codigo) << e.erros;
        EXPECT_NE(e.saida.find(c.resumo), std::string::npos) << e.saida;
        if (c.danificada) {
            EXPECT_NE(e.erros.find("docs\\a.txt"), std::string::npos) << e.erros;
            EXPECT_NE(e.erros.find("CRC"), std::string::npos) << e.erros;
        }
        std::vector<std::string> nomes;
        for (const auto& x : fs::recursive_directory_iterator(pasta.Nativa())) {
            nomes.push_back(x.path().filename().string());
        }
        std::sort(nomes.begin(), nomes.end());
        EXPECT_EQ(nomes, (std::vector<std::string>{"cli.err", "cli.out", "f.tap", "tmp"}));
        EXPECT_EQ(fs::file_size(Imagem()), antes);
    }
}

// --saida-padrao: os bytes do arquivo escolhido, exatos, em stdout, guardado ou
// comprimido; nada no disco; o danificado sai com 1 e a mensagem da CRC.
TEST_F(CliFita, SaidaPadraoDaOsBytesDoArquivo) {
    struct Caso {
        const char* nome;
        bool comprimida;
        bool danificada;
        int codigo;
    };
    const Caso casos[] = {
        {"guardada", false, false, 0},
        {"comprimida", true, false, 0},
        {"comprimida danificada", true, true, 1},
    };
    const std::string conteudo = Variado(9000);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const gera::FitasDoVolume f = VolumeDeDocs(conteudo, c.comprimida);
        auto fitas = gera::MontaFitasDoVolume(f);
        if (c.danificada) {
            ASSERT_NO_FATAL_FAILURE(DanificaOMeio(fitas, u"docs\\a.txt", f.tamanhoBloco));
        }
        gera::GravaImagemSimh(fitas.fitas.at(0), fs::path(Imagem()));
        auto e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--saida-padrao",
                       "docs\\a.txt"});
        EXPECT_EQ(e.codigo, c.codigo) << e.erros;
        if (c.danificada) {
            EXPECT_NE(e.erros.find("CRC"), std::string::npos) << e.erros;
        } else {
            EXPECT_TRUE(e.saida == conteudo) << e.saida.size() << " bytes";
            EXPECT_NE(e.erros.find("1 arquivo(s) restaurado(s), 0 falha(s)"), std::string::npos)
                << e.erros;
        }
        EXPECT_FALSE(fs::exists(pasta / "docs"));
    }
    // Só o que a seleção deixa.
    auto e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--saida-padrao",
                   "--excluir", "docs\\a.txt"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(e.saida, "bb");
}

// --relatorio: uma linha por arquivo do volume, o danificado com o motivo, e o
// resumo no fim.
TEST_F(CliFita, RelatorioUmaLinhaPorArquivo) {
    const std::string conteudo = Variado(9000);
    const gera::FitasDoVolume f = VolumeDeDocs(conteudo, true);
    auto fitas = gera::MontaFitasDoVolume(f);
    ASSERT_NO_FATAL_FAILURE(DanificaOMeio(fitas, u"docs\\a.txt", f.tamanhoBloco));
    gera::GravaImagemSimh(fitas.fitas.at(0), fs::path(Imagem()));
    const std::string relatorio = (pasta / "rel.jsonl").string();
    auto e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--destino",
                   Destino(), "--em-erro", "continuar", "--relatorio", relatorio});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    const auto linhas = LeRelatorio(relatorio);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0]["nome"].texto, "docs\\a.txt");
    EXPECT_EQ(linhas[0]["tamanho"].Inteiro(), 9000);
    EXPECT_EQ(linhas[0]["crc"].texto, CrcEmHexa(conteudo));
    EXPECT_EQ(linhas[0]["resultado"].texto, "falhou");
    EXPECT_NE(linhas[0]["motivo"].texto.find("CRC"), std::string::npos);
    EXPECT_EQ(linhas[1]["nome"].texto, "b.txt");
    EXPECT_EQ(fs::path(linhas[1]["destino"].texto), Restaurado("b.txt"));
    EXPECT_EQ(linhas[1]["crc"].texto, CrcEmHexa("bb"));
    EXPECT_EQ(linhas[1]["resultado"].texto, "restaurado");
    EXPECT_EQ(linhas[2]["resumo"]["comando"].texto, "restaurar");
    EXPECT_EQ(linhas[2]["resumo"]["falhas"].Inteiro(), 1);
}

TEST_F(CliFita, SenhaDoVolume) {
    Grava();
    auto e =
        Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "2", "--destino", Destino()});
    EXPECT_EQ(e.codigo, 4);
    EXPECT_FALSE(fs::exists(Restaurado("p.txt")));
    e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "2", "--destino", Destino(),
              "--senha", "abc"});
    EXPECT_EQ(e.codigo, 4);
    EXPECT_NE(e.erros.find("Senha incorreta."), std::string::npos);
    e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "2", "--destino", Destino(),
              "--senha", "Abc"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("p.txt")), "ppp");
}

// Um volume em duas fitas: o magazine troca as imagens a cada pedido.
TEST_F(CliFita, MagazineComDuasImagens) {
    gera::FitasDoVolume f;
    f.tamanhoBloco = 4096;
    f.volume = VolumeDeTeste(u"Grande", {ItemDeTeste(u"a.bin", std::string(20000, 'a')),
                                         ItemDeTeste(u"b.bin", std::string(9000, 'b'))});
    f.volume.cabecalho.versao = 8;
    f.blocosPorFita = {3};
    const auto geradas = gera::MontaFitasDoVolume(f);
    ASSERT_EQ(geradas.fitas.size(), 2u);
    std::vector<std::string> imagens;
    for (size_t i = 0; i < geradas.fitas.size(); ++i) {
        imagens.push_back((pasta / ("f" + std::to_string(i + 1) + ".tap")).string());
        gera::GravaImagemSimh(geradas.fitas[i], fs::path(imagens.back()));
    }
    auto e = Roda({"fita", "restaurar", "--imagem", imagens[0], "--imagem", imagens[1], "--volume",
                   "1", "--destino", Destino()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(Restaurado("a.bin")), std::string(20000, 'a'));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("b.bin")), std::string(9000, 'b'));
    // Só a primeira imagem: a segunda fita nunca chega, o pedido conta como cancelamento.
    e = Roda({"fita", "restaurar", "--imagem", imagens[0], "--volume", "1", "--destino",
              Destino() + "2"});
    EXPECT_EQ(e.codigo, 3) << e.erros;
}

// Fitas sem nenhum volume do produto: a mesma mensagem e a saída 4 em todos os
// comandos de fita; com --json, o documento de erro. Uma fita que nem começa como
// as do produto (sem o bloco de validação) é dada como de outro programa.
TEST_F(CliFita, FitaSemVolumesEmTodosOsComandos) {
    const std::string semVolumes = "Não há nenhum volume de backup na fita.";
    const std::string deOutro = "Esta fita não foi gerada pelo K.A.P Backup ou está corrompida.";
    struct Caso {
        const char* nome;
        std::string imagem;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"virgem (imagem vazia)", "", semVolumes},
        {"só intervalos apagados", palavra(0xFFFFFFFE) + palavra(0xFFFFFFFE), semVolumes},
        {"só o fim da mídia", palavra(0xFFFFFFFF), semVolumes},
        {"registro de outro programa",
         palavra(4096) + std::string(4096, 'x') + palavra(4096) + palavra(0), semVolumes},
        {"só marcas de arquivo", palavra(0) + palavra(0) + palavra(0), deOutro},
    };
    const std::string destino = Destino();
    const std::vector<std::vector<std::string>> comandos = {
        {"volumes"},
        {"listar", "--volume", "1"},
        {"testar", "--volume", "1"},
        {"restaurar", "--volume", "1", "--destino", destino},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        GravaArquivoInteiro(Imagem(), caso.imagem);
        for (const auto& comando : comandos) {
            SCOPED_TRACE(comando[0]);
            std::vector<std::string> args{"fita",   comando[0], "--imagem",
                                          Imagem(), "--bloco",  "4096"};
            args.insert(args.end(), comando.begin() + 1, comando.end());
            auto e = Roda(args);
            EXPECT_EQ(e.codigo, 4) << e.erros;
            EXPECT_EQ(e.erros.rfind("kap-restaura-cli: " + caso.mensagem, 0), 0u) << e.erros;
            EXPECT_EQ(e.saida, "");
            if (comando[0] == "volumes" || comando[0] == "listar") {
                args.push_back("--json");
                e = Roda(args);
                EXPECT_EQ(e.codigo, 4);
                EXPECT_EQ(
                    e.saida.rfind("{\"erro\":{\"codigo\":4,\"mensagem\":\"" + caso.mensagem, 0), 0u)
                    << e.saida;
            }
        }
        EXPECT_FALSE(fs::exists(Destino()));
    }
}

// Um arquivo que não é imagem de fita, dado com --imagem, é recusado com o nome dele
// e fica intacto (bytes e data), em qualquer comando; uma imagem em branco é dita em
// branco, também sem ser gravada (a unidade da CLI só lê).
TEST_F(CliFita, ArquivoQueNaoEImagem_RecusadoSemMudarNada) {
    std::string aleatorio(5000, '\0');
    for (size_t i = 0; i < aleatorio.size(); ++i) {
        aleatorio[i] = static_cast<char>((i * 2654435761u) >> 11);
    }
    const std::string bloco = palavra(4096) + std::string(4096, 'x') + palavra(4096);
    const std::string naoEImagem = "\" não é uma imagem de fita.";
    const std::string emBranco = "\" está em branco.";
    struct Caso {
        const char* nome;
        std::string conteudo;
        std::string mensagem;
    };
    const Caso casos[] = {
        {"ZIP",
         std::string("PK\x03\x04\x14\x00", 6) + std::string(100, 'z') +
             std::string("PK\x05\x06", 4) + std::string(18, '\0'),
         naoEImagem},
        {"bytes quaisquer", aleatorio, naoEImagem},
        {"texto", "uma linha de texto\nmais outra\n", naoEImagem},
        {"imagem truncada", bloco + palavra(4096) + std::string(100, 'y'), naoEImagem},
        {"palavra final errada", bloco + palavra(4) + "abcd" + palavra(5), naoEImagem},
        {"em branco (vazia)", "", emBranco},
        {"em branco (só o fim da mídia)", palavra(0xFFFFFFFF), emBranco},
    };
    const std::vector<std::vector<std::string>> comandos = {
        {"volumes"},
        {"listar", "--volume", "1"},
        {"restaurar", "--volume", "1", "--destino", Destino()},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        GravaArquivoInteiro(Imagem(), caso.conteudo);
        const auto data = fs::last_write_time(Imagem());
        for (const auto& comando : comandos) {
            SCOPED_TRACE(comando[0]);
            std::vector<std::string> args{"fita", comando[0], "--imagem", Imagem()};
            args.insert(args.end(), comando.begin() + 1, comando.end());
            const auto e = Roda(args);
            EXPECT_EQ(e.codigo, 4) << e.erros;
            EXPECT_NE(e.erros.find("\"" + Imagem() + caso.mensagem), std::string::npos) << e.erros;
            EXPECT_EQ(LeArquivoInteiro(Imagem()), caso.conteudo);
            EXPECT_EQ(fs::last_write_time(Imagem()), data);
        }
        EXPECT_FALSE(fs::exists(Destino()));
    }
}

// Unidade que não existe ou imagem que falta: uso errado (2) em todos os comandos.
TEST_F(CliFita, UnidadeOuImagemQueNaoExiste) {
    const std::vector<std::vector<std::string>> comandos = {
        {"volumes"},
        {"listar", "--volume", "1"},
        {"testar", "--volume", "1"},
        {"restaurar", "--volume", "1", "--destino", Destino()},
    };
    const std::vector<std::string> fontes[] = {
        {"--unidade", "200"},
        {"--imagem", (pasta / "nao.tap").string()},
    };
    for (const auto& fonte : fontes) {
        for (const auto& comando : comandos) {
            SCOPED_TRACE(fonte[0] + " " + comando[0]);
            std::vector<std::string> args{"fita", comando[0]};
            args.insert(args.end(), fonte.begin(), fonte.end());
            args.insert(args.end(), comando.begin() + 1, comando.end());
            auto e = Roda(args);
            EXPECT_EQ(e.codigo, 2) << e.erros;
            EXPECT_NE(
                e.erros.find(fonte[0] == "--unidade" ? "a unidade de fita 200 não existe."
                                                     : "a imagem \"" + fonte[1] + "\" não existe."),
                std::string::npos)
                << e.erros;
        }
    }
    auto e = Roda({"fita", "volumes", "--unidade", "200", "--json"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_EQ(e.saida,
              "{\"erro\":{\"codigo\":2,\"mensagem\":\"a unidade de fita 200 não existe.\"}}\n");
}

// No local original: o caminho gravado, quando a unidade existe aqui (no POSIX,
// quando [UNIDADES] a mapeia, Z: inclusive); uma unidade que não existe é dita antes
// de restaurar.
TEST_F(CliFita, LocalOriginal) {
    gera::FitaSimples f;
    f.tamanhoBloco = 4096;
    auto aqui =
        VolumeDeTeste(u"Aqui", {ItemDeTeste(pasta.Programa() + u"\\orig\\a.txt", "no lugar")});
    aqui.cabecalho.pathCompleto = true;
    auto outra = VolumeDeTeste(u"Outra", {ItemDeTeste(u"Q:\\dados\\a.txt", "q")});
    outra.cabecalho.pathCompleto = true;
    f.volumes = {aqui, outra};
    gera::GravaImagemSimh(gera::MontaFitaSimples(f), fs::path(Imagem()));
    TExecucaoCli e;
#ifndef _WIN32
    e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--local-original"});
    EXPECT_EQ(e.codigo, 2) << e.erros;
    EXPECT_NE(e.erros.find("--local-original: a unidade Z: dos caminhos gravados"),
              std::string::npos)
        << e.erros;
    EXPECT_FALSE(fs::exists(pasta / "orig"));
#endif
    e = RodaCli({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--local-original"},
                pasta.Nativa(), ProgramaComUnidades(pasta.Nativa(), "Z=/\n"));
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(LeArquivoInteiro(pasta / "orig/a.txt"), "no lugar");
    e = Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "2", "--local-original"});
    EXPECT_EQ(e.codigo, 2) << e.erros;
    EXPECT_NE(e.erros.find("--local-original: a unidade Q: dos caminhos gravados"),
              std::string::npos)
        << e.erros;
}

// Um volume só com pastas: as pastas são criadas e a saída é 0.
TEST_F(CliFita, VolumeSoComPastas) {
    gera::FitaSimples f;
    f.tamanhoBloco = 4096;
    f.volumes = {VolumeDeTeste(u"Pastas",
                               {ItemDeTeste(u"a\\"), ItemDeTeste(u"a\\b\\"), ItemDeTeste(u"c\\")})};
    gera::GravaImagemSimh(gera::MontaFitaSimples(f), fs::path(Imagem()));
    auto e =
        Roda({"fita", "restaurar", "--imagem", Imagem(), "--volume", "1", "--destino", Destino()});
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_TRUE(fs::is_directory(Restaurado("a/b")));
    EXPECT_TRUE(fs::is_directory(Restaurado("c")));
    EXPECT_NE(e.saida.find("0 arquivo(s) restaurado(s), 0 falha(s)"), std::string::npos);
    e = Roda({"fita", "testar", "--imagem", Imagem(), "--volume", "1"});
    EXPECT_EQ(e.codigo, 0) << e.erros;
}

}  // namespace
