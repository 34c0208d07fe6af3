#include "config/Configuracao.h"

#include <gtest/gtest.h>

#include "PastaTemporaria.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/CodigosErro.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"
#include "tape/device/BlockSize.h"

namespace {

using namespace plataforma;

// Unidade virtual cuja consulta dos parâmetros do drive sempre falha.
class FitaQueNaoResponde : public FitaVirtual {
  public:
    using FitaVirtual::FitaVirtual;
    uint32_t LeParametrosDoDrive(ParametrosDoDrive&) override { return erro::kErroDeEntradaSaida; }
};

// Os drives de cada caso são unidades virtuais (sem fita: a consulta do tamanho de
// bloco não lê a mídia) registradas na tabela de unidades do processo.
class Configuracao : public ::testing::Test {
  protected:
    void SetUp() override { Reinicia(); }
    void TearDown() override { Reinicia(); }

    static void Reinicia() {
        estado::ReiniciaTudo();
        UnidadesDeFita::Global().DefineReserva(nullptr);  // nenhum drive de verdade
    }

    static void RegistraDrive(uint32_t numero, bool mudaTamanho, uint32_t padrao) {
        ConfiguracaoFitaVirtual cfg;
        cfg.mudaTamanhoBloco = mudaTamanho;
        cfg.tamanhoBlocoPadrao = padrao;
        UnidadesDeFita::Global().RegistraVirtual(numero, cfg);
    }

