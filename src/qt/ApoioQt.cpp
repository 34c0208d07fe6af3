#include "qt/ApoioQt.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include "interacao/Interacao.h"
#include "interacao/Perguntas.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

QPushButton* BotaoNaCaixa(QDialogButtonBox* caixa, const char* nome, const WideString& texto,
                          QDialogButtonBox::ButtonRole papel) {
    QPushButton* b = caixa->addButton(QString(), papel);
    b->setObjectName(nome);
    DefineCaptionEHint(b, texto);
    return b;
}

void PreparaJanelaDeSelecao(QDialog* janela, const char* nome, const WideString& titulo) {
    janela->setObjectName(nome);
    janela->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    janela->setWindowTitle(QS(titulo));
    janela->setSizeGripEnabled(true);
}

void MontaMensagemComFigura(QDialog* janela, TFigura* figura, QLabel* mensagem,
                            QDialogButtonBox* botoes) {
    mensagem->setWordWrap(true);
    mensagem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* linha = new QHBoxLayout;
    linha->addWidget(figura, 0, Qt::AlignTop);
    linha->addWidget(mensagem, 1);
    auto* principal = new QVBoxLayout(janela);
    principal->addLayout(linha, 1);
    principal->addWidget(botoes);
}

namespace {

// A altura de uma linha de texto num rótulo, medida como o rótulo mede o seu texto.
int AlturaDeUmaLinha(const QLabel* rotulo) {
    const QRect r = rotulo->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft,
                                                       QStringLiteral("ÁÇgjy|"));
    const QMargins m = rotulo->contentsMargins();
    return r.height() + 2 * rotulo->margin() + m.top() + m.bottom();
}

}  // namespace

void UmaLinhaNoMinimo(QLabel* rotulo) {
    rotulo->setMinimumHeight(AlturaDeUmaLinha(rotulo));
}

namespace {

// A altura que o leiaute pede para a largura dada.
int AlturaPara(QWidget* janela, int largura) {
    QLayout* l = janela->layout();
    if (l && l->hasHeightForWidth()) {
        return l->totalHeightForWidth(largura);
    }
    return janela->sizeHint().height();
}

}  // namespace

void FixaTamanho(QWidget* janela, QSize minimo) {
    if (QLayout* l = janela->layout()) {
        l->setSizeConstraint(QLayout::SetNoConstraint);
        l->activate();
    }
    const int largura = std::max(minimo.width(), janela->sizeHint().width());
    const int altura = std::max(minimo.height(), AlturaPara(janela, largura));
    janela->setFixedSize(largura, altura);
}

void TamanhoInicial(QWidget* janela, QSize inicial, QSize minimo) {
    if (QLayout* l = janela->layout()) {
        l->activate();
    }
    const QSize doLeiaute = janela->minimumSizeHint();
    janela->setMinimumSize(minimo.expandedTo(doLeiaute));
    const int largura = std::max({inicial.width(), janela->sizeHint().width()});
    const int altura = std::max(inicial.height(), AlturaPara(janela, largura));
    janela->resize(largura, altura);
}

void PreparaDialogoDeArquivos(QFileDialog* dialogo) {
    dialogo->setOption(QFileDialog::DontUseNativeDialog, true);
    const QFontMetrics medida(dialogo->font());
    dialogo->resize(medida.averageCharWidth() * 110, medida.height() * 26);
    // Os nomes dos filhos vêm do próprio diálogo do Qt.
    if (auto* detalhes = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* h = detalhes->header();
        h->setStretchLastSection(false);
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < h->count(); ++c) {
            h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
    }
    if (auto* lateral = dialogo->findChild<QWidget*>(QStringLiteral("sidebar"))) {
        lateral->setMinimumWidth(medida.averageCharWidth() * 18);
    }
}

void MostraEPinta(QWidget* janela) {
    janela->show();
    QElapsedTimer decorrido;
    decorrido.start();
    while (decorrido.elapsed() < 500 &&
           !(janela->windowHandle() && janela->windowHandle()->isExposed())) {
        QEventLoop espera;
        QTimer::singleShot(10, &espera, &QEventLoop::quit);
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    }
    janela->repaint();
}

QAction* CriaAcao(QWidget* janela, const char* nome, int tecla, QAbstractButton* botao,
                  std::function<void()> executa) {
    auto* acao = new QAction(janela);
    acao->setObjectName(nome);
    acao->setShortcut(QKeySequence(tecla));
    acao->setShortcutContext(Qt::WindowShortcut);
    janela->addAction(acao);
    QObject::connect(acao, &QAction::triggered, janela, std::move(executa));
    if (botao) {
        QObject::connect(botao, &QAbstractButton::clicked, acao, &QAction::trigger);
    }
    return acao;
}

bool ConfirmaCancelamento(QWidget* janela, bool& perguntando) {
    if (perguntando) {
        return false;
    }
    perguntando = true;
    const int resposta = ExibeMensagemQt(PerguntaDeCancelamento(), kTituloAplicacao,
                                         kFlagsPerguntaDeCancelamento, janela);
    perguntando = false;
    return resposta == botao::kSim;
}

TRotuloDeCaminho::TRotuloDeCaminho(QWidget* pai, int larguraPedida)
    : QLabel(pai), pLarguraPedida(larguraPedida) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
}

void TRotuloDeCaminho::DefineCaminho(const WideString& caminho, const WideString& prefixo) {
    pCaminho = caminho;
    pPrefixo = prefixo;
    setToolTip(QS(caminho));
    Encurta();
}

QSize TRotuloDeCaminho::sizeHint() const {
    // Uma linha, também enquanto vazio.
    return QSize(pLarguraPedida, std::max(QLabel::sizeHint().height(), AlturaDeUmaLinha(this)));
}

QSize TRotuloDeCaminho::minimumSizeHint() const {
    return QSize(pLarguraPedida / 2, sizeHint().height());
}

void TRotuloDeCaminho::resizeEvent(QResizeEvent* evento) {
    QLabel::resizeEvent(evento);
    Encurta();
}

void TRotuloDeCaminho::Encurta() {
    if (pCaminho.empty()) {
        setText(QString());
        return;
    }
    const MedidorDeLargura medidor = MedidorDaFonte(font());
    const int largura = contentsRect().width() - medidor(pPrefixo);
    setText(QS(pPrefixo + EncurtaCaminho(pCaminho, medidor, std::max(1, largura))));
}
