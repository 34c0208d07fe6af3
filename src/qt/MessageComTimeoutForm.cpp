#include "qt/MessageComTimeoutForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "qt/ApoioQt.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

TMessageComTimeoutForm::TMessageComTimeoutForm(QWidget* owner, const WideString& texto,
                                               const WideString& _caption, uint32_t flags,
                                               double _tempoDeEspera, bool botaoCancel,
                                               TRelogio relogio, int intervaloMs,
                                               std::vector<WideString> lista)
    : QDialog(owner),
      pModelo(texto, _caption, flags, _tempoDeEspera, botaoCancel, std::move(relogio),
              std::move(lista)) {
    setObjectName("TMessageComTimeoutForm");
    // Borda simples, sem ícones de borda, sempre no topo.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setWindowTitle(QS(pModelo.Caption()));

    imgFlag = new TFigura(this, 32);
    imgFlag->setObjectName("imgFlag");
    imgFlag->DefineIcone(pModelo.Figura() == TFiguraAviso::Exclamacao ? icones::Exclamacao()
                                                                      : icones::Pergunta());
    lblMessage = new QLabel(QS(pModelo.Texto()), this);
    lblMessage->setObjectName("lblMessage");
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnOK = BotaoNaCaixa(botoes, "btnOK", TModeloAvisoComTempo::CaptionOK(),
                         QDialogButtonBox::AcceptRole);
    btnOK->setDefault(true);
    btnCancel = BotaoNaCaixa(botoes, "btnCancel", TModeloAvisoComTempo::CaptionCancelar(),
                             QDialogButtonBox::RejectRole);
    // Sem Cancelar o OK fica sozinho à direita, e a janela mais estreita.
    btnCancel->setVisible(pModelo.BotaoCancelVisivel());

    MontaMensagemComFigura(this, imgFlag, lblMessage, botoes);
    if (pModelo.TemLista()) {
        MontaLista();
        TamanhoInicial(
            this, QSize(pModelo.LarguraCliente(), pModelo.AlturaCliente()),
            QSize(TModeloAvisoComTempo::kLarguraCliente, TModeloAvisoComTempo::kAlturaCliente));
    } else {
        FixaTamanho(this, QSize(pModelo.LarguraCliente(), pModelo.AlturaCliente()));
    }

    connect(btnOK, &QPushButton::clicked, this, [this] {
        pModelo.PressionaOK();
        done(pModelo.Resultado());
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        pModelo.PressionaCancelar();
        done(pModelo.Resultado());
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(intervaloMs);
    connect(Timer1, &QTimer::timeout, this, &TMessageComTimeoutForm::Timer1Timer);
    if (pModelo.FechaSozinho()) {
        Timer1->start();
    }
}

void TMessageComTimeoutForm::MontaLista() {
    lblLista = Cria<QLabel>(this, "lblLista");
    DefineCaptionEHint(lblLista, TModeloAvisoComTempo::CaptionLista());
    memLista = Cria<QPlainTextEdit>(this, "memLista");
    memLista->setReadOnly(true);
    memLista->setLineWrapMode(QPlainTextEdit::NoWrap);
    memLista->setPlainText(QS(pModelo.TextoDaLista()));
    lblLista->setBuddy(memLista);
    // Entre a mensagem e os botões.
    auto* principal = static_cast<QVBoxLayout*>(layout());
    principal->insertWidget(1, lblLista);
    principal->insertWidget(2, memLista, 3);
}

void TMessageComTimeoutForm::Timer1Timer() {
    if (pModelo.Tick()) {
        Timer1->stop();
        done(pModelo.Resultado());
    }
}

void TMessageComTimeoutForm::reject() {
    // Esc e Alt+F4 fecham com Cancelar (resultado 2), sem timeout, também sem o
    // botão: o aviso só informa.
    pModelo.PressionaCancelar();
    done(pModelo.Fechada() ? pModelo.Resultado() : TModeloAvisoComTempo::kResultadoCancelar);
}
