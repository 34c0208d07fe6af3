#include "qt/PesquisaBaseForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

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
    setFixedSize(351, 131);
    auto rotulo = [this](const char* nome, QRect g) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setGeometry(g);
        return l;
    };
    lblTexto = rotulo("lblTexto", QRect(8, 8, 335, 16));
    lblMensagem = rotulo("lblMensagem", QRect(8, 26, 335, 16));
    lblArquivo = rotulo("lblArquivo", QRect(8, 44, 335, 16));
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName("pbProgress");
    pbProgress->setGeometry(8, 64, 335, 15);
    pbProgress->setTextVisible(false);
    lblParcial = rotulo("lblParcial", QRect(8, 100, 250, 16));
    btnCancelar = new QPushButton(this);
    btnCancelar->setObjectName("btnCancelar");
    btnCancelar->setGeometry(351 - 83, 98, 75, 25);
    DefineCaptionEHint(lblTexto, W("Número de arquivos:"));
    DefineCaptionEHint(btnCancelar, u"Cancelar");
    connect(btnCancelar, &QPushButton::clicked, this, &TPesquisaBaseForm::btnCancelarClick);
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
    lblArquivo->setText(
        QS(EncurtaCaminho(pArquivo, MedidorDaFonte(lblArquivo->font()), lblArquivo->width())));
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
