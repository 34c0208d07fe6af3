/*
 * Shows the progress of a backup or restore job and carries the user's wish to stop back to it.
 * The window keeps no figures of its own: the setters hand values to pModelo, and the window draws
 * the view the model returns. A timer redraws everything through Tick and Desenha, while new texts
 * go out at once through DesenhaTextos. The job has to call ContinuaProcessando regularly, since
 * that lets waiting ticks and clicks through and then tells it whether to go on. Cancel, Esc and
 * closing do not close the window; they go through the model.
 */
#include "qt/ProgressBackupForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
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
#include "qt/recursos/Icones.h"

namespace {

constexpr QSize kTamanhoMinimo(353, 247);

QLabel* Rotulo(QWidget* pai, const char* nome) {
    return Cria<QLabel>(pai, nome);
}

QProgressBar* Barra(QWidget* pai, const char* nome) {
    QProgressBar* b = Cria<QProgressBar>(pai, nome);
    b->setTextVisible(false);
    b->setFixedHeight(15);
    return b;
}

// Keeps the range from being inverted by raising the maximum to the minimum when needed. The
// position is clamped because QProgressBar ignores a value outside its range: with 0 to 100 and
// position 130 the bar shows 100 instead of staying at its old value. A range of 0 to 0 is passed
// on as it is, and Qt then shows a busy indicator.
void Aplica(QProgressBar* b, const TBarra& barra) {
    b->setRange(barra.minimo, std::max(barra.minimo, barra.maximo));
    b->setValue(std::clamp(barra.posicao, b->minimum(), b->maximum()));
}

QIcon FiguraDoTipo(TFiguraDestino figura) {
    switch (figura) {
        case TFiguraDestino::Zip:
            return icones::Zip();
        case TFiguraDestino::Fita:
            return icones::Fita();
        case TFiguraDestino::Copia:
            return icones::Copia();
        case TFiguraDestino::CD:
            return icones::CD();
        // A figure without a case of its own gets the FTP icon, so a new enum value shows that
        // icon until a case is added here.
        default:
            return icones::FTP();
    }
}

// Um valor à direita que não encolhe abaixo da largura do texto mais longo que
// costuma mostrar.
void ReservaLargura(QLabel* rotulo, const QString& maisLongo) {
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The width is measured with the font the label has at this moment; a font set later would
    // need a new call.
    rotulo->setMinimumWidth(rotulo->fontMetrics().horizontalAdvance(maisLongo) + 4);
}

}  // namespace

