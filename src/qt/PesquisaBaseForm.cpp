#include "qt/PesquisaBaseForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "interacao/Perguntas.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"

namespace {

// A barra trabalha em int: faixas grandes são reduzidas pelo mesmo fator.
int64_t Escala(int64_t max) {
    int64_t fator = 1;
    while (max / fator > 1000000000) {
        fator *= 1024;
    }
    return fator;
}

}  // namespace

TPesquisaBaseForm::TPesquisaBaseForm(QWidget* owner, const WideString& caption,
                                     const WideString& mensagem, const WideString& arquivo)
    : QDialog(owner), pCaption(caption), pMensagem(mensagem), pArquivo(arquivo) {
    setObjectName("TPesquisaBaseForm");
    setWindowTitle(QS(kTituloAplicacao));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setModal(false);
    lblTexto = Cria<QLabel>(this, "lblTexto");
    lblMensagem = Cria<QLabel>(this, "lblMensagem");
    lblArquivo = new TRotuloDeCaminho(this, 335);
    lblArquivo->setObjectName("lblArquivo");
    pbProgress = Cria<QProgressBar>(this, "pbProgress");
    pbProgress->setTextVisible(false);
    pbProgress->setFixedHeight(15);
    lblParcial = Cria<QLabel>(this, "lblParcial");
    UmaLinhaNoMinimo(lblParcial);
    auto* botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnCancelar = BotaoNaCaixa(botoes, "btnCancelar", u"Cancelar", QDialogButtonBox::RejectRole);
    DefineCaptionEHint(lblTexto, W("Número de arquivos:"));
    // Os textos que a janela vai mostrar já medem o leiaute.
    lblTexto->setMinimumWidth(lblTexto->fontMetrics().horizontalAdvance(QS(pCaption)));
    lblMensagem->setText(QS(pMensagem));
    connect(btnCancelar, &QPushButton::clicked, this, &TPesquisaBaseForm::btnCancelarClick);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(lblParcial);
    baixo->addStretch(1);
    baixo->addWidget(botoes);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblTexto);
    principal->addWidget(lblMensagem);
    principal->addWidget(lblArquivo);
    principal->addWidget(pbProgress);
    principal->addStretch(1);
    principal->addLayout(baixo);
    FixaTamanho(this, QSize(351, 131));
    timerProgressInfo = new QTimer(this);
    timerProgressInfo->setObjectName("timerProgressInfo");
    timerProgressInfo->setInterval(1000);
    connect(timerProgressInfo, &QTimer::timeout, this, [this] {
        timerProgressInfo->stop();
        AtualizaForm();
        timerProgressInfo->start();
    });
    timerProgressInfo->start();
}

void TPesquisaBaseForm::SetData(int64_t min, int64_t max) {
    pMin = min;
    pMax = max;
    const int64_t f = Escala(max);
    pbProgress->setRange(static_cast<int>(min / f), static_cast<int>(std::max(min, max) / f));
    timerProgressInfo->setInterval(1000);
    userCancel = false;
}

bool TPesquisaBaseForm::SetProgress() {
    const int64_t f = Escala(pMax);
    pbProgress->setValue(static_cast<int>(std::clamp(pParcial, pMin, std::max(pMin, pMax)) / f));
    QCoreApplication::processEvents();
    return !userCancel;
}

void TPesquisaBaseForm::AtualizaForm() {
    lblTexto->setText(QS(pCaption));
    lblMensagem->setText(QS(pMensagem));
    lblArquivo->DefineCaminho(pArquivo);
    lblParcial->setText(QS(texto::Decimal(pParcial) + u" de " + texto::Decimal(pTotal)));
}

void TPesquisaBaseForm::btnCancelarClick() {
    if (ConfirmaCancelamento(this, pDentroDoCancelamento)) {
        userCancel = true;
    }
}

void TPesquisaBaseForm::closeEvent(QCloseEvent* evento) {
    evento->ignore();
    btnCancelarClick();
}

void TPesquisaBaseForm::reject() {
    btnCancelarClick();
}

void TPesquisaBaseForm::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    AtualizaForm();
}
