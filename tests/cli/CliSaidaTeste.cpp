// A saída do kap-restaura-cli: nomes com caracteres de controle escapados no
// texto e exatos no JSON, um documento JSON também nas falhas, caminhos nativos
// (sem a pasta temporária interna), mensagens numa linha nova depois do progresso,
// --local-original com unidade que não existe e --version.
#include <gtest/gtest.h>

#include <filesystem>

#include "../app/VolumesDeTeste.h"
#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/VolumeFita.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"
#include "kap/Versao.h"

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;

bool TemControle(const std::string& s, bool aceitaQuebra) {
    for (unsigned char c : s) {
        if ((c < 0x20 && !(aceitaQuebra && c == '\n')) || c == 0x7F) {
            return true;
        }
    }
    return false;
}

// Quantos documentos JSON (linhas que começam com "{") há na saída.
size_t Documentos(const std::string& saida) {
    size_t n = 0;
    for (size_t p = 0; p < saida.size(); p = saida.find('\n', p) + 1) {
        n += saida[p] == '{';
        if (saida.find('\n', p) == std::string::npos) {
            break;
        }
    }
    return n;
}

class CliSaida : public ::testing::Test {
  protected:
    std::string Zip() const { return (pasta / "b.zip").string(); }
    TExecucaoCli Roda(const std::vector<std::string>& args) {
        return RodaCli(args, pasta.Nativa());
    }
    PastaDeTeste pasta;
};

struct NomeComControle {
    std::u16string nome;
    const char* texto;  // como o texto mostra
    const char* json;   // como o JSON grava
};

const NomeComControle kNomes[] = {
    {u"a\x1b[31mvermelho.txt", "a\\x1b[31mvermelho.txt", "a\\u001b[31mvermelho.txt"},
    {u"sino\x07.txt", "sino\\x07.txt", "sino\\u0007.txt"},
    {u"linha\nquebrada.txt", "linha\\x0aquebrada.txt", "linha\\nquebrada.txt"},
    {u"retorno\r.txt", "retorno\\x0d.txt", "retorno\\r.txt"},
    {u"csi\x9b"
     u"2J.txt",
     "csi\\x9b2J.txt",
     "csi\xc2\x9b"
     "2J.txt"},
};

TEST_F(CliSaida, NomesComControlesNoZip) {
    std::vector<gera::EntradaZip> entradas;
    for (const auto& n : kNomes) {
        entradas.push_back(gera::ArquivoZip(n.nome, "x"));
    }
    gera::OpcoesZip o;
    o.marcador.unicode = true;
    gera::GravaZip(Zip(), entradas, o);
    auto e = Roda({"listar", Zip()});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    EXPECT_FALSE(TemControle(e.saida, true)) << e.saida;
    for (const auto& n : kNomes) {
        EXPECT_NE(e.saida.find(std::string("  ") + n.texto + "\n"), std::string::npos) << n.texto;
    }
    e = Roda({"listar", Zip(), "--json"});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(Documentos(e.saida), 1u);
    for (const auto& n : kNomes) {
        EXPECT_NE(e.saida.find(std::string("\"nome\":\"") + n.json + "\""), std::string::npos)
            << n.json;
    }
}

// O nome com controles (recusado: o Windows não o aceita) aparece escapado também
// na mensagem de erro.
TEST_F(CliSaida, NomeComControleNaMensagem) {
    gera::GravaZip(Zip(), {gera::ArquivoZip(u"x\x1b]0;titulo\x07.txt", "conteudo")});
    const auto e = Roda({"testar", Zip()});
    EXPECT_EQ(e.codigo, 1) << e.erros;
    EXPECT_FALSE(TemControle(e.erros, true)) << e.erros;
    EXPECT_EQ(e.erros.rfind("kap-restaura-cli: x\\x1b]0;titulo\\x07.txt: Erro:", 0), 0u) << e.erros;
}

