// Textos da saída por dentro: controles escapados, o fim de um nome comprido sem
// partir caracteres, caminhos do programa mostrados nativos e o documento de erro.
#include "cli/Saida.h"

#include <gtest/gtest.h>

#include "base/EstadoGlobal.h"
#include "cli/Comandos.h"
#include "cli/Json.h"
#include "platform/Caminhos.h"

namespace {

TEST(SaidaCli, ControlesEscapados) {
    struct Caso {
        std::u16string texto;
        const char* mensagem;  // ParaTerminal: tudo escapado, também as quebras
        const char* nome;      // NomeParaTerminal: o mesmo
    };
    const Caso casos[] = {
        {u"simples", "simples", "simples"},
        {u"a\x1b[31mb", "a\\x1b[31mb", "a\\x1b[31mb"},
        {u"sino\x07", "sino\\x07", "sino\\x07"},
        {u"duas\rlinhas", "duas\\x0dlinhas", "duas\\x0dlinhas"},
        {u"duas\r\nlinhas", "duas\\x0d\\x0alinhas", "duas\\x0d\\x0alinhas"},
        {u"so\nlf", "so\\x0alf", "so\\x0alf"},
        {std::u16string(u"nu\0l", 4), "nu\\x00l", "nu\\x00l"},
        {u"del\x7f", "del\\x7f", "del\\x7f"},
        {u"csi\x9b", "csi\\x9b", "csi\\x9b"},
        {u"ação ✓", "ação ✓", "ação ✓"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ParaTerminal(c.texto), c.mensagem);
        EXPECT_EQ(NomeParaTerminal(c.texto), c.nome);
    }
}

// Os textos fixos do programa com quebras de linha (pedidos de fita, regras de
// caminho) saem numa linha só, as quebras trocadas por um espaço.
TEST(SaidaCli, TextoDoProgramaNumaLinha) {
    const std::pair<std::u16string, std::u16string> casos[] = {
        {u"sem quebras", u"sem quebras"},
        {u"uma fita.\r\rPor favor, insira", u"uma fita. Por favor, insira"},
        {u"Por favor,\rinsira", u"Por favor, insira"},
        {u"deve:\r- iniciar\r\n- ou", u"deve: - iniciar - ou"},
        {u"\rno começo", u"no começo"},
    };
    for (const auto& [texto, linha] : casos) {
        EXPECT_EQ(TextoDoProgramaNumaLinha(texto), linha);
    }
}

// A linha de "listar": o tamanho à direita em 14 colunas (sem cortar os maiores),
// a data, e a pasta e o nome escapados, juntos.
TEST(SaidaCli, LinhaDeLista) {
    struct Caso {
        int64_t tamanho;
        std::u16string pasta, nome;
        const char* linha;
    };
    const Caso casos[] = {
        {0, u"", u"a.txt", "             0  D  a.txt\n"},
        {1234567, u"docs\\", u"b.txt", "       1234567  D  docs\\b.txt\n"},
        {99999999999999, u"", u"x", "99999999999999  D  x\n"},
        {INT64_MAX, u"", u"x", "9223372036854775807  D  x\n"},
        {-5, u"", u"x", "            -5  D  x\n"},
        {INT64_MIN, u"", u"x", "-9223372036854775808  D  x\n"},
        {7, u"p\x07\\", u"n\rl", "             7  D  p\\x07\\n\\x0dl\n"},
    };
    for (const auto& c : casos) {
        std::string linha = "antes\n";
        AcrescentaLinhaDeLista(linha, c.tamanho, "D", c.pasta, c.nome);
        EXPECT_EQ(linha, std::string("antes\n") + c.linha);
        if (c.pasta.empty()) {
            EXPECT_EQ(LinhaDeLista(c.tamanho, "D", c.nome), c.linha);
        }
    }
}

// Um texto do JSON: aspas, barras e controles escapados (também quando só a segunda
// parte de um nome os tem, ou quando só ela existe), o resto como está, em UTF-8.
TEST(SaidaCli, TextoJson) {
    struct Caso {
        std::u16string parte, resto;
        const char* esperado;
    };
    const Caso casos[] = {
        {u"", u"", "\"\""},
        {u"docs\\", u"a.txt", "\"docs\\\\a.txt\""},
        {u"", u"só o nome", "\"só o nome\""},
        {u"diz \"oi\"", u"", "\"diz \\\"oi\\\"\""},
        {u"limpa/", u"l\n\r\tx", "\"limpa/l\\n\\r\\tx\""},
        {std::u16string(u"nu\0\x01\x1f", 5), u"", "\"nu\\u0000\\u0001\\u001f\""},
        {u"ação ✓ \x7f", u"", "\"ação ✓ \x7f\""},
    };
    for (const auto& c : casos) {
        std::string json = "{";
        AcrescentaJsonTexto(json, c.parte, c.resto);
        EXPECT_EQ(json, std::string("{") + c.esperado) << texto::ParaUtf8(c.parte + c.resto);
        EXPECT_EQ(JsonTexto(texto::ParaUtf8(c.parte + c.resto)), c.esperado);
    }
}

TEST(SaidaCli, FimDoTextoSemPartirCaracteres) {
    struct Caso {
        const char* texto;
        size_t maximo;
        const char* esperado;
    };
    const Caso casos[] = {
        {"curto", 10, "curto"},
        {"exatamente", 10, "exatamente"},
        {"um pouco maior", 10, "...o maior"},
        {"çãõéíóúâêô", 6, "...âêô"},
        {"/pasta/árvore/ção.txt", 10, "...ção.txt"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FimDoTexto(c.texto, c.maximo), c.esperado) << c.texto;
    }
}

class CaminhosDaSaida : public ::testing::Test {
  protected:
    void SetUp() override {
        plataforma::MapaDeUnidades::Global().DefineUnidade(u'C', "/srv/c");
        plataforma::MapaDeUnidades::Global().DefineCompartilhamento(u"\\\\servidor\\dados",
                                                                    "/mnt/dados");
    }
    void TearDown() override { estado::ReiniciaTudo(); }
};

TEST_F(CaminhosDaSaida, CaminhosDoProgramaViramNativos) {
    // No Windows os caminhos do programa já são os nativos: o texto sai como está,
    // menos o prefixo \\?\ (coluna `windows`, quando difere do texto).
    struct Caso {
        std::u16string texto;
        const char* esperado;
        const char* windows = nullptr;
    };
    const Caso casos[] = {
        {u"O arquivo \"Z:\\tmp\\b.zip\" não existe.", "O arquivo \"/tmp/b.zip\" não existe."},
        {u"Z:\\home\\ana\\a.txt: Erro: problemas no CRC.",
         "/home/ana/a.txt: Erro: problemas no CRC."},
        {u"já existe: Z:\\x\\y.", "já existe: /x/y."},
        {u"\\\\?\\Z:\\longo\\a.txt", "/longo/a.txt", "Z:\\longo\\a.txt"},
        {u"C:\\dados\\a.txt e D:\\b.txt", "/srv/c/dados/a.txt e D:\\b.txt"},
        {u"\"\\\\servidor\\dados\\a.txt\"", "\"/mnt/dados/a.txt\""},
        {u"\\\\outro\\x\\a.txt", "\\\\outro\\x\\a.txt"},
        {u"nomes gravados: docs\\a.txt", "nomes gravados: docs\\a.txt"},
        {u"XZ:\\nao", "XZ:\\nao"},
        {u"Z:\\minha pasta\\a b.txt", "/minha pasta/a b.txt"},
    };
    for (const auto& c : casos) {
#ifdef _WIN32
        const std::string esperado = c.windows ? c.windows : texto::ParaUtf8(c.texto);
#else
        const std::string esperado = c.esperado;
#endif
        EXPECT_EQ(texto::ParaUtf8(CaminhosNativos(c.texto)), esperado);
    }
}

TEST_F(CaminhosDaSaida, TrocasValemAntes) {
    const std::vector<std::pair<WideString, WideString>> trocas = {
        {u"Z:\\tmp\\kap-restaura-cli.abc\\", u""},
        {u"Z:\\tmp\\kap-restaura-cli.def\\b.zip", u"/copias/disco2.zip"},
    };
    EXPECT_EQ(texto::ParaUtf8(
                  CaminhosNativos(u"Z:\\tmp\\kap-restaura-cli.abc\\docs\\a.txt: Erro", trocas)),
              "docs\\a.txt: Erro");
    EXPECT_EQ(texto::ParaUtf8(CaminhosNativos(
                  u"O arquivo \"Z:\\tmp\\kap-restaura-cli.def\\b.zip\" não", trocas)),
              "O arquivo \"/copias/disco2.zip\" não");
}

TEST(SaidaCli, DocumentoDeErro) {
    EXPECT_EQ(DocumentoDeErro(4, u"O arquivo \"/a\\b\" é\x1b ruim"),
              "{\"erro\":{\"codigo\":4,\"mensagem\":\"O arquivo \\\"/a\\\\b\\\" é\\u001b "
              "ruim\"}}\n");
}

}  // namespace
