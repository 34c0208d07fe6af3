// Uma restauração ZIP e uma de fita do começo ao fim pelas janelas de verdade: a
// janela principal, a árvore ou os volumes, o destino e o aviso final, com a porta
// Qt instalada para os motores.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <filesystem>

#include "../app/VolumesDeTeste.h"
#include "ApoioTesteQt.h"
#include "PastaTemporaria.h"
#include "app/Inicio.h"
#include "foundation/Log.h"
#include "gera/VolumeFita.h"
#include "gera/ZipEntrada.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"
#include "qt/InteracaoQt.h"
#include "qt/MainForm.h"
#include "qt/TextoQt.h"

namespace fs = std::filesystem;

namespace {

class RestauracaoPelasJanelas : public ::testing::Test {
  protected:
    void SetUp() override {
        Reinicia();
        fs::create_directories(pasta / "logs");
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\logs\\");
    }
    void TearDown() override {
        EXPECT_EQ(RespostasPendentes(), 0) << "janela esperada não apareceu";
        DescartaRespostas();
        janela.reset();
        instalada.reset();
        Reinicia();
    }
    static void Reinicia() {
        estado::ReiniciaTudo();
        plataforma::UnidadesDeFita::Global().Reinicia();
        plataforma::UnidadesDeFita::Global().DefineReserva(nullptr);
    }
    TMainForm& Abre() {
        IniciaProcesso();
        instalada = std::make_unique<TInteracaoInstalada>(porta);
        janela = std::make_unique<TMainForm>(porta);
        porta.DefinePrincipal(janela.get());
        janela->show();
        return *janela;
    }
    // O destino digitado no diálogo, confirmado com OK.
    void RespondeDestino() {
        QuandoAparecer([this](QWidget* j) {
            EXPECT_EQ(j->windowTitle(), "Restaurar backup");
            auto* ed = j->findChild<QLineEdit*>("edDestino");
            ASSERT_NE(ed, nullptr);
            ed->clear();
            ed->setText(QS(pasta.Programa() + u"\\rest"));
            emit ed->textEdited(ed->text());
            ClicaBotao(j, "OK");
        });
    }
    // O aviso do fim: o texto fica guardado e a janela é fechada com OK.
    void RespondeAvisoFinal() {
        QuandoAparecer([this](QWidget* j) {
            aviso = TextoDaCaixa(j);  // caixa do sistema, ou o aviso com tempo
            if (auto* l = j->findChild<QLabel*>("lblMessage")) {
                aviso = l->text();
            }
            ClicaBotao(j, "OK");
        });
    }
    std::string Restaurado(const std::string& rel) {
        return LeArquivoInteiro(pasta / ("rest/" + rel));
    }

    PastaDeTeste pasta;
    TInteracaoQt porta;
    std::unique_ptr<TInteracaoInstalada> instalada;
    std::unique_ptr<TMainForm> janela;
    QString aviso;
};

TEST_F(RestauracaoPelasJanelas, ZipInteiro) {
    gera::GravaZip(pasta / "backup.zip",
                   {gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", "aaaa"),
                    gera::ArquivoZip(W("docs\\ção.txt"), std::string(70000, 'c')),
                    gera::ArquivoZip(u"b.txt", "b")},
                   {});
    TMainForm& j = Abre();
    j.edOrigem->setText(QS(pasta.Programa() + u"\\backup.zip"));
    QuandoAparecer([](QWidget* arvore) {
        EXPECT_EQ(arvore->objectName(), "TSelecionaArquivosArvoreForm");
        EXPECT_TRUE(arvore->findChild<QCheckBox*>("cbTodos")->isChecked());
        ClicaBotao(arvore, "Restaurar");
    });
    RespondeDestino();
    RespondeAvisoFinal();
    j.btnOk->click();
    EXPECT_EQ(Restaurado("docs/a.txt"), "aaaa");
    EXPECT_EQ(Restaurado("docs/ção.txt"), std::string(70000, 'c'));
    EXPECT_EQ(Restaurado("b.txt"), "b");
    EXPECT_EQ(aviso, QString::fromUtf8("Restauração realizada com êxito."));
    EXPECT_TRUE(j.edOrigem->text().isEmpty());  // pronta para outra
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(porta.JanelaProgresso(), nullptr);
}

TEST_F(RestauracaoPelasJanelas, FitaUmVolume) {
    gera::FitaSimples f;
    f.tamanhoBloco = 4096;
    f.volumes = {
        VolumeDeTeste(u"Diário", {ItemDeTeste(u"docs\\"), ItemDeTeste(u"docs\\a.txt", "aaa"),
                                  ItemDeTeste(u"b.txt", std::string(10000, 'b'))})};
    gera::GravaImagemSimh(gera::MontaFitaSimples(f), pasta / "fita.tap");
    plataforma::ConfiguracaoFitaVirtual c;
    c.imagens = {(pasta / "fita.tap").string()};
    plataforma::UnidadesDeFita::Global().RegistraVirtual(0, c);
    TMainForm& j = Abre();
    ASSERT_EQ(j.coNomesFitas->currentIndex(), 0);
    j.rbFita->click();
    j.edTamanhoBloco->setText("4096");
    QuandoAparecer([](QWidget* volumes) {
        EXPECT_EQ(volumes->objectName(), "TSelecionaBVForm");
        auto* lista = volumes->findChild<QTreeView*>("lvBVHeaders");
        ASSERT_EQ(LinhasDaLista(lista), 1);
        EXPECT_EQ(TextoDaCelula(lista, 0, 0), QString::fromUtf8("Diário"));
        EscolheLinha(lista, 0);
        volumes->findChild<QRadioButton*>("rbTodos")->click();
        ClicaBotao(volumes, "Restaurar");
    });
    RespondeDestino();
    RespondeAvisoFinal();
    // A lista de volumes volta depois de cada volume: "Fechar" termina.
    QuandoAparecer([](QWidget* volumes) {
        EXPECT_EQ(volumes->objectName(), "TSelecionaBVForm");
        ClicaBotao(volumes, "Fechar");
    });
    j.btnOk->click();
    EXPECT_EQ(Restaurado("docs/a.txt"), "aaa");
    EXPECT_EQ(Restaurado("b.txt"), std::string(10000, 'b'));
    EXPECT_FALSE(aviso.isEmpty());
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(porta.JanelaProgresso(), nullptr);
}

}  // namespace
