// Janelas de progresso, espera e pesquisa: pergunta de cancelamento, Alt+F4,
// textos e a execução de uma ação de thread de trabalho na thread da interface.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <future>
#include <thread>

#include "ApoioTesteQt.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "qt/InteracaoQt.h"
#include "qt/ProgressBackupForm.h"
#include "qt/TextoQt.h"
#include "qt/WaitForm.h"

namespace {

class JanelasDeProgresso : public ::testing::Test {
  protected:
    void TearDown() override {
        EXPECT_EQ(RespostasPendentes(), 0) << "janela esperada não apareceu";
        DescartaRespostas();
        porta.FechaJanelaProgresso();
        estado::ReiniciaTudo();
    }
    TJanelaProgresso& Abre() {
        TDadosProgresso dados;
        dados.tamanhoTotal = 3 * 1024 * 1024;
        dados.quantArquivosTotal = 4;
        return porta.AbreJanelaProgresso(dados);
    }
    TInteracaoQt porta;
};

TEST_F(JanelasDeProgresso, TextosDaAbertura) {
    TJanelaProgresso& j = Abre();
    TProgressBackupForm* f = porta.ProgressForm();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(porta.JanelaProgresso(), &j);
    EXPECT_TRUE(f->isVisible());
    // Sem a segunda barra: ao menos 353 x (247 - 69).
    EXPECT_GE(f->width(), 353);
    EXPECT_GE(f->height(), 247 - 69);
    const int semSegunda = f->height();
    EXPECT_FALSE(f->pnlSecundario->isVisible());
    EXPECT_EQ(f->lblTempoDecorrido1->text(), "Tempo decorrido:");
    EXPECT_EQ(f->lblTempoRestante1->text(), "Tempo restante (estimado):");
    EXPECT_EQ(f->lblTempoRestante2->text(), QString::fromUtf8("<não calculado>"));
    EXPECT_EQ(f->lblArquivosPastas->text(), "Arquivos/pastas:");
    EXPECT_EQ(f->btnCancel->text(), "Cancelar");
    j.SetMensagem(u"Z:\\backups\\diario.zip");
    j.SetArquivo(u"dados\\a.txt");
    j.SetTamanhoParcial(1024 * 1024);
    j.SetQuantArquivosParcial(1);
    j.Atualiza();
    EXPECT_EQ(f->lblBackupRestauracao->text(), "Restaurando: Z:\\backups\\diario.zip");
    EXPECT_EQ(f->lblArquivo->text(), "Arquivo: dados\\a.txt");
    EXPECT_EQ(f->lblQuantidadeArquivos->text(), "1 de 4");
    EXPECT_EQ(f->pbProgress->maximum(), 3072);  // em KB
    EXPECT_EQ(f->pbProgress->value(), 1024);
    f->SetDataSecundario(0, 10, true);
    EXPECT_GE(f->height(), 247);
    EXPECT_GE(f->height(), semSegunda + f->pnlSecundario->height());
    EXPECT_TRUE(f->pnlSecundario->isVisible());
    f->SetDataSecundario(0, 10, false);
    EXPECT_EQ(f->height(), semSegunda);
}

TEST_F(JanelasDeProgresso, CancelarPerguntaENaoContinua) {
    TJanelaProgresso& j = Abre();
    QuandoAparecer([](QWidget* caixa) {
        EXPECT_EQ(TextoDaCaixa(caixa), QString::fromUtf8("Confirma o cancelamento da operação?"));
        ClicaBotao(caixa, QString::fromUtf8("Não"));
    });
    porta.ProgressForm()->btnCancel->click();
    EXPECT_TRUE(j.ContinuaProcessando());
    QuandoAparecer([](QWidget* caixa) { ClicaBotao(caixa, "Sim"); });
    porta.ProgressForm()->btnCancel->click();
    EXPECT_FALSE(j.ContinuaProcessando());
}

TEST_F(JanelasDeProgresso, AltF4ParaSemPerguntarENaoFecha) {
    TJanelaProgresso& j = Abre();
    TProgressBackupForm* f = porta.ProgressForm();
    EXPECT_TRUE(j.ContinuaProcessando());
    QCloseEvent evento;
    QApplication::sendEvent(f, &evento);
    EXPECT_FALSE(evento.isAccepted());
    EXPECT_TRUE(f->close() == false);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // nenhuma pergunta
    EXPECT_FALSE(j.ContinuaProcessando());
}

TEST_F(JanelasDeProgresso, FecharLiberaAJanela) {
    Abre();
    QPointer<QWidget> f = porta.ProgressForm();
    porta.FechaJanelaProgresso();
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(porta.JanelaProgresso(), nullptr);
}

TEST_F(JanelasDeProgresso, EsperaCancelaComSimEAndaORelogio) {
    auto agora = std::make_shared<TDateTime>(45000.0);
    TWaitForm espera(nullptr, [agora] { return *agora; });
    espera.show();
    ASSERT_TRUE(espera.Atualiza(W("Lendo a fita..."), false));
    EXPECT_EQ(espera.lblMessage->text(), "Lendo a fita...");
    EXPECT_EQ(espera.Modelo().IndiceDoQuadro(), 0);
    *agora += 1.0 / 86400;  // um segundo
    espera.Atualiza(std::nullopt, false);
    EXPECT_EQ(espera.Modelo().IndiceDoQuadro(), 1);
    QuandoAparecer([](QWidget* caixa) { ClicaBotao(caixa, QString::fromUtf8("Não")); });
    espera.btnCancel->click();
    EXPECT_TRUE(espera.SetProgress());
    QuandoAparecer([](QWidget* caixa) { ClicaBotao(caixa, "Sim"); });
    espera.btnCancel->click();
    EXPECT_FALSE(espera.SetProgress());
}

TEST_F(JanelasDeProgresso, JanelasDeEsperaEPesquisaFecham) {
    QPointer<QWidget> aberta;
    {
        auto espera = porta.AbreJanelaEspera(u"Lendo");
        aberta = QApplication::activeWindow();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "TWaitForm" && w->isVisible())
                aberta = w;
        }
        ASSERT_FALSE(aberta.isNull());
        EXPECT_TRUE(espera->SetProgress());
    }
    EXPECT_TRUE(aberta.isNull());
    {
        auto pesquisa = porta.AbreJanelaPesquisa(W("Pesquisando informações no arquivo:"),
                                                 u"Z:\\a.zip", kTituloAplicacao);
        pesquisa->SetData(0, 10);
        pesquisa->SetParcial(5);
        pesquisa->SetTotal(10);
        pesquisa->AtualizaForm();
        EXPECT_TRUE(pesquisa->SetProgress());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "TPesquisaBaseForm") {
                aberta = w;
                EXPECT_EQ(w->findChild<QLabel*>("lblParcial")->text(), "5 de 10");
                EXPECT_EQ(w->findChild<QProgressBar*>("pbProgress")->value(), 5);
            }
        }
    }
    EXPECT_TRUE(aberta.isNull());
}

