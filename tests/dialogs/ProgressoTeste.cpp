#include <gtest/gtest.h>

#include "RelogioFalso.h"
#include "dialogs/Progresso.h"
#include "interacao/Interacao.h"

namespace {

TEST(Progresso, EscalaDaBarra) {
    struct Caso {
        int64_t maxKb;
        int64_t parcialBytes;
        bool emKb;
        int32_t maximo, posicao;
    } casos[] = {
        {3145728, 1073741824, true, 3145728, 1048576},  // 3 GiB: em KB
        {2147483647, 2199023255552LL, true, 2147483647, 2147483647},
        {2147483648LL, 1099511627776LL, false, 2097152, 1048576},  // 2^31 KB: em MB
        {1LL << 40, 1LL << 49, false, 1 << 30, 1 << 29},           // 1 PiB, metade copiada
    };
    for (const auto& c : casos) {
        TRelogioFalso r;
        TModeloProgresso p(r.Relogio());
        p.SetData(0, c.maxKb, _DestinoZip, true, false, true, false);
        p.SetTamanhoParcial(c.parcialBytes);
        const auto& v = p.Atualiza();
        EXPECT_EQ(p.MostrarEmKb(), c.emKb) << c.maxKb;
        EXPECT_EQ(v.barra.maximo, c.maximo) << c.maxKb;
        EXPECT_EQ(v.barra.posicao, c.posicao) << c.maxKb;
    }
}

TEST(Progresso, TamanhoParcialSoAvancaOuZera) {
    TModeloProgresso p;
    struct Caso {
        int64_t dado, fica;
    } passos[] = {{100, 100}, {50, 100}, {100, 100}, {200, 200}, {0, 0}, {30, 30}};
    for (const auto& c : passos) {
        p.SetTamanhoParcial(c.dado);
        EXPECT_EQ(p.TamanhoParcial(), c.fica) << c.dado;
    }
}

TEST(Progresso, TempoRestante) {
    TRelogioFalso r;
    TModeloProgresso p(r.Relogio());
    p.SetData(0, 100, _DestinoFita, true, false, true, false);
    p.SetTamanhoTotal(1000);
    r.AvancaSegundos(60);
    EXPECT_EQ(p.Atualiza().tempoRestante, W("<não calculado>"));  // nada copiado ainda
    p.SetTamanhoParcial(250);
    EXPECT_EQ(p.Atualiza().tempoRestante, u"00:03:00");
    EXPECT_EQ(p.Visao().tempoDecorrido, u"00:01:00");
    p.SetTempoRestanteNaoCalculado(true);
    EXPECT_EQ(p.Atualiza().tempoRestante, W("<não calculado>"));
    p.SetTempoRestanteNaoCalculado(false);
    p.SetTamanhoParcial(0);  // volta a zero: o texto fica como estava
    EXPECT_EQ(p.Atualiza().tempoRestante, W("<não calculado>"));
}

TEST(Progresso, TempoDecorridoComDias) {
    TRelogioFalso r;
    TModeloProgresso p(r.Relogio());
    r.AvancaSegundos(86400 + 2 * 3600 + 3 * 60 + 4);
    EXPECT_EQ(p.Atualiza().tempoDecorrido, u"1 dias, 02:03:04");
}

TEST(Progresso, LinhasDeTexto) {
    TRelogioFalso r;
    TModeloProgresso p(r.Relogio());
    p.SetData(0, 10, _DestinoZip, true, false, true, false);
    p.SetOperacao(_Restaurando);
    p.SetMensagem(u"C:\\backups\\janeiro.zip");
    p.SetArquivo(u"D:\\saida\\a.txt");
    p.SetTamanhoTotal(2048);
    p.SetTamanhoParcial(1536);
    p.SetQuantArquivosTotal(7);
    p.SetQuantArquivosParcial(3);
    auto v = p.Atualiza();
    EXPECT_EQ(v.mensagem, u"Restaurando: C:\\backups\\janeiro.zip");
    EXPECT_EQ(v.arquivo, u"Arquivo: D:\\saida\\a.txt");
    EXPECT_EQ(v.tamanho, u"1,50 KB de 2,00 KB");
    EXPECT_EQ(v.quantidade, u"3 de 7");
    EXPECT_EQ(v.figura, TFiguraDestino::Zip);
    p.SetStatus(u"Posicionando a fita...");
    EXPECT_EQ(p.Atualiza().mensagem, u"Posicionando a fita...");
    p.SetStatus(u"");
    p.SetMensagem(u"");
    p.SetArquivo(u"");
    v = p.Atualiza();
    EXPECT_EQ(v.mensagem, u"");
    EXPECT_EQ(v.arquivo, u"");
}

TEST(Progresso, MensagemEncurtadaNaLarguraMenosOPrefixo) {
    TModeloProgresso p;
    p.SetMensagem(u"C:\\uma\\pasta\\bem\\comprida\\arquivo.zip");
    const MedidorDeLargura medidor = [](const WideString& t) { return static_cast<int>(t.size()); };
    const auto& v = p.Atualiza(medidor, 40);
    EXPECT_LE(static_cast<int>(v.mensagem.size()), 40);
    EXPECT_EQ(v.mensagem.rfind(u"Restaurando: C:\\...", 0), 0u) << texto::ParaUtf8(v.mensagem);
}

TEST(Progresso, Prefixos) {
    EXPECT_EQ(PrefixoDaOperacao(_Backupeando), u"Criando: ");
    EXPECT_EQ(PrefixoDaOperacao(_Conectando), u"Conectando a: ");
    EXPECT_EQ(PrefixoDaOperacao(_VerificandoBackup), u"Verificando: ");
    EXPECT_EQ(FiguraDoDestino(_DestinoCD), TFiguraDestino::CD);
    EXPECT_EQ(FiguraDoDestino(_DestinoFTP), TFiguraDestino::FTP);
}

TEST(Progresso, PontosPiscantes) {
    TModeloProgresso p;
    p.SetMensagem(u"x");
    EXPECT_EQ(p.IntervaloDoTimerMs(), 1000);
    p.SetMostrarCharPiscante(true);
    EXPECT_EQ(p.IntervaloDoTimerMs(), 250);
    const char16_t* ciclo[] = {u"Restaurando: x.", u"Restaurando: x..", u"Restaurando: x...",
                               u"Restaurando: x", u"Restaurando: x."};
    for (const auto* esperado : ciclo) {
        EXPECT_EQ(p.Tick().mensagem, esperado);
    }
}

TEST(Progresso, Cancelamento) {
    TModeloProgresso p;
    EXPECT_TRUE(p.ContinuaProcessando());
    p.RespostaAoCancelamento(botao::kNao);
    EXPECT_TRUE(p.ContinuaProcessando());
    p.RespostaAoCancelamento(botao::kSim);
    EXPECT_FALSE(p.ContinuaProcessando());
    TModeloProgresso q;
    q.FechamentoPedido();  // Alt+F4: sem pergunta
    EXPECT_FALSE(q.ContinuaProcessando());
    q.SetData(0, 1, _DestinoZip, true, false, true, false);  // nova restauração
    EXPECT_TRUE(q.ContinuaProcessando());
}

TEST(Progresso, PainelSecundarioEPaineis) {
    TModeloProgresso p;
    EXPECT_EQ(p.SetDataSecundario(0, 10, true), 69);
    EXPECT_EQ(p.SetDataSecundario(0, 10, true), 0);
    p.SetArquivoSecundario(u"b.txt");
    p.SetTamanhoParcialSecundario(2048);
    auto v = p.Atualiza();
    EXPECT_TRUE(v.mostrarSecundario);
    EXPECT_EQ(v.arquivoSecundario, u"Arquivo: b.txt");
    EXPECT_EQ(v.barraSecundaria.posicao, 2);
    EXPECT_EQ(p.SetDataSecundario(0, 10, false), -69);
    p.SetData(0, 10, _DestinoFita, true, true, true, true);
    v = p.Atualiza();
    EXPECT_FALSE(v.mostrarBuffer);  // com os contadores, sem buffers
    EXPECT_EQ(v.rotuloTamanho, u"Tamanho (%):");
    EXPECT_EQ(v.figura, TFiguraDestino::Fita);
}

}  // namespace