    static void RegistraDriveQueFalha(uint32_t numero) {
        auto fita = std::make_shared<FitaQueNaoResponde>(ConfiguracaoFitaVirtual{});
        UnidadesDeFita::Global().Registra(numero, u"Fita virtual",
                                          [fita](std::shared_ptr<Fita>& saida) {
                                              saida = fita;
                                              return erro::kSucesso;
                                          });
    }
};

TEST_F(Configuracao, DefaultBlockSize) {
    struct Caso {
        bool existe, mudaTamanho;
        uint32_t padrao, cfg, esperado;
    };
    const Caso casos[] = {
        {false, false, 32768, 16384, 16384},  // sem drive: o configurado
        {true, true, 65536, 16384, 16384},    // aceita qualquer tamanho: o configurado
        {true, false, 32768, 16384, 32768},   // não muda: o padrão do drive
        {true, false, 65536, 4096, 65536},
    };
    for (const auto& c : casos) {
        Reinicia();
        if (c.existe) {
            RegistraDrive(3, c.mudaTamanho, c.padrao);
        }
        EXPECT_EQ(DefaultBlockSize(3, c.cfg), c.esperado);
    }
    Reinicia();
    RegistraDriveQueFalha(0);
    EXPECT_THROW(DefaultBlockSize(0, 16384), EKAPTape);
}

TEST_F(Configuracao, SemDriveValeOConfigurado) {
    EXPECT_EQ(DefaultBlockSize(0, 16384), 16384u);
    EXPECT_EQ(DefaultBlockSize(5, 777), 777u);
}

TEST_F(Configuracao, TamanhoDeBlocoNaCriacao) {
    struct Caso {
        bool existe, mudaTamanho, falha;
        uint32_t esperado;
    };
    const Caso casos[] = {
        {false, false, false, 16384},  // máquina sem drives de fita
        {true, false, false, 32768},   // drive 0 que não muda o tamanho, padrão 32768
        {true, true, false, 16384},
        {true, false, true, 16384},  // drive 0 responde com erro: a criação segue
    };
    for (const auto& c : casos) {
        Reinicia();
        if (c.falha) {
            RegistraDriveQueFalha(0);
        } else if (c.existe) {
            RegistraDrive(0, c.mudaTamanho, 32768);
        }
        TConfiguracao* cfg = nullptr;
        ASSERT_NO_THROW(cfg = &configuracao.Cria());
        EXPECT_EQ(cfg->TamanhoBlocoFita(), c.esperado);
        EXPECT_FALSE(cfg->DrivePodeEjetar());
        configuracao.Libera();
    }
}

TEST_F(Configuracao, Padroes) {
    TConfiguracao c;
    const TConfiguracoesDoProduto& produto = c.DoProduto();
    EXPECT_EQ(c.TamanhoBlocoFita(), 16384u);
    EXPECT_FALSE(c.DrivePodeEjetar());
    EXPECT_EQ(produto.pEsperaRobo, 120u);
    EXPECT_EQ(produto.pTamanhoLogSistema, 30u);
    EXPECT_EQ(produto.pTamanhoLogItem, 30u);
    EXPECT_FALSE(c.DesenharLinhasNasTabelas());
    EXPECT_FALSE(produto.pTemSenha);
    EXPECT_TRUE(produto.pSenhaSistema.empty());
    EXPECT_FALSE(produto.pTemArquivoDeLogSistema);
    EXPECT_TRUE(produto.pArquivoDeLogSistema.empty());
    EXPECT_EQ(produto.pColunasRelatorios, 96u);
    EXPECT_EQ(produto.pTipoVisao, vsReport);
    EXPECT_EQ(produto.pTipoOrdenacao, _OrdemTitulo);
    EXPECT_EQ(produto.pAlturaJanelaPrincipal, 367);
    EXPECT_EQ(produto.pLarguraJanelaPrincipal, 610);
    EXPECT_EQ(produto.pLeftJanelaPrincipal, 352);
    EXPECT_EQ(produto.pTopJanelaPrincipal, 205);
    EXPECT_EQ(produto.pWindowState, wsNormal);
    EXPECT_TRUE(produto.pBarraBotoesPadrao);
    EXPECT_EQ(produto.pTamanhoColunaTitulo, 277);
    EXPECT_EQ(produto.pTamanhoColunaUltimo, 155);
    EXPECT_EQ(produto.pTamanhoColunaProximo, 100);
    EXPECT_EQ(produto.pTamanhoColunaTipo, 50);
    EXPECT_TRUE(produto.pUsarAssistentes);
    EXPECT_FALSE(produto.pNaoUsarBackupRead);
    EXPECT_TRUE(produto.pTestarBackupRead);
    EXPECT_EQ(produto.pNHorasHistorico, 24u);
    EXPECT_TRUE(produto.pIOControl);
    EXPECT_TRUE(produto.pExibirSenha);
    EXPECT_TRUE(produto.pUsarASPIExternaCD);
    EXPECT_EQ(produto.pNumeroControladoraRobo, 0u);
    // 01/01/2007 01:00
    EXPECT_DOUBLE_EQ(produto.pHoraCancelarBackupTimeoutOld, 39083 + 1 / 24.0);
    EXPECT_DOUBLE_EQ(produto.pHoraTentarCorrigirErroOld, 39083 + 1 / 24.0);
}

TEST_F(Configuracao, PastaTemporariaComMascara) {
    PastaDeTeste pasta;
    std::filesystem::create_directories(pasta / "Temp");
    const TConfiguracao c = [&] {
        AmbienteTrocado temporaria(kVariavelDaPastaTemporaria, TextoUtf8(pasta / "Temp"));
        return TConfiguracao();
    }();
    EXPECT_EQ(c.TempDir(), pasta.Programa() + u"\\Temp\\*.*");
    // Os coordenadores tiram a máscara e acrescentam a sua pasta.
    EXPECT_EQ(RetiraMascaraFinal(c.TempDir(), false), pasta.Programa() + u"\\Temp\\");
}

TEST_F(Configuracao, PropriedadesEReinicio) {
    TConfiguracao& c = configuracao.Cria();
    c.SetTamanhoBlocoFita(65536);
    c.SetDrivePodeEjetar(true);
    c.SetTempDir(u"C:\\Temp\\*.*");
    EXPECT_EQ(configuracao->TamanhoBlocoFita(), 65536u);
    EXPECT_TRUE(configuracao->DrivePodeEjetar());
    EXPECT_EQ(configuracao->TempDir(), u"C:\\Temp\\*.*");
    estado::ReiniciaTudo();
    EXPECT_FALSE(configuracao.Existe());
}

}  // namespace