// Builds the widgets first, then the layouts, then fixes the size and starts the timer. The clock
// moves into the model, so whoever creates the window can supply the source of time.
TProgressBackupForm::TProgressBackupForm(QWidget* owner, TRelogio relogio)
    : QDialog(owner), pModelo(std::move(relogio)) {
    setObjectName("TProgressBackupForm");
    setWindowTitle(QS(kTituloAplicacao));
    // Borda simples, sem ícones de borda, sempre no topo; não modal.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setModal(false);

    pnlTotal = Cria<QFrame>(this, "pnlTotal");
    pnlTotal->setFrameShape(QFrame::StyledPanel);
    lblBackupRestauracao = Rotulo(pnlTotal, "lblBackupRestauracao");
    lblArquivo = Rotulo(pnlTotal, "lblArquivo");
    for (QLabel* l : {lblBackupRestauracao, lblArquivo}) {
        // Os caminhos são encurtados à largura do rótulo; o rótulo não cresce com eles.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        l->setTextFormat(Qt::PlainText);
        UmaLinhaNoMinimo(l);
    }
    pbProgress = Barra(pnlTotal, "pbProgress");
    imTipo = new TFigura(pnlTotal, 32);
    imTipo->setObjectName("imTipo");
    lblTempoDecorrido1 = Rotulo(pnlTotal, "lblTempoDecorrido1");
    lblTempoDecorrido2 = Rotulo(pnlTotal, "lblTempoDecorrido2");
    lblTempoRestante1 = Rotulo(pnlTotal, "lblTempoRestante1");
    lblTempoRestante2 = Rotulo(pnlTotal, "lblTempoRestante2");
    lblTamanhoDescr = Rotulo(pnlTotal, "lblTamanhoDescr");
    lblTamanho = Rotulo(pnlTotal, "lblTamanho");
    lblArquivosPastas = Rotulo(pnlTotal, "lblArquivosPastas");
    lblQuantidadeArquivos = Rotulo(pnlTotal, "lblQuantidadeArquivos");
    lblBufferLeitura = Rotulo(pnlTotal, "lblBufferLeitura");
    pBuffer = Barra(pnlTotal, "pBuffer");
    phBuffer = Barra(pnlTotal, "phBuffer");
    // The buffer row starts hidden; Desenha shows it when the view asks for buffers and not for
    // the file count.
    lblBufferLeitura->hide();
    pBuffer->hide();
    phBuffer->hide();

    pnlSecundario = Cria<QFrame>(this, "pnlSecundario");
    pnlSecundario->setFrameShape(QFrame::StyledPanel);
    lblArquivoSecundario = Rotulo(pnlSecundario, "lblArquivoSecundario");
    lblArquivoSecundario->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    UmaLinhaNoMinimo(lblArquivoSecundario);
    pbProgressSecundario = Barra(pnlSecundario, "pbProgressSecundario");
    lblTamanhoDescrSecundario = Rotulo(pnlSecundario, "lblTamanhoDescrSecundario");
    lblTamanhoSecundario = Rotulo(pnlSecundario, "lblTamanhoSecundario");

    auto* botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnCancel = BotaoNaCaixa(botoes, "btnCancel", TModeloProgresso::TextoCancelar(),
                             QDialogButtonBox::RejectRole);
    // Connected to the button itself and not to the box's rejected signal, so a click leads to the
    // question and not to closing the dialog.
    connect(btnCancel, &QPushButton::clicked, this, &TProgressBackupForm::btnCancelClick);

    DefineCaptionEHint(lblTempoDecorrido1, TModeloProgresso::TextoTempoDecorrido());
    DefineCaptionEHint(lblTempoRestante1, TModeloProgresso::TextoTempoRestante());
    DefineCaptionEHint(lblTamanhoDescr, TModeloProgresso::TextoTamanho());
    DefineCaptionEHint(lblTamanhoDescrSecundario, TModeloProgresso::TextoTamanho());
    DefineCaptionEHint(lblArquivosPastas, TModeloProgresso::TextoArquivosPastas());
    DefineCaptionEHint(lblBufferLeitura, TModeloProgresso::TextoBuffers());
    // Stands until the first full draw puts the model's text in its place.
    lblTempoRestante2->setText(QS(TModeloProgresso::TextoNaoCalculado()));
    for (QLabel* valor :
         {lblTempoDecorrido2, lblTamanho, lblQuantidadeArquivos, lblTamanhoSecundario}) {
        UmaLinhaNoMinimo(valor);
    }
    // The sample texts stand for wide values, so that the column does not shift as the figures
    // grow during the job.
    ReservaLargura(lblTempoDecorrido2, QStringLiteral("99 dias, 00:00:00"));
    ReservaLargura(lblTempoRestante2, QStringLiteral("99 dias, 00:00:00"));
    ReservaLargura(lblTamanho, QStringLiteral("1023,99 MB de 1023,99 MB"));
    ReservaLargura(lblQuantidadeArquivos, QStringLiteral("9999999 de 9999999"));
    ReservaLargura(lblTamanhoSecundario, QStringLiteral("1023,99 MB de 1023,99 MB"));

    // Tempos, tamanho e contagem: legendas à esquerda, valores à direita.
    auto* valores = new QGridLayout;
    valores->setContentsMargins(0, 0, 0, 0);
    valores->setVerticalSpacing(0);
    valores->addWidget(lblTempoDecorrido1, 0, 0);
    valores->addWidget(lblTempoDecorrido2, 0, 1);
    valores->addWidget(lblTempoRestante1, 1, 0);
    valores->addWidget(lblTempoRestante2, 1, 1);
    valores->addWidget(lblTamanhoDescr, 2, 0);
    valores->addWidget(lblTamanho, 2, 1);
    valores->addWidget(lblArquivosPastas, 3, 0);
    valores->addWidget(lblQuantidadeArquivos, 3, 1);
    auto* buffers = new QHBoxLayout;
    buffers->addWidget(pBuffer);
    buffers->addWidget(phBuffer);
    valores->addWidget(lblBufferLeitura, 4, 0);
    valores->addLayout(buffers, 4, 1);
    // The value column takes the spare width, which pushes the right-aligned values to the edge of
    // the panel.
    valores->setColumnStretch(1, 1);
    auto* detalhes = new QHBoxLayout;
    detalhes->addWidget(imTipo, 0, Qt::AlignTop);
    detalhes->addLayout(valores, 1);
    auto* total = new QVBoxLayout(pnlTotal);
    total->setSpacing(2);
    total->addWidget(lblBackupRestauracao);
    total->addWidget(lblArquivo);
    total->addWidget(pbProgress);
    total->addLayout(detalhes);

    auto* tamanhoSecundario = new QHBoxLayout;
    tamanhoSecundario->addWidget(lblTamanhoDescrSecundario);
    tamanhoSecundario->addWidget(lblTamanhoSecundario, 1);
    auto* secundario = new QVBoxLayout(pnlSecundario);
    secundario->setSpacing(2);
    secundario->addWidget(lblArquivoSecundario);
    secundario->addWidget(pbProgressSecundario);
    secundario->addLayout(tamanhoSecundario);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(pnlTotal);
    principal->addWidget(pnlSecundario);
    principal->addStretch(1);
    principal->addWidget(botoes);

    // A segunda barra começa desligada: o painel sai e a janela encolhe.
    pnlSecundario->hide();
    // Has to come after the panel is hidden, because the height is chosen from that state.
    AjustaTamanho();

    timerProgressBackup = new QTimer(this);
    timerProgressBackup->setObjectName("timerProgressBackup");
    timerProgressBackup->setInterval(pModelo.IntervaloDoTimerMs());
    connect(timerProgressBackup, &QTimer::timeout, this,
            &TProgressBackupForm::timerProgressBackupTimer);
    // Started here and not when the window is shown; ticks arrive as soon as events are processed.
    timerProgressBackup->start();
}

