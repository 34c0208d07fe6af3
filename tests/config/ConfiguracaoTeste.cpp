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
        UnidadesDeFita::Global().Reinicia();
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
    EXPECT_EQ(c.pTamanhoBlocoFita, 16384u);
    EXPECT_FALSE(c.pDrivePodeEjetar);
    EXPECT_EQ(c.pEsperaRobo, 120u);
    EXPECT_EQ(c.pTamanhoLogSistema, 30u);
    EXPECT_EQ(c.pTamanhoLogItem, 30u);
    EXPECT_FALSE(c.pDesenharLinhasNasTabelas);
    EXPECT_FALSE(c.pTemSenha);
    EXPECT_TRUE(c.pSenhaSistema.empty());
    EXPECT_FALSE(c.pTemArquivoDeLogSistema);
    EXPECT_TRUE(c.pArquivoDeLogSistema.empty());
    EXPECT_EQ(c.pColunasRelatorios, 96u);
    EXPECT_EQ(c.pTipoVisao, vsReport);
    EXPECT_EQ(c.pTipoOrdenacao, _OrdemTitulo);
    EXPECT_EQ(c.pAlturaJanelaPrincipal, 367);
    EXPECT_EQ(c.pLarguraJanelaPrincipal, 610);
    EXPECT_EQ(c.pLeftJanelaPrincipal, 352);
    EXPECT_EQ(c.pTopJanelaPrincipal, 205);
    EXPECT_EQ(c.pWindowState, wsNormal);
    EXPECT_TRUE(c.pBarraBotoesPadrao);
    EXPECT_EQ(c.pTamanhoColunaTitulo, 277);
    EXPECT_EQ(c.pTamanhoColunaUltimo, 155);
    EXPECT_EQ(c.pTamanhoColunaProximo, 100);
    EXPECT_EQ(c.pTamanhoColunaTipo, 50);
    EXPECT_TRUE(c.pUsarAssistentes);
    EXPECT_FALSE(c.pNaoUsarBackupRead);
    EXPECT_TRUE(c.pTestarBackupRead);
    EXPECT_EQ(c.pNHorasHistorico, 24u);
    EXPECT_TRUE(c.pIOControl);
    EXPECT_TRUE(c.pExibirSenha);
    EXPECT_TRUE(c.pUsarASPIExternaCD);
    EXPECT_EQ(c.pNumeroControladoraRobo, 0u);
    // 01/01/2007 01:00
    EXPECT_DOUBLE_EQ(c.pHoraCancelarBackupTimeoutOld, 39083 + 1 / 24.0);
    EXPECT_DOUBLE_EQ(c.pHoraTentarCorrigirErroOld, 39083 + 1 / 24.0);
}

TEST_F(Configuracao, PastaTemporariaComMascara) {
    PastaDeTeste pasta;
    std::filesystem::create_directories(pasta / "Temp");
    const char* antes = std::getenv("TMPDIR");
    const std::string guarda = antes ? antes : "";
    setenv("TMPDIR", (pasta / "Temp").c_str(), 1);
    TConfiguracao c;
    if (antes) {
        setenv("TMPDIR", guarda.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(c.TempDir(), pasta.Programa() + u"\\Temp\\*.*");
    // Os coordenadores tiram a máscara e acrescentam a sua pasta.
    EXPECT_EQ(RetiraMascaraFinal(c.TempDir(), false), pasta.Programa() + u"\\Temp\\");
}

TEST_F(Configuracao, PropriedadesEReinicio) {
    TConfiguracao& c = configuracao.Cria();
    c.SetTamanhoBlocoFita(65536);
    c.SetDrivePodeEjetar(true);
    c.SetTempDir(u"C:\\Temp\\*.*");
    EXPECT_EQ(configuracao->pTamanhoBlocoFita, 65536u);
    EXPECT_TRUE(configuracao->pDrivePodeEjetar);
    EXPECT_EQ(configuracao->pTempDir, u"C:\\Temp\\*.*");
    estado::ReiniciaTudo();
    EXPECT_FALSE(configuracao.Existe());
}

}  // namespace
