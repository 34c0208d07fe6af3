#include "qt/WaitForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "interacao/Perguntas.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

TWaitForm::TWaitForm(QWidget* owner, TRelogio relogio)
    : QDialog(owner), pModelo(std::move(relogio)) {
    setObjectName("TWaitForm");
    setWindowTitle(QS(kTituloAplicacao));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setWindowOpacity(TModeloEspera::kOpacidade / 255.0);
    setModal(false);
    setFixedSize(351, 91);

    imgRelogioDinamico = new QLabel(this);
    imgRelogioDinamico->setObjectName("imgRelogioDinamico");
    imgRelogioDinamico->setGeometry(10, 10, 31, 31);
    imgRelogioDinamico->setPixmap(icones::Relogio(pModelo.IndiceDoQuadro()));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName("lblMessage");
    lblMessage->setWordWrap(true);
    lblMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMessage->setGeometry(48, 8, TModeloEspera::kLarguraMensagem, 41);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setGeometry(351 - 83, 58, 75, 25);
    DefineCaptionEHint(btnCancel, TModeloEspera::TextoCancelar());
    connect(btnCancel, &QPushButton::clicked, this, &TWaitForm::btnCancelClick);
}

bool TWaitForm::Atualiza(const std::optional<WideString>& newMsg, bool truncar) {
    const int quadro = pModelo.IndiceDoQuadro();
    bool continua =
        pModelo.Atualiza(newMsg, truncar, MedidorDaFonte(lblMessage->font()), lblMessage->width());
    if (newMsg) {
        DefineCaptionEHint(lblMessage, pModelo.Mensagem());
    }
    if (pModelo.IndiceDoQuadro() != quadro) {
        imgRelogioDinamico->setPixmap(icones::Relogio(pModelo.IndiceDoQuadro()));
    }
    QCoreApplication::processEvents();
    return continua && !pModelo.UserCancel();
}

void TWaitForm::btnCancelClick() {
    if (pModelo.CliqueCancelar() && ConfirmaCancelamento(this, pDentroDoCancelamento)) {
        pModelo.RespostaAoCancelamento(botao::kSim);
    }
}

void TWaitForm::closeEvent(QCloseEvent* evento) {
    // Fechar pela borda não fecha: quem criou a janela a libera.
    evento->ignore();
    btnCancelClick();
}

void TWaitForm::reject() {
    btnCancelClick();
}

TWaitForm* CriaWaitForm(QWidget* principal) {
    auto* w = new TWaitForm(principal);
    w->show();
    return w;
}
