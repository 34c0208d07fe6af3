#include "qt/MessageComTimeoutForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

TMessageComTimeoutForm::TMessageComTimeoutForm(QWidget* owner, const WideString& texto,
                                               const WideString& _caption, uint32_t flags,
                                               double _tempoDeEspera, bool botaoCancel,
                                               TRelogio relogio, int intervaloMs)
    : QDialog(owner),
      pModelo(texto, _caption, flags, _tempoDeEspera, botaoCancel, std::move(relogio)) {
    setObjectName("TMessageComTimeoutForm");
    // Borda simples, sem ícones de borda, sempre no topo.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setWindowTitle(QS(pModelo.Caption()));
    const int largura = pModelo.LarguraCliente();
    setFixedSize(largura, TModeloAvisoComTempo::kAlturaCliente);

    imgFlag = new QLabel(this);
    imgFlag->setObjectName("imgFlag");
    imgFlag->setGeometry(8, 8, 32, 32);
    imgFlag->setPixmap(pModelo.Figura() == TFiguraAviso::Exclamacao ? icones::Exclamacao()
                                                                    : icones::Pergunta());
    lblMessage = new QLabel(QS(pModelo.Texto()), this);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessage->setGeometry(48, 8, largura - 56, 41);

    btnOK = new QPushButton(this);
    btnOK->setObjectName("btnOK");
    DefineCaptionEHint(btnOK, TModeloAvisoComTempo::CaptionOK());
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName("btnCancel");
    DefineCaptionEHint(btnCancel, TModeloAvisoComTempo::CaptionCancelar());
    btnCancel->setVisible(pModelo.BotaoCancelVisivel());
    // Os botões ficam à direita; sem Cancelar o OK toma o lugar dele.
    btnCancel->setGeometry(largura - 83, 58, 75, 25);
    btnOK->setGeometry(pModelo.BotaoCancelVisivel() ? largura - 164 : largura - 83, 58, 75, 25);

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
    Timer1->start();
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
