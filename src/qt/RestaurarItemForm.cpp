/*
 * Asks for the destination of a restore, in a dialog that takes one of two shapes: a folder field
 * alone, or, with complete paths, a choice between that folder and the original place. The state
 * lives in the model: user actions go to pModelo, and AplicaModelo copies the result back to the
 * controls. OK closes the dialog only after the model's Confirma accepts the destination. The
 * model is held by reference and has to outlive the dialog.
 */
#include "qt/RestaurarItemForm.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "interacao/Interacao.h"
#include "platform/Caminhos.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/TextoQt.h"

namespace {

constexpr int kLargura = 400;

}  // namespace

// Converts the path to the native form for Qt and the chosen one back to the program's form. An
// empty result means that nothing was chosen.
WideString NavegaPastas(QWidget* dono, const WideString& inicial) {
    std::string nativo;
    // A path that cannot be converted is dropped along with whatever was written to nativo; the
    // dialog then opens without a folder being set.
    if (plataforma::CaminhoNativo(inicial, nativo) != 0) {
        nativo.clear();
    }
    QFileDialog dialogo(dono);
    dialogo.setObjectName("navegadorDePastas");
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly, true);
    PreparaDialogoDeArquivos(&dialogo);
    if (!nativo.empty()) {
        dialogo.setDirectory(QString::fromStdString(nativo));
    }
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) {
        return WideString();
    }
    return plataforma::CaminhoDoPrograma(dialogo.selectedFiles().first().toStdString());
}

TRestaurarItemForm::TRestaurarItemForm(QWidget* owner, TModeloDestino& modelo)
    : QDialog(owner),
      navegador(&NavegaPastas),
      ajuda([this](const WideString& c) { AbreAjudaNaJanela(this, c); }),
      pModelo(modelo) {
    const bool completo = modelo.PathCompleto();
    // The object name follows the shape, so code that looks a window up by name can tell the two
    // apart.
    setObjectName(completo ? "TRestaurarItemComPathCompletoForm" : "TRestaurarItemForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QS(TModeloDestino::Caption()));

    lblDestino = Cria<QLabel>(this, "lblDestino");
    DefineCaptionEHint(lblDestino, modelo.RotuloDestino());
    edDestino = Cria<QLineEdit>(this, "edDestino");
    btnSelecionarPasta = Cria<QPushButton>(this, "btnSelecionarPasta");
    DefineCaptionEHint(btnSelecionarPasta, TModeloDestino::TextoSelecionarPasta());
    cbRestaurarPastas = Cria<QCheckBox>(this, "cbRestaurarPastas");
    DefineCaptionEHint(cbRestaurarPastas, TModeloDestino::TextoRestaurarPastas());
    // Sempre escondida; fora do leiaute, não deixa espaço.
    cbRegistrarArquivosHistorico = Cria<QCheckBox>(this, "cbRegistrarArquivosHistorico");
    DefineCaptionEHint(cbRegistrarArquivosHistorico, W("Registrar &os arquivos no histórico"));
    cbRegistrarArquivosHistorico->hide();
    cbRestaurarACL = Cria<QCheckBox>(this, "cbRestaurarACL");
    DefineCaptionEHint(cbRestaurarACL, TModeloDestino::TextoRestaurarACL());
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnOK = BotaoNaCaixa(botoes, "btnOK", u"OK", QDialogButtonBox::AcceptRole);
    btnCancel = BotaoNaCaixa(botoes, "btnCancel", u"Cancelar", QDialogButtonBox::RejectRole);
    btnAjuda = BotaoNaCaixa(botoes, "btnAjuda", u"Ajuda", QDialogButtonBox::HelpRole);
    btnOK->setDefault(true);

    auto* campo = new QHBoxLayout;
    campo->addWidget(edDestino, 1);
    campo->addWidget(btnSelecionarPasta);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblDestino);
    if (completo) {
        // Com caminhos completos as opções "Pasta" e "Local original" cercam o campo.
        rbPasta = Cria<QRadioButton>(this, "rbPasta");
        DefineCaptionEHint(rbPasta, TModeloDestino::TextoPasta());
        rbLocalOriginal = Cria<QRadioButton>(this, "rbLocalOriginal");
        DefineCaptionEHint(rbLocalOriginal, TModeloDestino::TextoLocalOriginal());
        principal->addWidget(rbPasta);
        // Indents the field to line up with the text of the radio button above it. With an
        // indicator of 16 pixels and a spacing of 4, the left margin is 20.
        campo->setContentsMargins(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                                      style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing),
                                  0, 0, 0);
        principal->addLayout(campo);
        principal->addWidget(rbLocalOriginal);
    } else {
        // Only in this shape does the label's shortcut key lead to the field; in the other one the
        // radio buttons come in between.
        lblDestino->setBuddy(edDestino);
        principal->addLayout(campo);
    }
    principal->addWidget(cbRestaurarPastas);
    principal->addWidget(cbRestaurarACL);
    principal->addStretch(1);
    principal->addWidget(botoes);

    // The lambda reads the member ajuda when it runs, so a function assigned after construction is
    // the one called.
    CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda, [this] { ajuda(pModelo.ContextoDeAjuda()); });
    connect(btnOK, &QPushButton::clicked, this, &TRestaurarItemForm::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TRestaurarItemForm::reject);
    connect(btnSelecionarPasta, &QPushButton::clicked, this,
            &TRestaurarItemForm::btnSelecionarPastaClick);
    // textEdited fires for typing but not for setText, so AplicaModelo can fill the field without
    // sending the text back to the model.
    connect(edDestino, &QLineEdit::textEdited, this,
            [this](const QString& t) { pModelo.DefineTextoDestino(WS(t)); });
    // toggled also fires when code calls setChecked, so the flag has to hold back the changes made
    // by AplicaModelo; the box below needs the same.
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
                // The choice also decides whether the field and the browse button are enabled, so
                // the controls are filled again.
                pModelo.EscolheLocalOriginal();
                AplicaModelo();
            }
        });
    }
    // Runs before the size is fixed because it shows or hides the check boxes, which changes the
    // height the layout needs.
    AplicaModelo();
    FixaTamanho(this, QSize(kLargura, 0));
}

