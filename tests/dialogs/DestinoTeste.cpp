#include <gtest/gtest.h>

#include "dialogs/ModeloDestino.h"

namespace {

TEST(Destino, PastaDigitadaGanhaBarra) {
    TModeloDestino m({u"", false, false, false, false});
    m.DefineTextoDestino(u"D:\\restaurado");
    ASSERT_TRUE(m.Confirma().ok);
    const auto r = m.Resultado();
    EXPECT_EQ(r.destino, u"D:\\restaurado\\");
    EXPECT_TRUE(r.restaurarPastas);
    EXPECT_TRUE(r.restaurarACL);  // oferecida: começa marcada
}

TEST(Destino, ValidacaoRecusaEFocaODestino) {
    struct Caso {
        const char16_t* texto;
        bool ok;
    } casos[] = {
        {u"restaurado", false},    {u"", false},
        {u"D:\\restaurado", true}, {u"\\\\srv\\pasta", true},
        {u"D:restaurado", false},
    };
    for (const auto& c : casos) {
        TModeloDestino m({u"", false, false, false, false});
        m.DefineTextoDestino(c.texto);
        const auto v = m.Confirma();
        EXPECT_EQ(v.ok, c.ok) << texto::ParaUtf8(c.texto);
        if (!c.ok) {
            EXPECT_EQ(v.mensagem.rfind(W("Destino inválido. O destino deve:"), 0), 0u)
                << texto::ParaUtf8(v.mensagem);
            EXPECT_EQ(v.foco, TFocoDestino::Destino);
        }
    }
}

TEST(Destino, LocalOriginalIgnoraPastaEDevolveVazio) {
    TModeloDestino m({u"", true, false, false, false});
    EXPECT_EQ(m.RotuloDestino(), u"Destino:");
    EXPECT_EQ(m.FocoAoMostrar(), TFocoDestino::Destino);
    m.MarcaRestaurarPastas(false);
    m.EscolheLocalOriginal();
    EXPECT_FALSE(m.DestinoHabilitado());
    EXPECT_FALSE(m.RestaurarPastas().habilitado);
    m.DefineTextoDestino(u"lixo sem unidade");  // não é validado
    ASSERT_TRUE(m.Confirma().ok);
    const auto r = m.Resultado();
    EXPECT_EQ(r.destino, u"");
    EXPECT_TRUE(r.restaurarPastas);
    EXPECT_EQ(m.EscolhePasta(), TFocoDestino::Destino);
    EXPECT_TRUE(m.RestaurarACL().habilitado);
}

TEST(Destino, SemSegurancaNoBackupACLEscondidaEFalsa) {
    TModeloDestino m({u"C:\\x", false, false, false, true});
    EXPECT_FALSE(m.RestaurarACL().visivel);
    m.MarcaRestaurarACL(true);
    ASSERT_TRUE(m.Confirma().ok);
    EXPECT_FALSE(m.Resultado().restaurarACL);
}

TEST(Destino, RestaurarPastasEscondidaEDesmarcada) {
    TModeloDestino m({u"C:\\x\\", false, false, true, false});
    EXPECT_FALSE(m.RestaurarPastas().visivel);
    m.MarcaRestaurarPastas(false);
    ASSERT_TRUE(m.Confirma().ok);
    EXPECT_FALSE(m.Resultado().restaurarPastas);
    EXPECT_EQ(m.Resultado().destino, u"C:\\x\\");
}

TEST(Destino, NavegadorDePastas) {
    struct Caso {
        const char16_t* campo;
        const char16_t* inicial;
    } casos[] = {
        {u"C:\\dados\\", u"C:\\dados"},
        {u"C:\\dados", u"C:\\dados"},
        {u"C:\\dados\\*.*", u"C:\\dados"},
    };
    for (const auto& c : casos) {
        TModeloDestino m({c.campo, false, false, false, false});
        EXPECT_EQ(m.PastaInicialDoNavegador(), c.inicial);
    }
    TModeloDestino longo({WideString(400, u'a'), false, false, false, false});
    EXPECT_EQ(longo.PastaInicialDoNavegador().size(), 259u);
    TModeloDestino m({u"", false, false, false, false});
    m.PastaEscolhidaNoNavegador(u"E:\\saida");
    EXPECT_EQ(m.TextoDestino(), u"E:\\saida\\");
    m.PastaEscolhidaNoNavegador(u"");  // navegador cancelado
    EXPECT_EQ(m.TextoDestino(), u"E:\\saida\\");
}

TEST(Destino, Ajuda) {
    EXPECT_EQ(TModeloDestino({u"", false, true, false, false}).ContextoDeAjuda(),
              u"SAC_RESTAURANDO_ESCOLHA_DESTINO");
    EXPECT_EQ(TModeloDestino({u"", true, true, false, false}).ContextoDeAjuda(),
              u"SAC_RESTAURANDO_ESTADO_SISTEMA");
    EXPECT_EQ(TModeloDestino({u"", true, false, false, false}).ContextoDeAjuda(),
              u"SAC_RESTAURANDO_ESCOLHA_DESTINO_LOCAL_ORIGINAL");
}

}  // namespace

namespace {

// Um caminho nativo digitado vale como a sua forma Z:; o que não é caminho de
// nenhum tipo continua recusado, agora com a forma nativa na mensagem.
TEST(Destino, CaminhoNativoDigitadoViraZ) {
    struct Caso {
        const char* digitado;
        bool ok;
        const char* destino;
    } casos[] = {
        {"/srv/restauracao", true, "Z:\\srv\\restauracao\\"},
        {"/srv/restauracao/", true, "Z:\\srv\\restauracao\\"},
        {"~/rest", true, "Z:\\home\\ana\\rest\\"},
        {"restaurado", false, ""},
    };
    for (const auto& c : casos) {
        TModeloDestino m({u"", false, false, false, false});
        m.DefinePastaPessoal("/home/ana");
        m.DefineTextoDestino(W(c.digitado));
        const auto v = m.Confirma();
        ASSERT_EQ(v.ok, c.ok) << c.digitado;
        if (c.ok) {
            EXPECT_EQ(m.Resultado().destino, W(c.destino)) << c.digitado;
            // O campo mostra o que foi usado.
            EXPECT_EQ(m.TextoDestino().rfind(u"Z:\\", 0), 0u);
        } else {
            EXPECT_NE(v.mensagem.find(u"\"/home/ana/restaurado\""), WideString::npos);
        }
    }
}

TEST(Destino, NavegadorAbreNaPastaNativaDigitada) {
    TModeloDestino m({u"", false, false, false, false});
    m.DefinePastaPessoal("/home/ana");
    m.DefineTextoDestino(u"/srv/dados/");
    EXPECT_EQ(m.PastaInicialDoNavegador(), u"Z:\\srv\\dados");
}

}  // namespace
