// A porta da linha de comando por dentro: cada pergunta respondida pelo seu tipo
// (a troca de fita pelo magazine ou cancelada, a junção dos nomes repetidos
// aceita) e as caixas de mensagem com escolha respondidas sem fazer nada.
#include "cli/InteracaoCli.h"

#include <gtest/gtest.h>

#include "base/EstadoGlobal.h"
#include "cli/Saida.h"
#include "cli/Terminal.h"
#include "nucleo/EstadoDaRestauracao.h"

namespace {

class InteracaoCli : public ::testing::Test {
  protected:
    void SetUp() override {
        if (TerminalParaPerguntas()) {
            GTEST_SKIP() << "com um terminal a porta perguntaria nele";
        }
        opcoes.quieto = true;
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    static TPedidoDeFita Pedido(uint16_t fita) {
        TPedidoDeFita pedido;
        pedido.fita = fita;
        pedido.titulo = u"Volume";
        pedido.texto = u"Por favor, insira a fita #" + texto::Decimal(uint32_t{fita}) + u".";
        return pedido;
    }

    TOpcoesCli opcoes;
};

// Com --imagem, OK até duas vezes o número de imagens seguidas sem um arquivo
// restaurado entre elas; depois, Cancelar. Sem imagens e sem terminal: Cancelar.
TEST_F(InteracaoCli, TrocaDeFitaPeloMagazine) {
    struct Caso {
        size_t imagens;
        std::vector<int64_t> restauradosAntes;  // antes de cada pedido
        std::vector<bool> respostas;
    };
    const Caso casos[] = {
        {0, {0, 0}, {false, false}},
        {1, {0, 0, 0}, {true, true, false}},
        {2, {0, 0, 0, 0, 0}, {true, true, true, true, false}},
        {1, {0, 0, 1, 1, 1}, {true, true, true, true, false}},
        {1, {0, 0, 0, 1}, {true, true, false, true}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.imagens);
        estado::ReiniciaTudo();
        TInteracaoCli porta(opcoes);
        porta.DefineMagazine(c.imagens);
        std::vector<bool> respostas;
        for (size_t i = 0; i < c.restauradosAntes.size(); ++i) {
            restauracao.arquivosRestaurados = c.restauradosAntes[i];
            bool ocorreuTimeout = true;
            respostas.push_back(
                porta.PerguntaTrocaDeFita(Pedido(static_cast<uint16_t>(i + 1)), ocorreuTimeout));
            EXPECT_FALSE(ocorreuTimeout);
        }
        EXPECT_EQ(respostas, c.respostas);
        // O pedido recusado é um erro, com o texto do pedido.
        const WideString& erro = TSaidaCli::Global().PrimeiroErro();
        EXPECT_NE(erro.find(u"Por favor, insira a fita #"), WideString::npos);
    }
}

// A junção é aceita (a árvore restaura todos os nomes), sem erro.
TEST_F(InteracaoCli, JuntarDuplicadosAceito) {
    TInteracaoCli porta(opcoes);
    EXPECT_TRUE(porta.PerguntaJuntarDuplicados());
    EXPECT_TRUE(TSaidaCli::Global().PrimeiroErro().empty());
}

// Uma caixa de mensagem não é pergunta: com escolha, a resposta é a que não faz nada.
TEST_F(InteracaoCli, CaixasDeMensagemNaoSaoPerguntas) {
    struct Caso {
        uint32_t flags;
        int botao;
        bool erro;
    };
    const Caso casos[] = {
        {estilo::kAvisoSimNao, botao::kNao, true},
        {estilo::kAvisoOKCancelar, botao::kCancelar, true},
        {estilo::kErro, botao::kOK, true},
        {estilo::kOK, botao::kOK, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.flags);
        estado::ReiniciaTudo();
        TInteracaoCli porta(opcoes);
        EXPECT_EQ(porta.ExibeMensagem(u"Texto da caixa.", kTituloAplicacao, c.flags), c.botao);
        EXPECT_EQ(TSaidaCli::Global().PrimeiroErro().empty(), !c.erro);
        bool ocorreuTimeout = true;
        EXPECT_EQ(porta.ExibeMensagemComTimeout(u"Aviso.", kTituloAplicacao, c.flags, true, 1,
                                                ocorreuTimeout, true),
                  c.botao);
        EXPECT_FALSE(ocorreuTimeout);
    }
}

}  // namespace
