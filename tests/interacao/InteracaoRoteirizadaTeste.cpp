// A porta roteirizada: respostas por tipo de pergunta, registro de cada pergunta,
// falha clara para o que o roteiro não previa, e a porta do processo.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/EstadoGlobal.h"
#include "interacao/InteracaoRoteirizada.h"
#include "interacao/Perguntas.h"

namespace {

class InteracaoRoteirizada : public ::testing::Test {
  protected:
    void TearDown() override { estado::ReiniciaTudo(); }
    TInteracaoRoteirizada porta;
};

// Usa o pedido de disco padrão da porta (uma caixa de mensagem).
class PedidoDeDiscoPadrao : public TInteracaoRoteirizada {
  public:
    bool PedeDisco(const TPedidoDeDisco& pedido) override { return TInteracao::PedeDisco(pedido); }
};

// Usa as perguntas tipadas padrão da porta (caixas de mensagem), as da tela Qt.
class PerguntasPadrao : public TInteracaoRoteirizada {
  public:
    bool PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout) override {
        return TInteracao::PerguntaTrocaDeFita(pedido, ocorreuTimeout);
    }
    bool PerguntaJuntarDuplicados() override { return TInteracao::PerguntaJuntarDuplicados(); }
};

TPedidoDeFita PedidoDeTeste(bool comTempo, bool usarTimeout) {
    TPedidoDeFita pedido;
    pedido.fita = 2;
    pedido.errada = true;
    pedido.titulo = u"Volume 1";
    pedido.texto = W("Esta não é a fita #2.");
    pedido.comTempo = comTempo;
    pedido.usarTimeout = usarTimeout;
    pedido.tempoDeEspera = 0.5;
    return pedido;
}

}  // namespace

TEST_F(InteracaoRoteirizada, CadaTipoTemASuaFila) {
    porta.RespondeContinuar(TRespostaContinuar::SimParaTodos);
    porta.RespondeMensagem(botao::kNao);
    porta.RespondeSobrescrita(TRespostaSobrescrita::Cancelar);
    porta.RespondeTexto(WideString(u"segredo"));
    porta.RespondeTexto(std::nullopt);
    porta.RespondeDisco(false);

    EXPECT_EQ(porta.ExibeMensagem(u"Duplicados?", u"K.A.P Restaura", estilo::kAvisoSimNao),
              botao::kNao);
    EXPECT_EQ(porta.PerguntaSobrescrita({u"C:\\a.txt", u"d1", u"a.txt", u"d2"}),
              TRespostaSobrescrita::Cancelar);
    EXPECT_EQ(porta.PerguntaContinuar({u"K.A.P Restaura", u"a.txt", u"Erro: x", false}),
              TRespostaContinuar::SimParaTodos);
    WideString senha = u"antes";
    EXPECT_TRUE(porta.PedeTexto({u"Se&nha", u"Informe a senha:", u"", true, true}, senha));
    EXPECT_EQ(senha, u"segredo");
    EXPECT_FALSE(porta.PedeTexto({u"Se&nha", u"Informe a senha:", u"", true, true}, senha));
    EXPECT_EQ(senha, u"segredo");
    EXPECT_FALSE(porta.PedeDisco(
        TPedidoDeDisco{TPedidoDeDisco::Proximo, 1, W("Por favor, insira o próximo disco.")}));
    EXPECT_EQ(porta.RespostasNaoUsadas(), 0u);

    const auto perguntas = porta.Perguntas();
    ASSERT_EQ(perguntas.size(), 6u);
    EXPECT_EQ(perguntas[0].tipo, TTipoPergunta::Mensagem);
    EXPECT_EQ(perguntas[0].texto, u"Duplicados?");
    EXPECT_EQ(perguntas[0].flags, 0x40034u);
    EXPECT_EQ(perguntas[1].tipo, TTipoPergunta::Sobrescrita);
    EXPECT_EQ(perguntas[1].texto, u"C:\\a.txt");
    EXPECT_EQ(perguntas[2].tipo, TTipoPergunta::Continuar);
    EXPECT_EQ(perguntas[2].texto, u"Erro: x");
    EXPECT_EQ(perguntas[3].tipo, TTipoPergunta::Texto);
    EXPECT_EQ(perguntas[3].texto, u"Informe a senha:");
    EXPECT_EQ(perguntas[5].tipo, TTipoPergunta::Disco);
    EXPECT_EQ(porta.PerguntasDoTipo(TTipoPergunta::Texto).size(), 2u);
}