// Copies the whole model state to the controls, with preenchendoDados set so that the signals this
// raises are not taken for user input. It is not called while the user types, since setText would
// move the cursor to the end.
void TRestaurarItemForm::AplicaModelo() {
    preenchendoDados = true;
    edDestino->setText(QS(pModelo.TextoDestino()));
    // The radio buttons exist only with complete paths; otherwise both pointers stay null.
    if (rbPasta) {
        rbPasta->setChecked(pModelo.PastaEscolhida());
        // Both buttons are set from one flag. Qt refuses to uncheck the checked button of an
        // exclusive group, so when the folder is no longer chosen it is this line that moves the
        // mark.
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
    // Empty means cancelled: the model and the field keep the destination they had.
    if (!escolhida.empty()) {
        pModelo.PastaEscolhidaNoNavegador(escolhida);
        AplicaModelo();
    }
}

void TRestaurarItemForm::accept() {
    // Reads the field once more, because text placed there by setText has not passed through
    // textEdited.
    pModelo.DefineTextoDestino(WS(edDestino->text()));
    TValidacaoDestino v = pModelo.Confirma();
    if (!v.ok) {
        AplicaModelo();  // o caminho nativo digitado aparece na forma do programa
        ExibeMensagemQt(v.mensagem, kTituloAplicacao, estilo::kAviso, this);
        edDestino->setFocus();
        return;  // fica aberto
    }
    // Reached only with a destination the model has accepted; this is what closes the dialog.
    QDialog::accept();
}

void TRestaurarItemForm::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Without complete paths the field gets the focus in any case; with them, only if the model
    // asks for it.
    if (pModelo.FocoAoMostrar() == TFocoDestino::Destino || !pModelo.PathCompleto()) {
        edDestino->setFocus();
        edDestino->selectAll();  // o que se digita troca o destino proposto
    }
}
