#include "qt/WaitForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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

    imgRelogioDinamico = new TFigura(this, 31);
    imgRelogioDinamico->setObjectName("imgRelogioDinamico");
    imgRelogioDinamico->DefineIcone(icones::Relogio(pModelo.IndiceDoQuadro()));
    lblMessage = Cria<QLabel>(this, "lblMessage");
    lblMessage->setMinimumWidth(TModeloEspera::kLarguraMensagem);
    auto* botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnCancel = BotaoNaCaixa(botoes, "btnCancel", TModeloEspera::TextoCancelar(),
                             QDialogButtonBox::RejectRole);
    connect(btnCancel, &QPushButton::clicked, this, &TWaitForm::btnCancelClick);

    MontaMensagemComFigura(this, imgRelogioDinamico, lblMessage, botoes);
    FixaTamanho(this, QSize(351, 91));
}

bool TWaitForm::Atualiza(const std::optional<WideString>& newMsg, bool truncar) {
    const int quadro = pModelo.IndiceDoQuadro();
    bool continua = pModelo.Atualiza(newMsg, truncar, MedidorDaFonte(lblMessage->font()),
                                     lblMessage->contentsRect().width());
    if (newMsg) {
        DefineCaptionEHint(lblMessage, pModelo.Mensagem());
        if (isVisible()) {
            lblMessage->repaint();  // na tela antes do passo demorado que vem
        }
    }
    if (pModelo.IndiceDoQuadro() != quadro) {
        imgRelogioDinamico->DefineIcone(icones::Relogio(pModelo.IndiceDoQuadro()));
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
    MostraEPinta(w);
    return w;
}