// Asks isHidden() and not isVisible(): before the window itself is shown, isVisible() is false
// even for a panel that is switched on. With the panel the size is 353 by 247; without it the
// height is 247 less kAlturaPainelSecundario.
void TProgressBackupForm::AjustaTamanho() {
    const int secundario = TModeloProgresso::kAlturaPainelSecundario;
    FixaTamanho(this, pnlSecundario->isHidden()
                          ? QSize(kTamanhoMinimo.width(), kTamanhoMinimo.height() - secundario)
                          : kTamanhoMinimo);
}

// The width handed to the model for both text lines. One label can serve for the two because they
// sit in the same vertical layout with the same size policy.
int TProgressBackupForm::LarguraDoRotulo() const {
    return lblBackupRestauracao->contentsRect().width();
}

void TProgressBackupForm::Prepara(const TDadosProgresso& dados) {
    // The bar counts in units of 1024 bytes, while SetTamanhoTotal takes bytes. A total of 5242880
    // bytes gives a range of 0 to 5120; a total below 1024 bytes gives 0 to 0.
    pModelo.SetData(0, dados.tamanhoTotal / 1024, dados.destinoFita ? _DestinoFita : _DestinoZip,
                    true, false, true, false);
    pModelo.SetTamanhoTotal(dados.tamanhoTotal);
    pModelo.SetQuantArquivosTotal(dados.quantArquivosTotal);
    // Goes straight to the model and not through the window's own SetStatus, since the full draw
    // on the next line covers the texts too.
    pModelo.SetStatus(dados.status);
    Desenha(pModelo.Tick(MedidorDaFonte(lblBackupRestauracao->font()), LarguraDoRotulo()));
}

void TProgressBackupForm::SetDataSecundario(int64_t min, int64_t max, bool mostrar) {
    int variacao = pModelo.SetDataSecundario(min, max, mostrar);
    // The sign tells what changed: above zero the panel appears, below zero it goes, and zero
    // leaves panel and size alone. The visibility is set before AjustaTamanho, which reads it.
    if (variacao != 0) {
        pnlSecundario->setVisible(variacao > 0);
        AjustaTamanho();
    }
}

void TProgressBackupForm::SetMensagem(const WideString& mensagem) {
    pModelo.SetMensagem(mensagem);
    DesenhaTextos();
}

void TProgressBackupForm::SetArquivo(const WideString& arquivo) {
    pModelo.SetArquivo(arquivo);
    DesenhaTextos();
}

// The status has no label of its own; it can show only through the texts the model returns.
void TProgressBackupForm::SetStatus(const WideString& status) {
    pModelo.SetStatus(status);
    DesenhaTextos();
}

// Refreshes just the two text lines; times, sizes and bars keep their last state until the next
// full draw. Both lines are measured with the font and width of lblBackupRestauracao.
void TProgressBackupForm::DesenhaTextos() {
    const TVisaoProgresso& v =
        pModelo.Atualiza(MedidorDaFonte(lblBackupRestauracao->font()), LarguraDoRotulo());
    lblBackupRestauracao->setText(QS(v.mensagem));
    lblArquivo->setText(QS(v.arquivo));
}

