#include "qt/PerguntasForms.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"

namespace {

constexpr Qt::WindowFlags kSempreNoTopo =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

QPushButton* Botao(QDialog* pai, const char* nome, const WideString& texto, QRect g,
                   int resultado) {
    auto* b = Cria<QPushButton>(pai, nome, g);
    DefineCaptionEHint(b, texto);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, pai, [pai, resultado] { pai->done(resultado); });
    return b;
}

}  // namespace

TConfirmFileOverwriteForm::TConfirmFileOverwriteForm(QWidget* aOwner, const TPerguntaSobrescrita& p)
    : QDialog(aOwner, kSempreNoTopo) {
    setObjectName("TConfirmFileOverwriteForm");
    setWindowTitle(QS(TTextosSobrescrita::Caption()));
    setFixedSize(425, 117);
    lblLabelArquivoOriginal = Cria<QLabel>(this, "lblLabelArquivoOriginal", QRect(8, 8, 92, 16));
    lblArquivoOriginal = Cria<QLabel>(this, "lblArquivoOriginal", QRect(100, 8, 321, 16));
    lblDataArquivoOriginal = Cria<QLabel>(this, "lblDataArquivoOriginal", QRect(100, 24, 321, 16));
    lblLabelArquivoNovo = Cria<QLabel>(this, "lblLabelArquivoNovo", QRect(8, 46, 92, 16));
    lblArquivoNovo = Cria<QLabel>(this, "lblArquivoNovo", QRect(100, 46, 321, 16));
    lblDataArquivoNovo = Cria<QLabel>(this, "lblDataArquivoNovo", QRect(100, 62, 321, 16));
    DefineCaptionEHint(lblLabelArquivoOriginal, TTextosSobrescrita::RotuloOriginal());
    DefineCaptionEHint(lblLabelArquivoNovo, TTextosSobrescrita::RotuloNovo());
    const MedidorDeLargura medidor = MedidorDaFonte(font());
    lblArquivoOriginal->setText(QS(EncurtaCaminho(p.arquivoOriginal, medidor, 317)));
    lblArquivoOriginal->setToolTip(QS(p.arquivoOriginal));
    lblDataArquivoOriginal->setText(QS(p.descricaoOriginal));
    lblArquivoNovo->setText(QS(EncurtaCaminho(p.arquivoNovo, medidor, 317)));
    lblArquivoNovo->setToolTip(QS(p.arquivoNovo));
    lblDataArquivoNovo->setText(QS(p.descricaoNovo));
    btnSim = Botao(this, "btnSim", TTextosSobrescrita::Sim(), QRect(8, 86, 96, 25), mrSim);
    btnSimParaTodos = Botao(this, "btnSimParaTodos", TTextosSobrescrita::SimParaTodos(),
                            QRect(112, 86, 96, 25), mrSimParaTodos);
    btnNao = Botao(this, "btnNao", TTextosSobrescrita::Nao(), QRect(216, 86, 96, 25), mrNao);
    btnCancelar = Botao(this, "btnCancelar", TTextosSobrescrita::Cancelar(), QRect(320, 86, 97, 25),
                        mrCancelar);
    btnSim->setDefault(true);
}

TRespostaSobrescrita TConfirmFileOverwriteForm::Resposta() const {
    switch (result()) {
        case mrSim:
            return TRespostaSobrescrita::Sim;
        case mrSimParaTodos:
            return TRespostaSobrescrita::SimParaTodos;
        case mrNao:
            return TRespostaSobrescrita::Nao;
        default:
            return TRespostaSobrescrita::Cancelar;  // Cancelar, Esc e a borda
    }
}

