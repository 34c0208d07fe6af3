#include "qt/PerguntasForms.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"

namespace {

constexpr Qt::WindowFlags kSempreNoTopo =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint;

// Largura pedida pelos rótulos de caminho das perguntas.
constexpr int kLarguraDoCaminho = 333;

// Um botão da caixa que fecha o diálogo com o resultado dado.
QPushButton* Botao(QDialog* pai, QDialogButtonBox* caixa, const char* nome, const WideString& texto,
                   QDialogButtonBox::ButtonRole papel, int resultado) {
    QPushButton* b = BotaoNaCaixa(caixa, nome, texto, papel);
    QObject::connect(b, &QPushButton::clicked, pai, [pai, resultado] { pai->done(resultado); });
    return b;
}

}  // namespace

TConfirmFileOverwriteForm::TConfirmFileOverwriteForm(QWidget* aOwner, const TPerguntaSobrescrita& p)
    : QDialog(aOwner, kSempreNoTopo) {
    setObjectName("TConfirmFileOverwriteForm");
    setWindowTitle(QS(TTextosSobrescrita::Caption()));
    lblLabelArquivoOriginal = Cria<QLabel>(this, "lblLabelArquivoOriginal");
    lblArquivoOriginal = new TRotuloDeCaminho(this, kLarguraDoCaminho);
    lblArquivoOriginal->setObjectName("lblArquivoOriginal");
    lblDataArquivoOriginal = Cria<QLabel>(this, "lblDataArquivoOriginal");
    lblLabelArquivoNovo = Cria<QLabel>(this, "lblLabelArquivoNovo");
    lblArquivoNovo = new TRotuloDeCaminho(this, kLarguraDoCaminho);
    lblArquivoNovo->setObjectName("lblArquivoNovo");
    lblDataArquivoNovo = Cria<QLabel>(this, "lblDataArquivoNovo");
    DefineCaptionEHint(lblLabelArquivoOriginal, TTextosSobrescrita::RotuloOriginal());
    DefineCaptionEHint(lblLabelArquivoNovo, TTextosSobrescrita::RotuloNovo());
    lblArquivoOriginal->DefineCaminho(p.arquivoOriginal);
    lblDataArquivoOriginal->setText(QS(p.descricaoOriginal));
    lblArquivoNovo->DefineCaminho(p.arquivoNovo);
    lblDataArquivoNovo->setText(QS(p.descricaoNovo));
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnSim =
        Botao(this, botoes, "btnSim", TTextosSobrescrita::Sim(), QDialogButtonBox::YesRole, mrSim);
    btnSimParaTodos = Botao(this, botoes, "btnSimParaTodos", TTextosSobrescrita::SimParaTodos(),
                            QDialogButtonBox::YesRole, mrSimParaTodos);
    btnNao =
        Botao(this, botoes, "btnNao", TTextosSobrescrita::Nao(), QDialogButtonBox::NoRole, mrNao);
    btnCancelar = Botao(this, botoes, "btnCancelar", TTextosSobrescrita::Cancelar(),
                        QDialogButtonBox::RejectRole, mrCancelar);
    btnSim->setDefault(true);

    auto* grade = new QGridLayout;
    grade->addWidget(lblLabelArquivoOriginal, 0, 0);
    grade->addWidget(lblArquivoOriginal, 0, 1);
    grade->addWidget(lblDataArquivoOriginal, 1, 1);
    grade->setRowMinimumHeight(2, fontMetrics().height() / 2);
    grade->addWidget(lblLabelArquivoNovo, 3, 0);
    grade->addWidget(lblArquivoNovo, 3, 1);
    grade->addWidget(lblDataArquivoNovo, 4, 1);
    grade->setColumnStretch(1, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(grade);
    principal->addStretch(1);
    principal->addWidget(botoes);
    FixaTamanho(this, QSize(425, 117));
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
    lblArquivoPasta = Cria<QLabel>(this, "lblArquivoPasta");
    DefineCaptionEHint(lblArquivoPasta, TTextosContinuar::RotuloNome(p.pasta));
    lblArquivo = new TRotuloDeCaminho(this, kLarguraDoCaminho);
    lblArquivo->setObjectName("lblArquivo");
    lblArquivo->DefineCaminho(p.fileName);
    lblMsg = Cria<QLabel>(this, "lblMsg");
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setText(QS(p.msg));
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnSim =
        Botao(this, botoes, "btnSim", TTextosContinuar::Sim(), QDialogButtonBox::YesRole, mrSim);
    btnSimParaTodos = Botao(this, botoes, "btnSimParaTodos", TTextosContinuar::SimParaTodos(),
                            QDialogButtonBox::YesRole, mrSimParaTodos);
    btnNao =
        Botao(this, botoes, "btnNao", TTextosContinuar::Nao(), QDialogButtonBox::NoRole, mrNao);
    btnSim->setDefault(true);

    auto* nome = new QHBoxLayout;
    nome->addWidget(lblArquivoPasta);
    nome->addWidget(lblArquivo, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(nome);
    principal->addWidget(lblMsg);
    principal->addStretch(1);
    principal->addWidget(botoes);
    FixaTamanho(this, QSize(425, 117));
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
    lbSenhaAcesso = Cria<QLabel>(this, "lbSenhaAcesso");
    DefineCaptionEHint(lbSenhaAcesso, TModeloSenha::Rotulo());
    edSenha = Cria<QLineEdit>(this, "edSenha");
    edSenha->setEchoMode(QLineEdit::Password);
    lbSenhaAcesso->setBuddy(edSenha);
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnOK = BotaoNaCaixa(botoes, "btnOK", u"OK", QDialogButtonBox::AcceptRole);
    btnCancel = Botao(this, botoes, "btnCancel", u"Cancelar", QDialogButtonBox::RejectRole,
                      QDialog::Rejected);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TSenhaForm::accept);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lbSenhaAcesso);
    principal->addWidget(edSenha);
    principal->addStretch(1);
    principal->addWidget(botoes);
    FixaTamanho(this, QSize(290, 81));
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
    lblPrompt = Cria<QLabel>(this, "lblPrompt");
    DefineCaptionEHint(lblPrompt, pedido.prompt);
    edStr = Cria<QLineEdit>(this, "edStr");
    edStr->setText(QS(pedido.texto));
    if (pedido.mascarado) {
        edStr->setEchoMode(QLineEdit::Password);
    }
    lblPrompt->setBuddy(edStr);
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnOK = Botao(this, botoes, "btnOK", u"OK", QDialogButtonBox::AcceptRole, QDialog::Accepted);
    btnCancel = Botao(this, botoes, "btnCancel", u"Cancelar", QDialogButtonBox::RejectRole,
                      QDialog::Rejected);
    btnOK->setDefault(true);
    // Sem Cancelar, o OK fica sozinho no lugar dele.
    btnCancel->setVisible(pPodeCancelar);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblPrompt);
    principal->addWidget(edStr);
    principal->addStretch(1);
    principal->addWidget(botoes);
    FixaTamanho(this, QSize(322, 81));
}

void TInputStrForm::reject() {
    if (pPodeCancelar) {
        QDialog::reject();
    }
}

WideString TInputStrForm::GetStr() const {
    return WS(edStr->text());
}
