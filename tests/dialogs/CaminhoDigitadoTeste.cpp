// Caminhos digitados ou colados nos campos: a forma nativa vira a do programa; o
// resto chega intacto às regras de caminho.
#include "dialogs/CaminhoDigitado.h"

#include <gtest/gtest.h>

namespace {

TEST(CaminhoDigitado, FormaNativaViraZ) {
    struct Caso {
        const char* digitado;
        const char* programa;
    } casos[] = {
        {"/home/ana/backup.zip", "Z:\\home\\ana\\backup.zip"},
        {"/srv/restauracao", "Z:\\srv\\restauracao"},
        {"/srv/restauracao/", "Z:\\srv\\restauracao\\"},  // pasta: a barra fica
        {"/", "Z:\\"},
        {"  /srv/a b/c.zip \n", "Z:\\srv\\a b\\c.zip"},  // colado com brancos
        {"'/srv/a b/c.zip'", "Z:\\srv\\a b\\c.zip"},     // colado do terminal
        {"\"/srv/x.zip\"", "Z:\\srv\\x.zip"},
        {"~/backup.zip", "Z:\\home\\ana\\backup.zip"},
        {"~", "Z:\\home\\ana"},
        {"file:///home/ana/meu%20backup.zip", "Z:\\home\\ana\\meu backup.zip"},
        {"file://localhost/srv/x.zip", "Z:\\srv\\x.zip"},
        {"/home/ana/relatório.zip", "Z:\\home\\ana\\relatório.zip"},
        {"/home/ana/../bia/x.zip", "Z:\\home\\bia\\x.zip"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CaminhoDigitado(W(c.digitado), "/home/ana"), W(c.programa)) << c.digitado;
    }
}

TEST(CaminhoDigitado, OutrasFormasFicamComoEstao) {
    const char* casos[] = {
        "Z:\\home\\ana\\backup.zip",
        "C:\\dados",
        "\\\\srv\\pasta\\x.zip",
        "backup.zip",
        "dados/backup.zip",
        "~ana/x.zip",
        "file:relativo.zip",
        "",
        "'sem fim",
        " D:\\x ",
    };
    for (const char* c : casos) {
        EXPECT_EQ(CaminhoDigitado(W(c), "/home/ana"), W(c)) << c;
    }
    // Sem pasta pessoal conhecida o "~" não tem para onde ir.
    EXPECT_EQ(CaminhoDigitado(u"~/x.zip", ""), u"~/x.zip");
}

TEST(CaminhoDigitado, MensagemMostraAFormaNativa) {
    const WideString origem = MensagemComFormaNativa(u"Origem inválida.", tcOrigem, "/home/ana");
    EXPECT_EQ(origem, W("Origem inválida.\r- ou ser um caminho do Linux, como "
                        "\"/home/ana/backup.zip\" (que vira \"Z:\\home\\ana\\backup.zip\")."));
    const WideString destino = MensagemComFormaNativa(u"x", tcDestino, "/srv");
    EXPECT_NE(destino.find(u"\"/srv/restaurado\""), WideString::npos);
    EXPECT_NE(destino.find(u"\"Z:\\srv\\restaurado\""), WideString::npos);
    // Sem pasta pessoal (ou na raiz), um exemplo genérico.
    EXPECT_NE(MensagemComFormaNativa(u"x", tcOrigem, "").find(u"\"/home/usuario/backup.zip\""),
              WideString::npos);
}

}  // namespace