// Um nome com CR LF não forja uma linha da saída: as quebras dele saem escapadas
// em toda mensagem (o erro do testar e do restaurar, o arquivo que não existe) e
// exatas no JSON.
TEST_F(CliSaida, NomeComQuebraDeLinhaNaoForjaLinhas) {
    const std::u16string nome = u"a\r\nRestauração realizada com êxito.\r\nb";
    const std::string escapado = "a\\x0d\\x0aRestauração realizada com êxito.\\x0d\\x0ab";
    gera::OpcoesZip o;
    o.marcador.unicode = true;
    gera::GravaZip(Zip(), {gera::ArquivoZip(nome, "x"), gera::ArquivoZip(u"ok.txt", "y")}, o);
    const std::string falta = (pasta / "b\r\nRestauração realizada com êxito.\r\n.zip").string();
    struct Caso {
        std::vector<std::string> args;
        int codigo;
        std::string mostrado;  // o nome como a mensagem o mostra
    };
    const Caso casos[] = {
        {{"testar", Zip()}, 1, escapado},
        {{"restaurar", Zip(), "--destino", (pasta / "rest").string(), "--em-erro", "continuar"},
         1,
         escapado},
        {{"listar", falta}, 2, "b\\x0d\\x0aRestauração realizada com êxito.\\x0d\\x0a.zip"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.args[0]);
        const auto e = Roda(caso.args);
        EXPECT_EQ(e.codigo, caso.codigo) << e.erros;
        EXPECT_FALSE(TemControle(e.erros, true)) << e.erros;
        EXPECT_EQ(e.erros.find("\nRestauração realizada"), std::string::npos) << e.erros;
        EXPECT_NE(e.erros.find(caso.mostrado), std::string::npos) << e.erros;
    }
    const auto e = Roda({"listar", falta, "--json"});
    EXPECT_EQ(e.codigo, 2);
    EXPECT_NE(e.saida.find("b\\r\\nRestauração realizada com êxito.\\r\\n.zip"), std::string::npos)
        << e.saida;
}

TEST_F(CliSaida, NomesComControlesNaFita) {
    const std::string imagem = (pasta / "f.tap").string();
    gera::FitaSimples f;
    f.tamanhoBloco = 4096;
    std::vector<gera::ItemDoVolume> itens;
    for (const auto& n : kNomes) {
        itens.push_back(ItemDeTeste(n.nome, "x"));
    }
    itens.push_back(ItemDeTeste(std::u16string(u"nu\0lo.txt", 9), "x"));
    f.volumes = {VolumeDeTeste(u"T\x1b[2Jitulo", itens)};
    gera::GravaImagemSimh(gera::MontaFitaSimples(f), fs::path(imagem));
    auto e = Roda({"fita", "volumes", "--imagem", imagem});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("T\\x1b[2Jitulo\n"), std::string::npos) << e.saida;
    e = Roda({"fita", "listar", "--imagem", imagem, "--volume", "1"});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    EXPECT_FALSE(TemControle(e.saida, true)) << e.saida;
    for (const auto& n : kNomes) {
        EXPECT_NE(e.saida.find(std::string("  ") + n.texto + "\n"), std::string::npos) << n.texto;
    }
    EXPECT_NE(e.saida.find("  nu\\x00lo.txt\n"), std::string::npos) << e.saida;
    e = Roda({"fita", "listar", "--imagem", imagem, "--volume", "1", "--json"});
    ASSERT_EQ(e.codigo, 0) << e.erros;
    for (const auto& n : kNomes) {
        EXPECT_NE(e.saida.find(std::string("\"nome\":\"") + n.json + "\""), std::string::npos)
            << n.json;
    }
    EXPECT_NE(e.saida.find("\"nome\":\"nu\\u0000lo.txt\""), std::string::npos);
    e = Roda({"fita", "volumes", "--imagem", imagem, "--json"});
    EXPECT_NE(e.saida.find("\"titulo\":\"T\\u001b[2Jitulo\""), std::string::npos) << e.saida;
}

