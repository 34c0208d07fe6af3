#include "qt/ProgressBackupForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "interacao/Perguntas.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

namespace {

constexpr int kLargura = 353;
constexpr int kAltura = 247;

QLabel* Rotulo(QWidget* pai, const char* nome, QRect geometria) {
    return Cria<QLabel>(pai, nome, geometria);
}

QProgressBar* Barra(QWidget* pai, const char* nome, QRect geometria) {
    QProgressBar* b = Cria<QProgressBar>(pai, nome, geometria);
    b->setTextVisible(false);
    return b;
}

void Aplica(QProgressBar* b, const TBarra& barra) {
    b->setRange(barra.minimo, std::max(barra.minimo, barra.maximo));
    b->setValue(std::clamp(barra.posicao, b->minimum(), b->maximum()));
}

QPixmap FiguraDoTipo(TFiguraDestino figura) {
    switch (figura) {
        case TFiguraDestino::Zip:
            return icones::Zip();
        case TFiguraDestino::Fita:
            return icones::Fita();
        case TFiguraDestino::Copia:
            return icones::Copia();
        case TFiguraDestino::CD:
            return icones::CD();
        default:
            return icones::FTP();
    }
}

}  // namespace

TProgressBackupForm::TProgressBackupForm(QWidget* owner, TRelogio relogio)
    : QDialog(owner), pModelo(std::move(relogio)) {
    setObjectName("TProgressBackupForm");
    setWindowTitle(QS(kTituloAplicacao));
    // Borda simples, sem ícones de borda, sempre no topo; não modal.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setModal(false);

    pnlTotal = Cria<QFrame>(this, "pnlTotal", QRect(4, 4, 345, 125));
    pnlTotal->setFrameShape(QFrame::StyledPanel);
    lblBackupRestauracao = Rotulo(pnlTotal, "lblBackupRestauracao", QRect(4, 4, 337, 16));
    lblArquivo = Rotulo(pnlTotal, "lblArquivo", QRect(4, 21, 337, 16));
    pbProgress = Barra(pnlTotal, "pbProgress", QRect(4, 39, 337, 15));
    imTipo = Rotulo(pnlTotal, "imTipo", QRect(4, 62, 32, 32));
    lblTempoDecorrido1 = Rotulo(pnlTotal, "lblTempoDecorrido1", QRect(42, 57, 160, 16));
    lblTempoDecorrido2 = Rotulo(pnlTotal, "lblTempoDecorrido2", QRect(204, 57, 137, 16));
    lblTempoRestante1 = Rotulo(pnlTotal, "lblTempoRestante1", QRect(42, 73, 160, 16));
    lblTempoRestante2 = Rotulo(pnlTotal, "lblTempoRestante2", QRect(204, 73, 137, 16));
    lblTamanhoDescr = Rotulo(pnlTotal, "lblTamanhoDescr", QRect(42, 89, 100, 16));
    lblTamanho = Rotulo(pnlTotal, "lblTamanho", QRect(124, 89, 217, 16));
    lblTamanho->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblArquivosPastas = Rotulo(pnlTotal, "lblArquivosPastas", QRect(42, 105, 120, 16));
    lblQuantidadeArquivos = Rotulo(pnlTotal, "lblQuantidadeArquivos", QRect(164, 105, 177, 16));
    lblQuantidadeArquivos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblBufferLeitura = Rotulo(pnlTotal, "lblBufferLeitura", QRect(42, 105, 130, 16));
    pBuffer = Barra(pnlTotal, "pBuffer", QRect(176, 107, 80, 12));
    phBuffer = Barra(pnlTotal, "phBuffer", QRect(261, 107, 80, 12));
    lblBufferLeitura->hide();
    pBuffer->hide();
    phBuffer->hide();

    pnlSecundario = Cria<QFrame>(this, "pnlSecundario", QRect(4, 133, 345, 69));
    pnlSecundario->setFrameShape(QFrame::StyledPanel);
    lblArquivoSecundario = Rotulo(pnlSecundario, "lblArquivoSecundario", QRect(4, 4, 337, 16));
    pbProgressSecundario = Barra(pnlSecundario, "pbProgressSecundario", QRect(4, 24, 337, 15));
    lblTamanhoDescrSecundario =
        Rotulo(pnlSecundario, "lblTamanhoDescrSecundario", QRect(4, 46, 100, 16));
    lblTamanhoSecundario = Rotulo(pnlSecundario, "lblTamanhoSecundario", QRect(104, 46, 237, 16));
    lblTamanhoSecundario->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    btnCancel = new QPushButton(this);
    btnCancel->setObjectName("btnCancel");
    connect(btnCancel, &QPushButton::clicked, this, &TProgressBackupForm::btnCancelClick);

    DefineCaptionEHint(lblTempoDecorrido1, TModeloProgresso::TextoTempoDecorrido());
    DefineCaptionEHint(lblTempoRestante1, TModeloProgresso::TextoTempoRestante());
    DefineCaptionEHint(lblTamanhoDescr, TModeloProgresso::TextoTamanho());
    DefineCaptionEHint(lblTamanhoDescrSecundario, TModeloProgresso::TextoTamanho());
    DefineCaptionEHint(lblArquivosPastas, TModeloProgresso::TextoArquivosPastas());
    DefineCaptionEHint(lblBufferLeitura, TModeloProgresso::TextoBuffers());
    DefineCaptionEHint(btnCancel, TModeloProgresso::TextoCancelar());
    lblTempoRestante2->setText(QS(TModeloProgresso::TextoNaoCalculado()));

    // A segunda barra começa desligada: o painel sai e a janela encolhe.
    setFixedSize(kLargura, kAltura);
    pnlSecundario->hide();
    setFixedSize(kLargura, kAltura - TModeloProgresso::kAlturaPainelSecundario);
    PosicionaBotao();

    timerProgressBackup = new QTimer(this);
    timerProgressBackup->setObjectName("timerProgressBackup");
    timerProgressBackup->setInterval(pModelo.IntervaloDoTimerMs());
    connect(timerProgressBackup, &QTimer::timeout, this,
            &TProgressBackupForm::timerProgressBackupTimer);
    timerProgressBackup->start();
}

