#include "qt/RestaurarItemForm.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "interacao/Interacao.h"
#include "platform/Caminhos.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"

namespace {

constexpr int kLargura = 400;

}  // namespace

WideString NavegaPastas(QWidget* dono, const WideString& inicial) {
    std::string nativo;
    if (plataforma::CaminhoNativo(inicial, nativo) != 0) {
        nativo.clear();
    }
    QString escolhida = QFileDialog::getExistingDirectory(
        dono, QString(), QString::fromStdString(nativo), QFileDialog::ShowDirsOnly);
    if (escolhida.isEmpty()) {
        return WideString();
    }
    return plataforma::CaminhoDoPrograma(escolhida.toStdString());
}

TRestaurarItemForm::TRestaurarItemForm(QWidget* owner, TModeloDestino& modelo)
    : QDialog(owner),
      navegador(&NavegaPastas),
      ajuda([](const WideString& c) { AbreHelp(1, c); }),
      pModelo(modelo) {
    const bool completo = modelo.PathCompleto();
    setObjectName(completo ? "TRestaurarItemComPathCompletoForm" : "TRestaurarItemForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    DefineCaptionEHint(this, TModeloDestino::Caption());
    setWindowTitle(QS(TModeloDestino::Caption()));

    // Com caminhos completos as opções "Pasta" e "Local original" vêm antes do campo.
    int y = 8;
    lblDestino = Cria<QLabel>(this, "lblDestino", QRect(8, y, 200, 16));
    DefineCaptionEHint(lblDestino, modelo.RotuloDestino());
    y += 20;
    if (completo) {
        rbPasta = Cria<QRadioButton>(this, "rbPasta", QRect(16, y, 200, 20));
        DefineCaptionEHint(rbPasta, TModeloDestino::TextoPasta());
        y += 22;
    }
    edDestino =
        Cria<QLineEdit>(this, "edDestino", QRect(completo ? 32 : 8, y, completo ? 272 : 296, 23));
    btnSelecionarPasta = Cria<QPushButton>(this, "btnSelecionarPasta", QRect(312, y, 80, 25));
    DefineCaptionEHint(btnSelecionarPasta, TModeloDestino::TextoSelecionarPasta());
    y += 30;
    if (completo) {
        rbLocalOriginal = Cria<QRadioButton>(this, "rbLocalOriginal", QRect(16, y, 200, 20));
        DefineCaptionEHint(rbLocalOriginal, TModeloDestino::TextoLocalOriginal());
        y += 26;
    } else {
        lblDestino->setBuddy(edDestino);
    }
    cbRestaurarPastas = Cria<QCheckBox>(this, "cbRestaurarPastas", QRect(8, y, 250, 20));
    DefineCaptionEHint(cbRestaurarPastas, TModeloDestino::TextoRestaurarPastas());
    y += 24;
    cbRegistrarArquivosHistorico =
        Cria<QCheckBox>(this, "cbRegistrarArquivosHistorico", QRect(8, y, 300, 20));
    DefineCaptionEHint(cbRegistrarArquivosHistorico, W("Registrar &os arquivos no histórico"));
    cbRestaurarACL = Cria<QCheckBox>(this, "cbRestaurarACL", QRect(8, y + 24, 250, 20));
    DefineCaptionEHint(cbRestaurarACL, TModeloDestino::TextoRestaurarACL());
    // A caixa do histórico fica sempre escondida: o diálogo encolhe 24 pixels e a
    // da segurança sobe para o lugar dela.
    cbRegistrarArquivosHistorico->hide();
    cbRestaurarACL->move(8, y);
    y += 24 + 24 - TModeloDestino::kAlturaDaCaixaEscondida;

    y += 8;
    btnOK = Cria<QPushButton>(this, "btnOK", QRect(kLargura - 246, y, 75, 25));
    btnCancel = Cria<QPushButton>(this, "btnCancel", QRect(kLargura - 165, y, 75, 25));
    btnAjuda = Cria<QPushButton>(this, "btnAjuda", QRect(kLargura - 84, y, 75, 25));
    DefineCaptionEHint(btnOK, u"OK");
    DefineCaptionEHint(btnCancel, u"Cancelar");
    DefineCaptionEHint(btnAjuda, u"Ajuda");
    btnOK->setDefault(true);
    setFixedSize(kLargura, y + 33);

    CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda, [this] { ajuda(pModelo.ContextoDeAjuda()); });
    connect(btnOK, &QPushButton::clicked, this, &TRestaurarItemForm::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TRestaurarItemForm::reject);
    connect(btnSelecionarPasta, &QPushButton::clicked, this,
            &TRestaurarItemForm::btnSelecionarPastaClick);
    connect(edDestino, &QLineEdit::textEdited, this,
            [this](const QString& t) { pModelo.DefineTextoDestino(WS(t)); });
    connect(cbRestaurarPastas, &QCheckBox::toggled, this, [this](bool m) {
        if (!preenchendoDados) {
            pModelo.MarcaRestaurarPastas(m);
        }
    });
    connect(cbRestaurarACL, &QCheckBox::toggled, this, [this](bool m) {
        if (!preenchendoDados) {
            pModelo.MarcaRestaurarACL(m);
        }
    });
    if (completo) {
        connect(rbPasta, &QRadioButton::clicked, this, [this] {
            if (preenchendoDados) {
                return;
            }
            if (pModelo.EscolhePasta() == TFocoDestino::Destino) {
                edDestino->setFocus();
            }
            AplicaModelo();
        });
        connect(rbLocalOriginal, &QRadioButton::clicked, this, [this] {
            if (!preenchendoDados) {
                pModelo.EscolheLocalOriginal();
                AplicaModelo();
            }
        });
    }
    AplicaModelo();
}

void TRestaurarItemForm::AplicaModelo() {
    preenchendoDados = true;
    edDestino->setText(QS(pModelo.TextoDestino()));
    if (rbPasta) {
        rbPasta->setChecked(pModelo.PastaEscolhida());
        rbLocalOriginal->setChecked(!pModelo.PastaEscolhida());
    }
    edDestino->setEnabled(pModelo.DestinoHabilitado());
    btnSelecionarPasta->setEnabled(pModelo.DestinoHabilitado());
    const TEstadoControle& pastas = pModelo.RestaurarPastas();
    cbRestaurarPastas->setVisible(pastas.visivel);
    cbRestaurarPastas->setEnabled(pastas.habilitado);
    cbRestaurarPastas->setChecked(pastas.marcado);
    const TEstadoControle& acl = pModelo.RestaurarACL();
    cbRestaurarACL->setVisible(acl.visivel);
    cbRestaurarACL->setEnabled(acl.habilitado);
    cbRestaurarACL->setChecked(acl.marcado);
    preenchendoDados = false;
}

void TRestaurarItemForm::btnSelecionarPastaClick() {
    WideString escolhida = navegador(this, pModelo.PastaInicialDoNavegador());
    if (!escolhida.empty()) {
        pModelo.PastaEscolhidaNoNavegador(escolhida);
        AplicaModelo();
    }
}

void TRestaurarItemForm::accept() {
    pModelo.DefineTextoDestino(WS(edDestino->text()));
    TValidacaoDestino v = pModelo.Confirma();
    if (!v.ok) {
        ExibeMensagemQt(v.mensagem, kTituloAplicacao, estilo::kAviso, this);
        edDestino->setFocus();
        return;  // fica aberto
    }
    QDialog::accept();
}

void TRestaurarItemForm::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (pModelo.FocoAoMostrar() == TFocoDestino::Destino || !pModelo.PathCompleto()) {
        edDestino->setFocus();
    }
}
