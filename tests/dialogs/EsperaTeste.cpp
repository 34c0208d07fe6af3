#include <gtest/gtest.h>

#include "RelogioFalso.h"
#include "dialogs/Espera.h"
#include "interacao/Interacao.h"

namespace {

TEST(Espera, RelogioAvancaDepoisDe999ms) {
    TRelogioFalso r;
    TModeloEspera e(r.Relogio());
    EXPECT_EQ(e.ImagemCorrente(), _Relogio1);
    r.AvancaSegundos(0.999);
    e.Atualiza(std::nullopt, false);
    EXPECT_EQ(e.IndiceDoQuadro(), 0);
    r.AvancaSegundos(0.002);
    e.Atualiza(std::nullopt, false);
    EXPECT_EQ(e.IndiceDoQuadro(), 1);
    for (int i = 0; i < 7; ++i) {
        r.AvancaSegundos(1.5);
        e.Atualiza(std::nullopt, false);
    }
    EXPECT_EQ(e.ImagemCorrente(), _Relogio1);  // depois do oitavo, o primeiro
}

TEST(Espera, ViradaDaMeiaNoiteNaoPara) {
    TRelogioFalso r;
    r.agora = 46000.0 + Segundos(86399.5);
    TModeloEspera e(r.Relogio());
    r.AvancaSegundos(1.2);  // passou da meia-noite
    e.Atualiza(std::nullopt, false);
    EXPECT_EQ(e.IndiceDoQuadro(), 1);
}

TEST(Espera, MensagemECancelamento) {
    TRelogioFalso r;
    TModeloEspera e(r.Relogio());
    EXPECT_TRUE(e.Atualiza(W("Lendo a lista de volumes..."), false));
    EXPECT_EQ(e.Mensagem(), W("Lendo a lista de volumes..."));
    e.Atualiza(std::nullopt, false);
    EXPECT_EQ(e.Mensagem(), W("Lendo a lista de volumes..."));
    const MedidorDeLargura medidor = [](const WideString& t) { return static_cast<int>(t.size()); };
    e.Atualiza(WideString(u"C:\\a\\b\\c\\d\\e\\f\\g\\arquivo.txt"), true, medidor, 20);
    EXPECT_LE(e.Mensagem().size(), 20u);
    e.SetPodeCancelar(false);
    EXPECT_FALSE(e.CliqueCancelar());
    e.RespostaAoCancelamento(botao::kSim);
    EXPECT_TRUE(e.Atualiza(std::nullopt, false));
    e.SetPodeCancelar(true);
    e.RespostaAoCancelamento(botao::kNao);
    EXPECT_TRUE(e.Atualiza(std::nullopt, false));
    e.RespostaAoCancelamento(botao::kSim);
    EXPECT_FALSE(e.Atualiza(std::nullopt, false));
}

}  // namespace