// Todo comando com --json imprime um só documento, também quando falha, com o
// mesmo código da saída.
TEST_F(CliSaida, JsonNasFalhas) {
    gera::GravaZip(Zip(), {gera::ArquivoZip(u"a.txt", "a")});
    const std::string imagem = (pasta / "f.tap").string();
    gera::FitaSimples f;
    f.tamanhoBloco = 4096;
    f.volumes = {VolumeDeTeste(u"V", {ItemDeTeste(u"a.txt", "a")})};
    gera::GravaImagemSimh(gera::MontaFitaSimples(f), fs::path(imagem));
    const std::string falta = (pasta / "falta.zip").string();
    struct Caso {
        std::vector<std::string> args;
        int codigo;
        std::string mensagem;
    };
    const Caso casos[] = {
        {{"listar", falta, "--json"},
         2,
         "O arquivo \\\"" + CaminhoNoJson(falta) + "\\\" não existe."},
        {{"listar", "--json"}, 2, "falta o arquivo BACKUP.zip (ou --disco)"},
        {{"listar", Zip(), "--json", "--opcao-que-nao-existe"},
         2,
         "opção desconhecida: --opcao-que-nao-existe"},
        {{"fita", "listar", "--imagem", imagem, "--volume", "5", "--json"},
         2,
         "a fita não tem o volume 5 (há 1)"},
        {{"fita", "volumes", "--imagem", imagem, "--bloco", "1024", "--json"},
         2,
         "Tamanho de bloco inválido."},
        {{"fita", "volumes", "--json", "--imagem", (pasta / "nao.tap").string()},
         2,
         "a imagem \\\"" + CaminhoNoJson((pasta / "nao.tap").string()) + "\\\" não existe."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(::testing::PrintToString(caso.args));
        const auto e = Roda(caso.args);
        EXPECT_EQ(e.codigo, caso.codigo) << e.erros;
        EXPECT_EQ(e.saida, "{\"erro\":{\"codigo\":" + std::to_string(caso.codigo) +
                               ",\"mensagem\":\"" + caso.mensagem + "\"}}\n");
    }
    // Sucesso: o documento de sempre, sem o de erro.
    const auto e = Roda({"listar", Zip(), "--json"});
    EXPECT_EQ(e.codigo, 0);
    EXPECT_EQ(Documentos(e.saida), 1u);
    EXPECT_EQ(e.saida.find("\"erro\""), std::string::npos);
}

// Caminhos nativos nas mensagens; o teste não mostra a sua pasta temporária.
TEST_F(CliSaida, CaminhosNativosNasMensagens) {
    auto mapa = gera::GravaZip(Zip(), {gera::PastaZip(u"docs\\"),
                                       gera::ArquivoZip(u"docs\\b.txt", std::string(300, 'b'))});
    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 1);
    fs::create_directories(pasta / "tmp");
    auto e = RodaCli(
        {"testar", Zip()}, pasta.Nativa(),
        TOpcoesProcessoCli().Ambiente(kVariavelDaPastaTemporaria, (pasta / "tmp").string()));
    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(e.erros.rfind("kap-restaura-cli: docs\\b.txt: Erro: problemas no CRC", 0), 0u)
        << e.erros;
    EXPECT_EQ(e.erros.find("kap-restaura-cli."), std::string::npos) << e.erros;
    EXPECT_TRUE(fs::is_empty(pasta / "tmp"));
    e = Roda({"restaurar", Zip(), "--destino", (pasta / "rest").string()});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_NE(e.erros.find("kap-restaura-cli: " + (pasta / "rest/docs/b.txt").string() +
                           ": Erro: problemas no CRC"),
              std::string::npos)
        << e.erros;
    EXPECT_EQ(e.erros.find("Z:\\"), std::string::npos) << e.erros;
}