void TProgressBackupForm::Desenha(const TVisaoProgresso& v) {
    lblBackupRestauracao->setText(QS(v.mensagem));
    lblArquivo->setText(QS(v.arquivo));
    lblTempoDecorrido2->setText(QS(v.tempoDecorrido));
    lblTempoRestante2->setText(QS(v.tempoRestante));
    // The caption comes from the view as well, so it replaces the one set in the constructor.
    lblTamanhoDescr->setText(QS(v.rotuloTamanho));
    lblTamanho->setText(QS(v.tamanho));
    lblQuantidadeArquivos->setText(QS(v.quantidade));
    Aplica(pbProgress, v.barra);
    imTipo->DefineIcone(FiguraDoTipo(v.figura));
    lblTamanhoDescr->setVisible(v.mostrarTamanho);
    lblTamanho->setVisible(v.mostrarTamanho);
    lblArquivosPastas->setVisible(v.mostrarArquivos);
    lblQuantidadeArquivos->setVisible(v.mostrarArquivos);
    // The file count wins over the buffers: with both flags set, the buffer row stays hidden.
    const bool buffers = v.mostrarBuffer && !v.mostrarArquivos;
    lblBufferLeitura->setVisible(buffers);
    pBuffer->setVisible(buffers);
    phBuffer->setVisible(buffers);
    // At least 1 as maximum, so that a total of 0 gives an empty bar with range 0 to 1 and not
    // Qt's busy indicator, which a range of 0 to 0 would bring.
    pBuffer->setRange(0, std::max(1, v.bufferTotal));
    pBuffer->setValue(std::clamp(v.bufferParcial, 0, pBuffer->maximum()));
    phBuffer->setRange(0, std::max(1, v.hBufferTotal));
    phBuffer->setValue(std::clamp(v.hBufferParcial, 0, phBuffer->maximum()));
    // False until the window is on screen, even for a panel that is switched on; the draw in
    // showEvent then fills it.
    if (pnlSecundario->isVisible()) {
        lblArquivoSecundario->setText(QS(v.arquivoSecundario));
        lblTamanhoSecundario->setText(QS(v.tamanhoSecundario));
        Aplica(pbProgressSecundario, v.barraSecundaria);
    }
}

void TProgressBackupForm::Atualiza() {
    Desenha(pModelo.Atualiza(MedidorDaFonte(lblBackupRestauracao->font()), LarguraDoRotulo()));
    // Paints at once instead of queueing the paint, so the new state appears even if the job does
    // not return to the event loop soon.
    repaint();
}

bool TProgressBackupForm::ContinuaProcessando() {
    // Events go first, so that a click already waiting is handled before the model is asked. The
    // click's handler runs inside this call, and the job waits until it returns.
    QCoreApplication::processEvents();
    return pModelo.ContinuaProcessando();
}

void TProgressBackupForm::timerProgressBackupTimer() {
    // Stopped while drawing, so that no second tick can start if events are processed before this
    // one ends.
    timerProgressBackup->stop();
    try {
        Desenha(pModelo.Tick(MedidorDaFonte(lblBackupRestauracao->font()), LarguraDoRotulo()));
    } catch (...) {
        // Starts the timer again before passing the exception on; otherwise one failed tick would
        // end the updates for good.
        timerProgressBackup->setInterval(pModelo.IntervaloDoTimerMs());
        timerProgressBackup->start();
        throw;
    }
    // The interval is read from the model again after each tick, so a change the model makes
    // applies to the next one.
    timerProgressBackup->setInterval(pModelo.IntervaloDoTimerMs());
    timerProgressBackup->start();
}

void TProgressBackupForm::btnCancelClick() {
    // Without a confirmation the model hears nothing and the job goes on.
    if (ConfirmaCancelamento(this, pDentroDoCancelamento)) {
        pModelo.RespostaAoCancelamento(botao::kSim);
    }
}

void TProgressBackupForm::closeEvent(QCloseEvent* evento) {
    // Alt+F4 e afins: a janela não fecha; o trabalho para na próxima consulta.
    evento->ignore();
    // No question is asked on this path, unlike the Cancel button.
    pModelo.FechamentoPedido();
}

void TProgressBackupForm::reject() {
    // Esc vale o botão Cancelar (com a pergunta).
    btnCancelClick();
}

void TProgressBackupForm::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // By now the layout has given the labels their width, so texts prepared before the window was
    // shown are fitted again.
    Atualiza();
}
