#include "config/Configuracao.h"

#include <gtest/gtest.h>

#include "PastaTemporaria.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "tape/device/BlockSize.h"

namespace {

// Drives de mentira: respostas dadas pelo teste, perguntas contadas.
class DrivesDeTeste : public ConsultaDeDrives {
  public:
    bool existe = true;
    bool mudaTamanho = false;
    uint32_t padrao = 32768;
    bool falhaNasCaracteristicas = false;
    int perguntas = 0;

    bool TapeExists2(uint32_t) override {
        ++perguntas;
        return existe;
    }
    TTapeDriveCapabilities GetDriveCapabilities2(uint32_t) override {
        ++perguntas;
        if (falhaNasCaracteristicas) {
            throw EKAPTape(W("Problemas ao obter as características do drive de fita."), 0);
        }
        TTapeDriveCapabilities c;
        c.setBlockSize = mudaTamanho;
        return c;
    }
    TTapeDriveBlockSizes GetDriveBlockSizes2(uint32_t) override {
        ++perguntas;
        return {1, 16777215, padrao};
    }
};

class Configuracao : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        drives = std::make_shared<DrivesDeTeste>();
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    std::shared_ptr<DrivesDeTeste> drives;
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
        drives->existe = c.existe;
        drives->mudaTamanho = c.mudaTamanho;
        drives->padrao = c.padrao;
        DefineConsultaDeDrives(drives);
        EXPECT_EQ(DefaultBlockSize(3, c.cfg), c.esperado);
    }
    drives->falhaNasCaracteristicas = true;
    EXPECT_THROW(DefaultBlockSize(0, 16384), EKAPTape);
}

TEST_F(Configuracao, SemConsultaNaoHaDrive) {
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
        drives->existe = c.existe;
        drives->mudaTamanho = c.mudaTamanho;
        drives->falhaNasCaracteristicas = c.falha;
        DefineConsultaDeDrives(drives);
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
    DefineConsultaDeDrives(drives);
    estado::ReiniciaTudo();
    EXPECT_FALSE(configuracao.Existe());
    EXPECT_EQ(DefaultBlockSize(0, 16384), 16384u);  // a consulta também voltou a nenhuma
}

}  // namespace