// Num terminal, a linha de progresso mostra o caminho nativo e cada mensagem
// começa numa linha nova.
TEST_F(CliSaida, MensagemNumaLinhaNovaDepoisDoProgresso) {
    KAP_PULA_SEM_PSEUDOTERMINAL();
    gera::EntradaZip grande = gera::ArquivoZip(u"grande.bin", "");
    grande.conteudo = gera::ConteudoRepetitivo(64u << 20);
    grande.nivelDeflate = 1;
    auto mapa = gera::GravaZip(Zip(), {grande, gera::ArquivoZip(u"z.txt", std::string(100, 'z'))});
    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 1);
    TProcessoCli p(
        {"restaurar", Zip(), "--destino", (pasta / "rest").string(), "--em-erro", "continuar"},
        pasta.Nativa(), TOpcoesProcessoCli().NoTerminal());
    const auto e = p.Espera();
    EXPECT_EQ(e.codigo, 1) << e.erros;
    const std::string tela = e.erros;
    ASSERT_NE(tela.find("%  0/2  "), std::string::npos) << tela;
    EXPECT_NE(tela.find((pasta / "rest/grande.bin").string()), std::string::npos) << tela;
    EXPECT_EQ(tela.find("Z:\\"), std::string::npos) << tela;
    const size_t erro = tela.find("kap-restaura-cli: ");
    ASSERT_NE(erro, std::string::npos) << tela;
    const std::string antes = tela.substr(0, erro);
    EXPECT_TRUE(antes.ends_with("\r\x1b[K") || antes.ends_with("\n")) << tela;
}

// No terminal, o pedido de disco espera a resposta do usuário; "c" cancela.
TEST_F(CliSaida, PedidoDeDiscoRespondidoNoTerminal) {
    KAP_PULA_SEM_PSEUDOTERMINAL();
    gera::OpcoesZip o;
    o.divisao = gera::Divisao::Discos;
    o.discos = 2;
    const auto mapa = gera::GravaZip(
        Zip(),
        {gera::ArquivoZip(u"a.txt", std::string(3000, 'a')), gera::ArquivoZip(u"b.txt", "b")}, o);
    TProcessoCli p({"testar", mapa.arquivos.back().string()}, pasta.Nativa(),
                   TOpcoesProcessoCli().NoTerminal());
    ASSERT_TRUE(p.EsperaTexto("Por favor, insira o disco #1.\r\n[Enter] OK, c Cancelar: ",
                              milliseconds(60000)))
        << p.Tela();
    p.Digita("c\n");
    const auto e = p.Espera();
    EXPECT_EQ(e.codigo, 3) << e.erros;
}

TEST_F(CliSaida, LocalOriginalComUnidadeQueNaoExiste) {
    gera::OpcoesZip o;
    o.marcador.pathCompleto = true;
    gera::GravaZip(Zip(), {gera::ArquivoZip(u"Q\\dados\\a.txt", "a")}, o);
    const auto e = Roda({"restaurar", Zip(), "--local-original"});
    EXPECT_EQ(e.codigo, 2) << e.erros;
    EXPECT_NE(e.erros.find("--local-original: a unidade Q: dos caminhos gravados no backup não "
                           "existe neste computador"),
              std::string::npos)
        << e.erros;
    // A sugestão: no POSIX o mapa do KAP.ini; no Windows, conectar a unidade.
#ifdef _WIN32
    EXPECT_NE(e.erros.find("conecte-a"), std::string::npos) << e.erros;
#else
    EXPECT_NE(e.erros.find("[UNIDADES]"), std::string::npos) << e.erros;
#endif
    EXPECT_EQ(e.erros.find("A pasta \"\""), std::string::npos);
}

TEST_F(CliSaida, Versao) {
    for (const char* opcao : {"--version", "--versao"}) {
        const auto e = Roda({opcao});
        EXPECT_EQ(e.codigo, 0);
        EXPECT_EQ(e.saida, std::string("kap-restaura-cli ") + KAP_VERSAO + "\n");
    }
    EXPECT_EQ(Roda({"--version", "a-mais"}).codigo, 2);
#ifdef KAP_COM_QT
    // O programa com janelas responde sem abrir janela nenhuma (nem precisar de tela).
    const auto e = RodaCli({"--version"}, pasta.Nativa(),
                           TOpcoesProcessoCli()
                               .Ambiente("QT_QPA_PLATFORM", "nenhuma")
                               .Ambiente("DISPLAY", "")
                               .Programa("kap-restaura"));
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_EQ(e.saida, std::string("kap-restaura ") + KAP_VERSAO + "\n");
#endif
}

}  // namespace