TEST_F(InteracaoRoteirizada, PerguntaInesperadaFalhaSemBloquear) {
    porta.RespondeMensagem(botao::kOK);
    try {
        porta.PerguntaContinuar({u"t", u"a.txt", u"Erro: disco cheio", true});
        FAIL() << "sem exceção";
    } catch (const EPerguntaInesperada& e) {
        EXPECT_NE(std::string(e.what()).find("continuar"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("disco cheio"), std::string::npos);
    }
    ASSERT_EQ(porta.Inesperadas().size(), 1u);
    // A pergunta fica registrada; a resposta de outro tipo continua na fila.
    EXPECT_EQ(porta.Perguntas().size(), 1u);
    EXPECT_EQ(porta.RespostasNaoUsadas(), 1u);
}

TEST_F(InteracaoRoteirizada, ExibeErroEPedidoDeDiscoPadrao) {
    PedidoDeDiscoPadrao p;
    p.RespondeMensagem(botao::kOK);
    p.RespondeMensagem(botao::kCancelar);
    p.RespondeMensagem(botao::kOK);
    EXPECT_TRUE(p.PedeDisco({TPedidoDeDisco::Numero, 0, u"Por favor, insira o disco #1."}));
    EXPECT_FALSE(p.PedeDisco({TPedidoDeDisco::Numero, 0, u"Por favor, insira o disco #1."}));
    p.ExibeErro(u"falhou");
    const auto perguntas = p.Perguntas();
    ASSERT_EQ(perguntas.size(), 3u);
    EXPECT_EQ(perguntas[0].tipo, TTipoPergunta::Mensagem);
    EXPECT_EQ(perguntas[0].flags, 0x40031u);  // OK e Cancelar, aviso, no topo
    EXPECT_EQ(perguntas[0].caption, u"K.A.P Restaura");
    EXPECT_EQ(perguntas[2].texto, u"falhou");
    EXPECT_EQ(perguntas[2].flags, 0x40010u);
    EXPECT_EQ(perguntas[2].caption, u"K.A.P Restaura");
}

TEST_F(InteracaoRoteirizada, MensagemComTimeout) {
    porta.RespondeMensagemComTimeout(botao::kCancelar, true);
    porta.RespondeMensagemComTimeout(botao::kCancelar, true);
    bool ocorreu = false;
    EXPECT_EQ(
        porta.ExibeMensagemComTimeout(W("Restauração realizada com êxito."), u"K.A.P Restaura",
                                      estilo::kAviso, true, 600.0 / 86400, ocorreu, false),
        botao::kCancelar);
    EXPECT_TRUE(ocorreu);
    // Sem timeout ligado ele não pode ocorrer.
    porta.ExibeMensagemComTimeout(u"x", u"K.A.P Restaura", estilo::kAviso, false, 0, ocorreu,
                                  false);
    EXPECT_FALSE(ocorreu);
}

TEST_F(InteracaoRoteirizada, JanelasDeProgressoEPesquisa) {
    EXPECT_EQ(porta.JanelaProgresso(), nullptr);
    porta.CancelaProgressoNaConsulta(3);
    TJanelaProgresso& janela = porta.AbreJanelaProgresso({u"Restaurando", 1000, 2});
    EXPECT_EQ(porta.JanelaProgresso(), &janela);
    janela.SetTamanhoParcial(10);
    janela.SetTamanhoParcial(20);
    EXPECT_TRUE(janela.ContinuaProcessando());
    EXPECT_TRUE(janela.ContinuaProcessando());
    EXPECT_FALSE(janela.ContinuaProcessando());
    EXPECT_EQ(porta.TamanhosParciais(), (std::vector<int64_t>{10, 20}));
    porta.FechaJanelaProgresso();
    EXPECT_EQ(porta.JanelaProgresso(), nullptr);

    porta.CancelaPesquisaNaConsulta(2);
    {
        auto pesquisa = porta.AbreJanelaPesquisa(W("Pesquisando informações no arquivo:"),
                                                 u"C:\\b.zip", W("Número de arquivos e pastas:"));
        EXPECT_TRUE(porta.PesquisaAberta());
        pesquisa->SetTotal(7);
        EXPECT_TRUE(pesquisa->SetProgress());
        EXPECT_FALSE(pesquisa->SetProgress());
    }
    EXPECT_FALSE(porta.PesquisaAberta());
    EXPECT_EQ(porta.TotalDaPesquisa(), 7);
    EXPECT_EQ(porta.ConsultasDePesquisa(), 2);
}

TEST_F(InteracaoRoteirizada, TrabalhadorPerguntaPelaThreadDaInterface) {
    porta.RespondeContinuar(TRespostaContinuar::Nao);
    TRespostaContinuar resposta = TRespostaContinuar::Sim;
    std::thread trabalhador([&] {
        porta.ExecutaNaThreadDaInterface([&] {
            resposta = porta.PerguntaContinuar({u"t", u"f", u"Erro: y", false});
        });
    });
    trabalhador.join();
    EXPECT_EQ(resposta, TRespostaContinuar::Nao);
    porta.ProcessaMensagens();
    EXPECT_EQ(porta.MensagensProcessadas(), 1);
}

// A troca de fita e a junção dos nomes repetidos são perguntas com fila própria:
// uma resposta de caixa de mensagem não as responde.
TEST_F(InteracaoRoteirizada, PerguntasTipadasTemFilaPropria) {
    struct Caso {
        bool ok;
        bool timeoutNaResposta;
        bool comTempo;
        bool usarTimeout;
        bool timeoutEsperado;
    };
    const Caso casos[] = {
        {true, false, false, false, false},
        {false, true, false, false, false},  // sem caixa com tempo não há timeout
        {false, true, true, false, false},   // nem com o tempo desligado
        {false, true, true, true, true},
        {true, false, true, true, false},
    };
    for (const auto& c : casos) {
        TInteracaoRoteirizada p;
        p.RespondeMensagem(botao::kOK);
        p.RespondeTrocaDeFita(c.ok, c.timeoutNaResposta);
        const TPedidoDeFita pedido = PedidoDeTeste(c.comTempo, c.usarTimeout);
        bool ocorreu = !c.timeoutEsperado;
        EXPECT_EQ(p.PerguntaTrocaDeFita(pedido, ocorreu), c.ok);
        EXPECT_EQ(ocorreu, c.timeoutEsperado);
        EXPECT_EQ(p.RespostasNaoUsadas(), 1u);  // a da mensagem
        const auto perguntas = p.PerguntasDoTipo(TTipoPergunta::TrocaDeFita);
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].texto, pedido.texto);
        EXPECT_EQ(perguntas[0].caption, u"Volume 1");
        EXPECT_EQ(perguntas[0].flags, 0x40031u);
        ASSERT_EQ(p.PedidosDeFita().size(), 1u);
        EXPECT_EQ(p.PedidosDeFita()[0].fita, 2);
        EXPECT_TRUE(p.PedidosDeFita()[0].errada);
        EXPECT_EQ(p.TemposDosAvisos().size(), c.comTempo ? 1u : 0u);
    }
    for (const bool juntar : {true, false}) {
        TInteracaoRoteirizada p;
        p.RespondeMensagem(juntar ? botao::kNao : botao::kSim);
        p.RespondeJuntarDuplicados(juntar);
        EXPECT_EQ(p.PerguntaJuntarDuplicados(), juntar);
        const auto perguntas = p.PerguntasDoTipo(TTipoPergunta::JuntarDuplicados);
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].texto, TextoJuntarDuplicados());
        EXPECT_EQ(perguntas[0].flags, 0x40034u);
        EXPECT_EQ(p.RespostasNaoUsadas(), 1u);
    }
    // Sem resposta na fila: inesperada, com o nome do tipo.
    TInteracaoRoteirizada p;
    bool ocorreu = false;
    EXPECT_THROW(p.PerguntaTrocaDeFita(PedidoDeTeste(false, false), ocorreu), EPerguntaInesperada);
    EXPECT_THROW(p.PerguntaJuntarDuplicados(), EPerguntaInesperada);
    ASSERT_EQ(p.Inesperadas().size(), 2u);
    EXPECT_NE(p.Inesperadas()[0].find("troca de fita"), std::string::npos);
    EXPECT_NE(p.Inesperadas()[1].find("juntar duplicados"), std::string::npos);
}