void TProgressBackupForm::Prepara(const TDadosProgresso& dados) {
    pModelo.SetData(0, dados.tamanhoTotal / 1024, dados.destinoFita ? _DestinoFita : _DestinoZip,
                    true, false, true, false);
    pModelo.SetTamanhoTotal(dados.tamanhoTotal);
    pModelo.SetQuantArquivosTotal(dados.quantArquivosTotal);
    pModelo.SetStatus(dados.status);
    Desenha(pModelo.Tick(MedidorDaFonte(lblBackupRestauracao->font())));
}

void TProgressBackupForm::PosicionaBotao() {
    btnCancel->setGeometry(width() - 79, height() - 31, 75, 25);
}

void TProgressBackupForm::SetDataSecundario(int64_t min, int64_t max, bool mostrar) {
    int variacao = pModelo.SetDataSecundario(min, max, mostrar);
    if (variacao != 0) {
        setFixedSize(width(), height() + variacao);
        pnlSecundario->setVisible(variacao > 0);
        PosicionaBotao();
    }
}

void TProgressBackupForm::Desenha(const TVisaoProgresso& v) {
    lblBackupRestauracao->setText(QS(v.mensagem));
    lblArquivo->setText(QS(v.arquivo));
    lblTempoDecorrido2->setText(QS(v.tempoDecorrido));
    lblTempoRestante2->setText(QS(v.tempoRestante));
    lblTamanhoDescr->setText(QS(v.rotuloTamanho));
    lblTamanho->setText(QS(v.tamanho));
    lblQuantidadeArquivos->setText(QS(v.quantidade));
    Aplica(pbProgress, v.barra);
    imTipo->setPixmap(FiguraDoTipo(v.figura));
    lblTamanhoDescr->setVisible(v.mostrarTamanho);
    lblTamanho->setVisible(v.mostrarTamanho);
    lblArquivosPastas->setVisible(v.mostrarArquivos);
    lblQuantidadeArquivos->setVisible(v.mostrarArquivos);
    const bool buffers = v.mostrarBuffer && !v.mostrarArquivos;
    lblBufferLeitura->setVisible(buffers);
    pBuffer->setVisible(buffers);
    phBuffer->setVisible(buffers);
    pBuffer->setRange(0, std::max(1, v.bufferTotal));
    pBuffer->setValue(std::clamp(v.bufferParcial, 0, pBuffer->maximum()));
    phBuffer->setRange(0, std::max(1, v.hBufferTotal));
    phBuffer->setValue(std::clamp(v.hBufferParcial, 0, phBuffer->maximum()));
    if (pnlSecundario->isVisible()) {
        lblArquivoSecundario->setText(QS(v.arquivoSecundario));
        lblTamanhoSecundario->setText(QS(v.tamanhoSecundario));
        Aplica(pbProgressSecundario, v.barraSecundaria);
    }
}

void TProgressBackupForm::Atualiza() {
    Desenha(pModelo.Atualiza(MedidorDaFonte(lblBackupRestauracao->font())));
    repaint();
}

bool TProgressBackupForm::ContinuaProcessando() {
    QCoreApplication::processEvents();
    return pModelo.ContinuaProcessando();
}

void TProgressBackupForm::timerProgressBackupTimer() {
    timerProgressBackup->stop();
    try {
        Desenha(pModelo.Tick(MedidorDaFonte(lblBackupRestauracao->font())));
    } catch (...) {
        timerProgressBackup->setInterval(pModelo.IntervaloDoTimerMs());
        timerProgressBackup->start();
        throw;
    }
    timerProgressBackup->setInterval(pModelo.IntervaloDoTimerMs());
    timerProgressBackup->start();
}

void TProgressBackupForm::btnCancelClick() {
    if (ConfirmaCancelamento(this, pDentroDoCancelamento)) {
        pModelo.RespostaAoCancelamento(botao::kSim);
    }
}

void TProgressBackupForm::closeEvent(QCloseEvent* evento) {
    // Alt+F4 e afins: a janela não fecha; o trabalho para na próxima consulta.
    evento->ignore();
    pModelo.FechamentoPedido();
}

void TProgressBackupForm::reject() {
    // Esc vale o botão Cancelar (com a pergunta).
    btnCancelClick();
}

void TProgressBackupForm::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    Atualiza();
}
