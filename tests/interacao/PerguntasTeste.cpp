#include <gtest/gtest.h>

#include <ctime>

#include "foundation/Erros.h"
#include "interacao/ConfirmaSobrescrita.h"
#include "interacao/Perguntas.h"

namespace {

TEST(Perguntas, DescricoesDaSobrescrita) {
    TDateTime d = 0;
    ASSERT_TRUE(CodificaDataHora(2024, 2, 29, 0, 0, 0, 0, d));
    EXPECT_EQ(DescricaoArquivoExistente(d, 1536), u"29/02/2024 00:00 - 1,50 KB");
    EXPECT_EQ(DescricaoArquivoExistente(0, 0), W("<inválida> - 0,00 B"));
    EXPECT_EQ(DescricaoArquivoNovo(0, false, 1024), W("<data inválida> - 1,00 KB"));
    EXPECT_EQ(DescricaoArquivoNovo(d, true, 5), u"29/02/2024 00:00 - tamanho indefinido");
    const auto p = MontaPerguntaSobrescrita(u"C:\\a.txt", d, 1, u"a.txt", 0, false, 2);
    EXPECT_EQ(p.arquivoOriginal, u"C:\\a.txt");
    EXPECT_EQ(p.descricaoNovo.rfind(W("<data inválida> - "), 0), 0u);
}

// O mesmo instante sai igual nas duas linhas da sobrescrita: o do arquivo que
// existe (FILETIME) e o do backup (data local), com os minutos cortados, nunca
// arredondados (23:59:30 não vira 24:00).
TEST(Perguntas, MesmoInstanteMesmoTextoNasDuasLinhas) {
    struct Caso {
        int hora, minuto, segundo, milesimo;
        const char* esperado;
    } casos[] = {
        {23, 59, 30, 0, "31/12/2023 23:59"},
        {23, 59, 59, 999, "31/12/2023 23:59"},
        {10, 0, 59, 500, "31/12/2023 10:00"},
        {0, 0, 0, 0, "31/12/2023 00:00"},
    };
    for (const auto& c : casos) {
        std::tm local{};
        local.tm_year = 2023 - 1900;
        local.tm_mon = 11;
        local.tm_mday = 31;
        local.tm_hour = c.hora;
        local.tm_min = c.minuto;
        local.tm_sec = c.segundo;
        local.tm_isdst = -1;
        const int64_t segundos = static_cast<int64_t>(std::mktime(&local)) + 11644473600LL;
        const plataforma::FileTime ft =
            static_cast<plataforma::FileTime>(segundos * 10000000 + c.milesimo * 10000LL);
        TDateTime data = 0;
        ASSERT_TRUE(CodificaDataHora(2023, 12, 31, c.hora, c.minuto, c.segundo, c.milesimo, data));
        EXPECT_EQ(TextoDataHoraDoFileTime(ft), W(c.esperado)) << c.esperado;
        EXPECT_EQ(DescricaoArquivoNovo(data, false, 0), W(c.esperado) + W(" - 0,00 B"));
    }
}

TEST(Perguntas, RespostasDaSobrescrita) {
    struct Caso {
        TRespostaSobrescrita resposta;
        bool grava, todos;
    } casos[] = {
        {TRespostaSobrescrita::Sim, true, false},
        {TRespostaSobrescrita::SimParaTodos, true, true},
        {TRespostaSobrescrita::Nao, false, false},
    };
    for (const auto& c : casos) {
        bool todos = false;
        EXPECT_EQ(AplicaRespostaSobrescrita(c.resposta, todos), c.grava);
        EXPECT_EQ(todos, c.todos);
    }
    bool todos = false;
    EXPECT_THROW(AplicaRespostaSobrescrita(TRespostaSobrescrita::Cancelar, todos),
                 EUserCancelSobrescricaoDeArquivo);
}

TEST(Perguntas, Continuar) {
    EXPECT_EQ(MensagemContinuar(u"unidade de destino cheia."),
              W("Erro: unidade de destino cheia. Continuar com a restauração?"));
    EXPECT_EQ(TTextosContinuar::RotuloNome(true), u"Pasta:");
    EXPECT_EQ(TTextosContinuar::RotuloNome(false), u"Arquivo: ");
    bool simParaTodos = false;
    EXPECT_TRUE(AplicaRespostaContinuar(TRespostaContinuar::Sim, simParaTodos));
    EXPECT_FALSE(simParaTodos);
    EXPECT_FALSE(AplicaRespostaContinuar(TRespostaContinuar::Nao, simParaTodos));
    EXPECT_TRUE(AplicaRespostaContinuar(TRespostaContinuar::SimParaTodos, simParaTodos));
    EXPECT_TRUE(simParaTodos);
}

TEST(Perguntas, SenhaDoVolumeExata) {
    TModeloSenha m(u"Segredo1");
    EXPECT_TRUE(m.Confere(u"Segredo1"));
    EXPECT_FALSE(m.Confere(u"segredo1"));
    EXPECT_FALSE(m.Confere(u"Segredo1 "));
    EXPECT_FALSE(m.Confere(u""));
    EXPECT_EQ(TModeloSenha::MensagemIncorreta(), u"Senha incorreta.");
}

TEST(Perguntas, SenhaDoZipECancelamento) {
    const auto p = PedidoDeSenhaZip();
    EXPECT_EQ(p.titulo, u"Se&nha");
    EXPECT_EQ(p.prompt, u"Informe a senha:");
    EXPECT_TRUE(p.mascarado);
    EXPECT_EQ(PerguntaDeCancelamento(), W("Confirma o cancelamento da operação?"));
    EXPECT_EQ(kFlagsPerguntaDeCancelamento, 0x40034u);
}

}  // namespace
