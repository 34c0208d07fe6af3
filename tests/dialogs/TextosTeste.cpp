#include <gtest/gtest.h>

#include "RelogioFalso.h"
#include "dialogs/AvisoComTempo.h"
#include "dialogs/EntradaDeBackup.h"
#include "dialogs/TextoDeMensagem.h"
#include "foundation/DataHoraTexto.h"

namespace {

TDateTime Data(int a, int m, int d, int h = 0, int min = 0, int s = 0) {
    TDateTime r = 0;
    EXPECT_TRUE(CodificaDataHora(a, m, d, h, min, s, 0, r));
    return r;
}

TEST(TextoDeMensagem, TextoLongoCortadoEm1023) {
    const WideString longo(2000, u'x');
    const WideString cortado = CortaTextoDeMensagem(longo);
    EXPECT_EQ(cortado.size(), 1023u);
    EXPECT_EQ(cortado, longo.substr(0, 1023));
    EXPECT_EQ(CortaTextoDeMensagem(u"curto"), u"curto");
    EXPECT_EQ(CortaTextoDeMensagem(WideString(1023, u'a')).size(), 1023u);
}

TEST(TextoDeMensagem, ParSubstitutoNaoEPartido) {
    WideString t(1022, u'a');
    t += u"\U0001F600";  // ocupa as posições 1023 e 1024
    t += u"fim";
    const WideString cortado = CortaTextoDeMensagem(t);
    EXPECT_EQ(cortado, WideString(1022, u'a'));
}

TEST(DataHoraTexto, FormasCurtas) {
    struct Caso {
        TDateTime valor;
        const char* esperado;
    } casos[] = {
        {Data(2024, 3, 5, 14, 7), "05/03/2024 14:07"},
        {Data(2024, 3, 5), "05/03/2024 00:00"},  // meia-noite ainda mostra a hora
        {Data(1999, 12, 31, 23, 59, 59), "31/12/1999 23:59"},
        {0, "<inválida>"},
        {1e9, "<inválida>"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoDataHoraCurta(c.valor, W("<inválida>")), W(c.esperado)) << c.esperado;
    }
}

TEST(DataHoraTexto, Duracoes) {
    struct Caso {
        double segundos;
        const char* esperado;
    } casos[] = {
        {0, "00:00:00"},
        {59.9, "00:00:59"},
        {3600 + 61, "01:01:01"},
        {86399, "23:59:59"},
        {86400 + 2 * 3600 + 3 * 60 + 4, "1 dias, 02:03:04"},
        {3 * 86400, "3 dias, 00:00:00"},
        {-5, "00:00:00"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoDuracao(Segundos(c.segundos)), W(c.esperado)) << c.segundos;
    }
}

TEST(DataHoraTexto, FileTimeZeroNaoConverte) {
    EXPECT_EQ(DataHoraLocalDeFileTime(0), 0);
}

TEST(EntradaDeBackup, TaxaDeCompressao) {
    struct Caso {
        int64_t comprimido, original;
        const char* texto;
    } casos[] = {
        {25, 100, "75%"}, {0, 0, "0%"},  {150, 100, "0%"},
        {100, 100, "0%"}, {1, 3, "67%"}, {INT64_MAX / 2, INT64_MAX, "51%"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoTaxa(c.comprimido, c.original), W(c.texto)) << c.texto;
    }
}

TEST(EntradaDeBackup, NomeSeparadoEmPastaENome) {
    auto a = EntradaDoNome(u"C:\\dados\\a.txt");
    EXPECT_EQ(a.pasta, u"C:\\dados\\");
    EXPECT_EQ(a.nome, u"a.txt");
    EXPECT_FALSE(a.ehPasta);
    auto p = EntradaDoNome(u"C:/dados/");
    EXPECT_EQ(p.pasta, u"C:\\dados\\");
    EXPECT_TRUE(p.ehPasta);
    EXPECT_EQ(EntradaDoNome(u"solto.txt").pasta, u"");
}

TEST(AvisoComTempo, FiguraPelosFlags) {
    TRelogioFalso r;
    EXPECT_EQ(TModeloAvisoComTempo(u"t", u"c", 0x40030, 1, false, r.Relogio()).Figura(),
              TFiguraAviso::Exclamacao);
    EXPECT_EQ(TModeloAvisoComTempo(u"t", u"c", 0x40010, 1, false, r.Relogio()).Figura(),
              TFiguraAviso::Pergunta);
    EXPECT_EQ(TModeloAvisoComTempo(u"t", u"c", 0x40034, 1, false, r.Relogio()).Figura(),
              TFiguraAviso::Exclamacao);
}

TEST(AvisoComTempo, LarguraSemCancelar) {
    TRelogioFalso r;
    TModeloAvisoComTempo com(u"t", u"c", 0x40030, 1, true, r.Relogio());
    TModeloAvisoComTempo sem(u"t", u"c", 0x40030, 1, false, r.Relogio());
    EXPECT_EQ(com.LarguraCliente(), 351);
    EXPECT_EQ(sem.LarguraCliente(), 276);
    EXPECT_FALSE(sem.BotaoCancelVisivel());
}

TEST(AvisoComTempo, FechaNoPrimeiroTiqueDepoisDoLimite) {
    TRelogioFalso r;
    TModeloAvisoComTempo aviso(W("Restauração realizada com êxito."), u"K.A.P Restaura", 0x40030,
                               600.0 / 86400.0, false, r.Relogio());
    int tiques = 0;
    while (!aviso.Tick()) {
        r.AvancaSegundos(1);
        ++tiques;
        ASSERT_LT(tiques, 700);
    }
    const double passados = (r.agora - aviso.HoraInicio()) * 86400.0;
    EXPECT_GT(passados, 600.0);
    EXPECT_LE(passados, 601.0 + 1e-6);
    EXPECT_EQ(aviso.Resultado(), 2);
    EXPECT_TRUE(aviso.OcorreuTimeout());
    EXPECT_FALSE(aviso.Tick());  // fechada, não muda mais
}

TEST(AvisoComTempo, OKDevolve1SemTimeout) {
    TRelogioFalso r;
    TModeloAvisoComTempo aviso(u"t", u"c", 0x40030, 1.0 / 1440, false, r.Relogio());
    r.AvancaSegundos(30);
    EXPECT_FALSE(aviso.Tick());
    aviso.PressionaOK();
    r.AvancaSegundos(3600);
    EXPECT_FALSE(aviso.Tick());
    EXPECT_EQ(aviso.Resultado(), 1);
    EXPECT_FALSE(aviso.OcorreuTimeout());
}

TEST(AvisoComTempo, CancelarSoComOBotao) {
    TRelogioFalso r;
    TModeloAvisoComTempo sem(u"t", u"c", 0x40030, 1, false, r.Relogio());
    sem.PressionaCancelar();
    EXPECT_FALSE(sem.Fechada());
    TModeloAvisoComTempo com(u"t", u"c", 0x40030, 1, true, r.Relogio());
    com.PressionaCancelar();
    EXPECT_EQ(com.Resultado(), 2);
    EXPECT_FALSE(com.OcorreuTimeout());
}

// Com a lista das falhas o aviso espera por alguém; sem ela, fecha-se no tempo.
TEST(AvisoComTempo, ComAListaNaoFechaSozinho) {
    struct Caso {
        std::vector<WideString> lista;
        bool fechaSozinho;
        int largura, altura;
        WideString texto;
    };
    const Caso casos[] = {
        {{}, true, 276, 91, WideString()},
        {{u"a.txt: unidade de destino cheia."},
         false,
         560,
         320,
         u"a.txt: unidade de destino cheia."},
        {{u"a: x", u"b: y", W("… e mais 3.")}, false, 560, 320, W("a: x\nb: y\n… e mais 3.")},
    };
    for (const Caso& c : casos) {
        TRelogioFalso r;
        TModeloAvisoComTempo aviso(u"fim", u"c", 0x40030, 1.0 / 1440, false, r.Relogio(), c.lista);
        SCOPED_TRACE(texto::ParaUtf8(c.texto));
        EXPECT_EQ(aviso.FechaSozinho(), c.fechaSozinho);
        EXPECT_EQ(aviso.TemLista(), !c.lista.empty());
        EXPECT_EQ(aviso.LarguraCliente(), c.largura);
        EXPECT_EQ(aviso.AlturaCliente(), c.altura);
        EXPECT_EQ(aviso.TextoDaLista(), c.texto);
        r.AvancaSegundos(3600);
        EXPECT_EQ(aviso.Tick(), c.fechaSozinho);
        EXPECT_EQ(aviso.OcorreuTimeout(), c.fechaSozinho);
        aviso.PressionaOK();
        EXPECT_EQ(aviso.Resultado(), c.fechaSozinho ? 2 : 1);
    }
}

}  // namespace