TMessageSimParaTotosForm::TMessageSimParaTotosForm(QWidget* aOwner, const TPerguntaContinuar& p)
    : QDialog(aOwner, kSempreNoTopo) {
    setObjectName("TMessageSimParaTotosForm");
    setWindowTitle(QS(p.titulo));
    setFixedSize(425, 117);
    lblArquivoPasta = Cria<QLabel>(this, "lblArquivoPasta", QRect(8, 8, 60, 16));
    DefineCaptionEHint(lblArquivoPasta, TTextosContinuar::RotuloNome(p.pasta));
    lblArquivo = Cria<QLabel>(this, "lblArquivo", QRect(68, 8, 349, 16));
    lblArquivo->setText(QS(EncurtaCaminho(p.fileName, MedidorDaFonte(font()), 345)));
    lblArquivo->setToolTip(QS(p.fileName));
    lblMsg = Cria<QLabel>(this, "lblMsg", QRect(8, 30, 413, 39));
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setText(QS(p.msg));
    btnSim = Botao(this, "btnSim", TTextosContinuar::Sim(), QRect(112, 86, 96, 25), mrSim);
    btnSimParaTodos = Botao(this, "btnSimParaTodos", TTextosContinuar::SimParaTodos(),
                            QRect(216, 86, 96, 25), mrSimParaTodos);
    btnNao = Botao(this, "btnNao", TTextosContinuar::Nao(), QRect(320, 86, 97, 25), mrNao);
    btnSim->setDefault(true);
}

void TMessageSimParaTotosForm::reject() {
    done(mrSim);  // fechada de outro jeito: continua
}

TRespostaContinuar TMessageSimParaTotosForm::Resposta() const {
    switch (result()) {
        case mrNao:
            return TRespostaContinuar::Nao;
        case mrSimParaTodos:
            return TRespostaContinuar::SimParaTodos;
        default:
            return TRespostaContinuar::Sim;
    }
}

TSenhaForm::TSenhaForm(QWidget* aOwner, const TModeloSenha& modelo)
    : QDialog(aOwner, kSempreNoTopo), pModelo(modelo) {
    setObjectName("TSenhaForm");
    setWindowTitle(QS(TModeloSenha::Caption()));
    setFixedSize(290, 81);
    lbSenhaAcesso = Cria<QLabel>(this, "lbSenhaAcesso", QRect(8, 8, 274, 16));
    DefineCaptionEHint(lbSenhaAcesso, TModeloSenha::Rotulo());
    edSenha = Cria<QLineEdit>(this, "edSenha", QRect(8, 26, 274, 21));
    edSenha->setEchoMode(QLineEdit::Password);
    lbSenhaAcesso->setBuddy(edSenha);
    btnOK = Botao(this, "btnOK", u"OK", QRect(126, 52, 75, 25), QDialog::Accepted);
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TSenhaForm::accept);
    btnCancel = Botao(this, "btnCancel", u"Cancelar", QRect(207, 52, 75, 25), QDialog::Rejected);
    btnOK->setDefault(true);
}

void TSenhaForm::accept() {
    okPressionado = true;
    if (!pModelo.Confere(WS(edSenha->text()))) {
        ExibeMensagemQt(TModeloSenha::MensagemIncorreta(), kTituloAplicacao,
                        TModeloSenha::kFlagsIncorreta, this);
        // Depois que a caixa fecha e a janela volta a ser a ativa.
        QTimer::singleShot(0, edSenha, [this] {
            edSenha->setFocus();
            edSenha->selectAll();
        });
        return;  // fica aberta; não há limite de tentativas
    }
    QDialog::accept();
}

TInputStrForm::TInputStrForm(QWidget* aOwner, const TPedidoDeTexto& pedido)
    : QDialog(aOwner, kSempreNoTopo), pPodeCancelar(pedido.podeCancelar) {
    setObjectName("TInputStrForm");
    setWindowTitle(QS(TextoSemAtalho(pedido.titulo)));
    setFixedSize(322, 81);
    lblPrompt = Cria<QLabel>(this, "lblPrompt", QRect(8, 8, 306, 16));
    DefineCaptionEHint(lblPrompt, pedido.prompt);
    edStr = Cria<QLineEdit>(this, "edStr", QRect(8, 26, 306, 21));
    edStr->setText(QS(pedido.texto));
    if (pedido.mascarado) {
        edStr->setEchoMode(QLineEdit::Password);
    }
    lblPrompt->setBuddy(edStr);
    btnOK = Botao(this, "btnOK", u"OK", QRect(158, 52, 75, 25), QDialog::Accepted);
    btnCancel = Botao(this, "btnCancel", u"Cancelar", QRect(239, 52, 75, 25), QDialog::Rejected);
    btnOK->setDefault(true);
    if (!pPodeCancelar) {
        btnCancel->hide();
        btnOK->setGeometry(btnCancel->geometry());
    }
}

void TInputStrForm::reject() {
    if (pPodeCancelar) {
        QDialog::reject();
    }
}

WideString TInputStrForm::GetStr() const {
    return WS(edStr->text());
}
