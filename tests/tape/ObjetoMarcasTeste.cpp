// Marcas e blocos de controle: setmarks reais e alternativos até o fim dos dados,
// bloco de fim de partição, bytes do bloco de validação.
#include <gtest/gtest.h>

#include "DispositivoFalsoTeste.h"
#include "foundation/Erros.h"
#include "tape/device/FitaKAP.h"

using namespace plataforma;

namespace {

constexpr int32_t kDrive = 2;
constexpr int32_t kBloco = 1024;

class ObjetoMarcas : public TesteDeDispositivo {
  protected:
    std::unique_ptr<TKAPTape_KAP> Abre(const gera::FitaGerada& fita) {
        UnidadesDeFita::Global().RegistraVirtual(kDrive, Configuracao({GravaFita("f.tap", fita)}));
        bool validate = true;
        return std::make_unique<TKAPTape_KAP>(kDrive, false, validate, kBloco, false, u"", false,
                                              false, "", false);
    }
    static gera::FitaGerada Inicio(bool usaSetmarks) {
        gera::ValidacaoGerada v;
        v.usaSetmarks = usaSetmarks;
        gera::FitaGerada fita(kBloco);
        fita.Blocos(gera::BlocoDeValidacao(v, kBloco));
        return fita;
    }
    static void Dados(gera::FitaGerada& fita, uint8_t valor) {
        fita.Blocos(std::vector<uint8_t>(kBloco, valor));
    }
};

TEST_F(ObjetoMarcas, SetmarksAlternativosAteOFimDosDados) {
    // 0 validação, 1 dados, 2 FM, 3 dados, 4 FM, 5 fim de volume, 6 dados,
    // 7 FM, 8 FM, 9 fim de volume, 10 dados, 11 FM, 12 dados; fim dos dados em 13.
    gera::FitaGerada fita = Inicio(false);
    Dados(fita, 1);
    fita.Filemark();
    Dados(fita, 2);
    fita.FimDeVolume(false);
    Dados(fita, 3);
    fita.Filemark();
    fita.FimDeVolume(false);  // filemark seguido do setmark alternativo
    Dados(fita, 4);
    fita.Filemark();
    Dados(fita, 5);
    auto objeto = Abre(fita);
    ASSERT_FALSE(objeto->UseSM());
    EXPECT_EQ(objeto->GetCurrentPos(), 1);
    objeto->FindSM(1);
    EXPECT_EQ(objeto->GetCurrentPos(), 6);
    objeto->FindSM(1);
    EXPECT_EQ(objeto->GetCurrentPos(), 10);
    try {
        objeto->FindSM(1);
        FAIL() << "passou do fim dos dados";
    } catch (const EKAPReadTape&) {
        FAIL() << "classe errada";
    } catch (const EKAPTape& e) {
        EXPECT_EQ(e.pError, erro::kSemDados);
        EXPECT_EQ(e.pMsg.rfind(u"FindAlternativeSM() - Problemas ao procurar um FM.", 0), 0u);
    }
}

TEST_F(ObjetoMarcas, SetmarksReaisAteOFimDosDados) {
    // 0 validação, 1 dados, 2 SM, 3 dados, 4 FM, 5 SM, 6 dados; fim em 7.
    gera::FitaGerada fita = Inicio(true);
    Dados(fita, 1);
    fita.Setmark();
    Dados(fita, 2);
    fita.Filemark();
    fita.Setmark();
    Dados(fita, 3);
    auto objeto = Abre(fita);
    ASSERT_TRUE(objeto->UseSM());
    objeto->FindSM(1);
    EXPECT_EQ(objeto->GetCurrentPos(), 3);
    objeto->FindSM(1);
    EXPECT_EQ(objeto->GetCurrentPos(), 6);
    try {
        objeto->FindSM(1);
        FAIL();
    } catch (const EKAPTape& e) {
        EXPECT_EQ(e.pError, erro::kSemDados);
        EXPECT_EQ(e.pMsg, u"Problemas ao procurar um SM." + TextoErroWindows(erro::kSemDados));
    }
    objeto->FindFM(-1);  // para trás, sobre o filemark
    EXPECT_LT(objeto->GetCurrentPos(), 6);
}

TEST_F(ObjetoMarcas, ArgumentosDasPosicoes) {
    gera::FitaGerada fita = Inicio(true);
    for (int i = 0; i < 6; ++i) {
        Dados(fita, static_cast<uint8_t>(i));
    }
    fita.Setmark();
    auto falsa = RegistraFalsa(kDrive, Configuracao({GravaFita("f.tap", fita)}));
    bool validate = true;
    TKAPTape_KAP objeto(kDrive, false, validate, kBloco, false, u"", false, false, "", false);
    objeto.SetCurrentPos(5);
    EXPECT_EQ(falsa->ultimoMetodo, MetodoDePosicao::BlocoLogico);
    EXPECT_EQ(falsa->ultimoBaixo, 5u);
    EXPECT_EQ(falsa->ultimoAlto, 0u);
    EXPECT_EQ(objeto.GetCurrentPos(), 5);
    objeto.FindSM(1);
    objeto.FindSM(-1);
    EXPECT_EQ(falsa->ultimoMetodo, MetodoDePosicao::Setmarks);
    EXPECT_EQ(falsa->ultimoBaixo, 0xFFFFFFFFu);
    EXPECT_EQ(falsa->ultimoAlto, 0u);
    EXPECT_THROW(objeto.SetCurrentPos(int64_t(1) << 32), EKAPTape);  // além do fim dos dados
    EXPECT_EQ(falsa->ultimoBaixo, 0u);
    EXPECT_EQ(falsa->ultimoAlto, 1u);
}

TEST_F(ObjetoMarcas, BlocoDeFimDeParticao) {
    gera::FitaGerada fita = Inicio(true);
    Dados(fita, 1);
    fita.Blocos(gera::BlocoDeFimDeParticao(kBloco));
    auto objeto = Abre(fita);
    struct Caso {
        int64_t posicao;
        bool valido;
    };
    const Caso casos[] = {{2, true}, {1, false}, {3, false}, {0, false}};
    for (const auto& c : casos) {
        objeto->SetCurrentPos(c.posicao);
        if (c.valido) {
            EXPECT_NO_THROW(objeto->ReadEndPartitionBlock());
            EXPECT_EQ(objeto->GetCurrentPos(), c.posicao + 1);
        } else {
            try {
                objeto->ReadEndPartitionBlock();
                ADD_FAILURE() << c.posicao;
            } catch (const EKAPTapeLastBlock& e) {
                EXPECT_EQ(e.pMsg, u"Problemas ao ler o bloco de final de volume.");
            }
        }
    }
    // O bloco montado pelo objeto é o do gerador.
    EXPECT_EQ(objeto->CreateEndPartitionBlock(), gera::BlocoDeFimDeParticao(kBloco));
    EXPECT_EQ(objeto->CreateEndVolumeBlock(), gera::BlocoDeFimDeVolume(kBloco));
}

TEST_F(ObjetoMarcas, BytesDoBlocoDeValidacao) {
    UnidadesDeFita::Global().RegistraVirtual(kDrive,
                                             Configuracao({GravaFita("f.tap", Inicio(true))}));
    bool validate = false;
    TKAPTape_KAP objeto(kDrive, false, validate, kBloco, false, u"", false, false, "ABC", true);
    ASSERT_FALSE(objeto.UseSM());  // sem validar: o bloco sai sem setmarks reais
    std::vector<uint8_t> esperado(kBloco, 0);
    const std::string assinatura = "K.A.P. Backup";
    std::copy(assinatura.begin(), assinatura.end(), esperado.begin());
    esperado[13] = 5;
    esperado[16] = 'A';
    esperado[17] = 'B';
    esperado[18] = 'C';
    EXPECT_EQ(objeto.CreateValidationBlock(), esperado);

    objeto.SetUsarMediaManager(true);
    objeto.SetNameMediaManager("MM");
    objeto.SetNameMediaPool(u"P");
    esperado[24] = 1;
    esperado[25] = 2;  // comprimento do nome do media manager
    esperado[29] = 'M';
    esperado[30] = 'M';
    esperado[33] = 1;  // o pool começa 2N bytes depois do comprimento
    esperado[37] = 'P';
    EXPECT_EQ(objeto.CreateValidationBlock(), esperado);
    ASSERT_TRUE(objeto.CheckValidationBlock(esperado));
    EXPECT_EQ(objeto.NameMediaManager(), "MM");
    EXPECT_EQ(objeto.TapeLabelLido(), "ABC");  // lido sem conferir
}

TEST_F(ObjetoMarcas, ComprimentosHostisNoBlocoDeValidacao) {
    UnidadesDeFita::Global().RegistraVirtual(kDrive,
                                             Configuracao({GravaFita("f.tap", Inicio(true))}));
    bool validate = false;
    TKAPTape_KAP objeto(kDrive, false, validate, kBloco, false, u"", false, false, "", false);
    gera::ValidacaoGerada v;
    v.usaMediaManager = true;
    v.nomeMediaManager = "MM";
    v.nomeMediaPool = u"P";
    std::vector<uint8_t> bloco = gera::BlocoDeValidacao(v, kBloco);
    ASSERT_TRUE(objeto.CheckValidationBlock(bloco));
    bloco[28] = 0x7F;  // nome do media manager maior que o bloco
    EXPECT_FALSE(objeto.CheckValidationBlock(bloco));
    bloco[28] = 0;
    bloco[36] = 0x7F;  // pool maior que o bloco
    EXPECT_FALSE(objeto.CheckValidationBlock(bloco));
}

}  // namespace
