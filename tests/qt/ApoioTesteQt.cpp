/*
 * Creates the QApplication that the Qt tests share and answers modal windows from inside their own
 * nested event loops. A test queues a callback with QuandoAparecer and then makes the blocking
 * call; Vigia, re-armed through 10 ms single-shot timers, runs inside that modal loop, spots the
 * active modal window and hands it to the callback at the front of the queue. The queue, the last
 * window answered and the last callback are file-level state that outlives a single test, so
 * leftovers have to be dropped with DescartaRespostas. The other helpers find buttons, read list
 * cells and send keys to the focused control.
 */
#include "ApoioTesteQt.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <deque>

#include "qt/Traducoes.h"

namespace {

// A aplicação dos testes: uma só, criada antes do primeiro teste.
class AmbienteQt : public ::testing::Environment {
  public:
    void SetUp() override {
        // Sem tela, na plataforma offscreen; sob um servidor X (xvfb-run), a que vier.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        PreparaLinguaDasDatas();
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of SetUp.
        static int argc = 1;
        static char nome[] = "kap_testes_qt";
        static char* argv[] = {nome, nullptr};
        pAplicacao = new QApplication(argc, argv);
        // Como o programa: os textos do próprio Qt em português.
        CarregaTraducoesDoQt(*pAplicacao);
    }
    void TearDown() override {
        delete pAplicacao;
        pAplicacao = nullptr;
    }

  private:
    QApplication* pAplicacao = nullptr;
};

[[maybe_unused]] ::testing::Environment* const ambiente =
    ::testing::AddGlobalTestEnvironment(new AmbienteQt);

std::deque<std::function<void(QWidget*)>> fila;
// A QPointer turns null when the window is destroyed, so a later window that reuses the same
// address is not taken for the one already answered.
QPointer<QWidget> ultimaRespondida;
// A última resposta, repetida quando a janela continua aberta: com a máquina
// carregada uma tecla pode chegar antes de a janela estar ativa e se perder.
std::function<void(QWidget*)> ultimaResposta;
QElapsedTimer desdeAResposta;
constexpr int kRepeteDepoisMs = 1000;

void Vigia() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!fila.empty() && modal && modal != ultimaRespondida && modal->isVisible()) {
        ultimaRespondida = modal;
        ultimaResposta = std::move(fila.front());
        // The pop comes before the call: if this was the last entry, a QuandoAparecer made inside
        // the callback finds the queue empty and starts its own timer, which can fire in a nested
        // modal loop.
        fila.pop_front();
        desdeAResposta.start();
        ultimaResposta(modal);
    } else if (modal && modal == ultimaRespondida && ultimaResposta &&
               desdeAResposta.elapsed() > kRepeteDepoisMs) {
        // Restarting the clock spaces the repeats more than a second apart.
        desdeAResposta.start();
        ultimaResposta(modal);
    }
    const bool aindaAberta = ultimaRespondida && ultimaRespondida->isVisible();
    if (!fila.empty() || aindaAberta) {
        QTimer::singleShot(10, &Vigia);
    } else {
        ultimaResposta = nullptr;
    }
}

}  // namespace

QWidget* EsperaModal(int limiteMs) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < limiteMs) {
        if (QWidget* m = QApplication::activeModalWidget()) {
            return m;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return nullptr;
}

void QuandoAparecer(std::function<void(QWidget*)> resposta) {
    const bool vazia = fila.empty();
    fila.push_back(std::move(resposta));
    if (vazia) {
        // The window already open is marked as answered, so the callback waits for the next one.
        ultimaRespondida = QApplication::activeModalWidget();
        QTimer::singleShot(10, &Vigia);
    }
}

int RespostasPendentes() {
    return static_cast<int>(fila.size());
}

void DescartaRespostas() {
    fila.clear();
}

QAbstractButton* BotaoComTexto(QWidget* janela, const QString& texto) {
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
        QString t = b->text();
        // Removing the mnemonic mark lets "Sim" match a button labelled "&Sim".
        t.remove('&');
        if (t == texto && b->isVisible()) {
            return b;
        }
    }
    return nullptr;
}

void ClicaBotao(QWidget* janela, const QString& texto) {
    QAbstractButton* b = BotaoComTexto(janela, texto);
    ASSERT_NE(b, nullptr) << "sem o botão " << texto.toStdString() << " em "
                          << janela->objectName().toStdString();
    b->click();
}

QString TextoDaCaixa(QWidget* caixa) {
    auto* m = qobject_cast<QMessageBox*>(caixa);
    return m ? m->text() : QString();
}

int LinhasDaLista(QTreeView* lista) {
    return lista->model()->rowCount();
}

QString TextoDaCelula(QTreeView* lista, int linha, int coluna) {
    return lista->model()->index(linha, coluna).data().toString();
}

QString TituloDaColuna(QTreeView* lista, int coluna) {
    return lista->model()->headerData(coluna, Qt::Horizontal).toString();
}

void EscolheLinha(QTreeView* lista, int linha) {
    lista->selectionModel()->setCurrentIndex(
        lista->model()->index(linha, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QWidget* ControleComFoco(QWidget* janela) {
    QWidget* foco = janela->focusWidget();
    return foco ? foco : janela;
}

void Tecla(QWidget* janela, int tecla, Qt::KeyboardModifiers modificadores) {
    QTest::keyClick(ControleComFoco(janela), static_cast<Qt::Key>(tecla), modificadores);
}

void Digita(QWidget* janela, const QString& texto) {
    QTest::keyClicks(ControleComFoco(janela), texto);
}