// O padrão da porta (o da tela Qt): a troca de fita é a caixa de OK e Cancelar com
// o título do volume (a caixa com tempo quando o pedido tem); juntar é a de Sim e
// Não com o título da aplicação.
TEST_F(InteracaoRoteirizada, PerguntasTipadasPadraoSaoCaixasDeMensagem) {
    struct Caso {
        bool comTempo;
        int botao;
        bool ok;
    };
    const Caso casos[] = {
        {false, botao::kOK, true},
        {false, botao::kCancelar, false},
        {true, botao::kOK, true},
        {true, botao::kCancelar, false},
    };
    for (const auto& c : casos) {
        PerguntasPadrao p;
        if (c.comTempo) {
            p.RespondeMensagemComTimeout(c.botao, true);
        } else {
            p.RespondeMensagem(c.botao);
        }
        bool ocorreu = false;
        EXPECT_EQ(p.PerguntaTrocaDeFita(PedidoDeTeste(c.comTempo, true), ocorreu), c.ok);
        EXPECT_EQ(ocorreu, c.comTempo);
        const auto perguntas = p.Perguntas();
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].tipo,
                  c.comTempo ? TTipoPergunta::MensagemComTimeout : TTipoPergunta::Mensagem);
        EXPECT_EQ(perguntas[0].texto, W("Esta não é a fita #2."));
        EXPECT_EQ(perguntas[0].caption, u"Volume 1");
        EXPECT_EQ(perguntas[0].flags, 0x40031u);
        if (c.comTempo) {
            EXPECT_EQ(p.TemposDosAvisos(), (std::vector<std::pair<bool, double>>{{true, 0.5}}));
        }
    }
    for (const auto& [b, juntar] : {std::pair{botao::kSim, true}, std::pair{botao::kNao, false}}) {
        PerguntasPadrao p;
        p.RespondeMensagem(b);
        EXPECT_EQ(p.PerguntaJuntarDuplicados(), juntar);
        const auto perguntas = p.PerguntasDoTipo(TTipoPergunta::Mensagem);
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].texto, W("Existem arquivos duplicados neste backup. "
                                        "Sobrescrevê-los para visualização?"));
        EXPECT_EQ(perguntas[0].caption, u"K.A.P Restaura");
        EXPECT_EQ(perguntas[0].flags, 0x40034u);
    }
}