// Uma thread de trabalho pede uma ação: ela roda na thread da interface, que
// segue tratando eventos, e a exceção volta à thread que pediu.
TEST_F(JanelasDeProgresso, AcaoDaThreadDeTrabalhoRodaNaInterface) {
    std::atomic<bool> naInterface{false};
    auto trabalho = std::async(std::launch::async, [&] {
        porta.ExecutaNaThreadDaInterface(
            [&] { naInterface = QThread::currentThread() == qApp->thread(); });
        try {
            porta.ExecutaNaThreadDaInterface([] { throw std::runtime_error("falhou"); });
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    });
    while (trabalho.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(naInterface);
    EXPECT_EQ(trabalho.get(), "falhou");
    // Da própria thread da interface: roda direto.
    bool rodou = false;
    porta.ExecutaNaThreadDaInterface([&] { rodou = true; });
    EXPECT_TRUE(rodou);
}

// Guarda o texto de um rótulo a cada pintura.
class TVigiaDePintura : public QObject {
  public:
    explicit TVigiaDePintura(QLabel* rotulo) : pRotulo(rotulo) { rotulo->installEventFilter(this); }
    QStringList pintados;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == pRotulo && e->type() == QEvent::Paint) {
            pintados << pRotulo->text();
        }
        return false;
    }

  private:
    QLabel* pRotulo;
};

// A mensagem que o coordenador põe antes de um passo demorado já está pintada
// quando ele começa o passo (depois de uma consulta de ContinuaProcessando).
TEST_F(JanelasDeProgresso, MensagemPintadaAntesDoPassoDemorado) {
    TJanelaProgresso& j = Abre();
    TVigiaDePintura vigia(porta.ProgressForm()->lblBackupRestauracao);
    j.SetMensagem(W("Posicionando a fita..."));
    j.SetArquivo(WideString());
    j.ContinuaProcessando();
    // Aqui o coordenador posiciona a fita, sem processar mensagens.
    EXPECT_TRUE(vigia.pintados.contains(QString::fromUtf8("Restaurando: Posicionando a fita...")))
        << vigia.pintados.join(" | ").toStdString();
}

// A janela de espera já aparece pintada, com a mensagem, quando a porta a devolve.
TEST_F(JanelasDeProgresso, EsperaApareceAntesDoPassoDemorado) {
    auto espera = porta.AbreJanelaEspera(W("Lendo a fita..."));
    QWidget* janela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "TWaitForm" && w->isVisible()) {
            janela = w;
        }
    }
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->windowHandle()->isExposed());
    EXPECT_EQ(janela->findChild<QLabel*>("lblMessage")->text(), "Lendo a fita...");
}

// A thread de trabalho espera a interface com tempo limite: com a parada pedida
// antes de a ação começar, ela desiste (EUserCancel) e a ação nunca roda, mesmo
// que a interface fique parada sem tratar eventos.
TEST_F(JanelasDeProgresso, ThreadDesisteComAParadaPedida) {
    std::atomic<bool> rodou{false};
    auto trabalho = std::async(std::launch::async, [&] {
        try {
            porta.ExecutaNaThreadDaInterface([&] { rodou = true; });
        } catch (const EUserCancel&) {
            return std::string("cancelado");
        }
        return std::string("voltou");
    });
    // A interface não trata eventos: a espera segue.
    EXPECT_EQ(trabalho.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    restauracao.cancelamentoPedido = true;
    const bool voltou = trabalho.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!voltou) {
        // Para não prender o teste: a interface atende o pedido.
        while (trabalho.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
            QApplication::processEvents();
        }
    }
    EXPECT_TRUE(voltou) << "a thread não voltou com a parada pedida";
    EXPECT_EQ(trabalho.get(), "cancelado");
    QApplication::processEvents();
    EXPECT_FALSE(rodou);
}

}  // namespace
