#include "qt/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/Inicio.h"
#include "app/Restaurador.h"
#include "config/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/Caminhos.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"
#include "tape/device/Descoberta.h"
#include "tape/device/FitaKAP.h"

namespace {

const char16_t* const kContextoDeAjuda = u"SAC_RESTAURANDO_ESCOLHA_BACKUP";
const char* const kFiltroZip = "Arquivos ZIP (*.zip*)";
const char* const kFiltroTodos = "Todos os arquivos (*.*)";

}  // namespace

WideString NomeInicialDoDialogo(const WideString& texto) {
    if (!texto.empty() && (texto.back() == u'\\' || texto.back() == u':')) {
        return texto + u"*";
    }
    return texto;
}

bool ConverteTamanhoBloco(const WideString& texto, uint32_t& valor) {
    size_t i = 0;
    bool negativo = false;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    if (i == texto.size()) {
        return false;
    }
    uint64_t v = 0;
    for (; i < texto.size(); ++i) {
        if (texto[i] < u'0' || texto[i] > u'9') {
            return false;
        }
        v = v * 10 + (texto[i] - u'0');
        if (v > 0xFFFFFFFFull) {
            return false;
        }
    }
    if (negativo && v != 0) {
        return false;  // um tamanho negativo não existe
    }
    valor = static_cast<uint32_t>(v);
    return true;
}

TMainForm::TMainForm(TInteracao& _porta, QWidget* parent)
    : QWidget(parent),
      ajuda([](const WideString& c) { AbreHelp(1, c); }),
      executaDialogo([](QFileDialog& d) { return d.exec() == QDialog::Accepted; }),
      porta(_porta) {
    setObjectName("TMainForm");
    // Borda simples fixa; só menu do sistema e minimizar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(420, 161);

    lblOrigem = Cria<QLabel>(this, "lblOrigem", QRect(8, 8, 404, 16));
    imZIP = Cria<QLabel>(this, "imZIP", QRect(8, 28, 24, 24));
    imZIP->setPixmap(icones::Zip(24));
    rbArquivo = Cria<QRadioButton>(this, "rbArquivo", QRect(36, 30, 18, 20));
    edOrigem = Cria<QLineEdit>(this, "edOrigem", QRect(56, 29, 264, 23));
    btnSelecionarArquivo = Cria<QPushButton>(this, "btnSelecionarArquivo", QRect(326, 28, 86, 25));
    imFita = Cria<QLabel>(this, "imFita", QRect(8, 60, 24, 24));
    imFita->setPixmap(icones::Fita(24));
    rbFita = Cria<QRadioButton>(this, "rbFita", QRect(36, 62, 60, 20));
    coNomesFitas = Cria<QComboBox>(this, "coNomesFitas", QRect(100, 61, 312, 23));
    coNomesFitas->setEditable(false);
    coNomesFitas->setMaxVisibleItems(5);
    lbTamanhoBloco = Cria<QLabel>(this, "lbTamanhoBloco", QRect(56, 95, 176, 16));
    edTamanhoBloco = Cria<QLineEdit>(this, "edTamanhoBloco", QRect(236, 92, 100, 23));
    lbBytes = Cria<QLabel>(this, "lbBytes", QRect(342, 95, 60, 16));
    btnOk = Cria<QPushButton>(this, "btnOk", QRect(174, 128, 75, 25));
    btnCancel = Cria<QPushButton>(this, "btnCancel", QRect(255, 128, 75, 25));
    btnAjuda = Cria<QPushButton>(this, "btnAjuda", QRect(337, 128, 75, 25));
    lblOrigem->setBuddy(edOrigem);
    lbTamanhoBloco->setBuddy(edTamanhoBloco);
    rbArquivo->setChecked(true);

    // Ordem de tabulação da tabela de componentes.
    QWidget* ordem[] = {rbArquivo, edOrigem,     btnSelecionarArquivo,
                        rbFita,    coNomesFitas, edTamanhoBloco,
                        btnOk,     btnCancel,    btnAjuda};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i) {
        setTabOrder(ordem[i], ordem[i + 1]);
    }

    // Textos da criação (FormShow os reaplica, com outros atalhos).
    AplicaLegendas(W("&Local onde se encontra o backup a restaurar:"), u"&Arquivo...");

    // OK é o botão padrão (Enter em qualquer campo).
    auto* enter = new QAction(this);
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    enter->setShortcutContext(Qt::WindowShortcut);
    addAction(enter);
    connect(enter, &QAction::triggered, this, [this] {
        if (btnOk->isEnabled())
            btnOk->click();
    });
    btnOk->setDefault(true);

    acAjuda = CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda, [this] { ajuda(kContextoDeAjuda); });

    odOrigem = new QFileDialog(this);
    odOrigem->setObjectName("odOrigem");
    odOrigem->setOption(QFileDialog::DontUseNativeDialog, true);
    odOrigem->setOption(QFileDialog::DontResolveSymlinks, true);
    odOrigem->setFileMode(QFileDialog::ExistingFile);
    odOrigem->setAcceptMode(QFileDialog::AcceptOpen);
    // Nomes sem distinção de caixa: "*.zip*" acha também "BACKUP.ZIP".
    odOrigem->setFilter(odOrigem->filter() & ~QDir::CaseSensitive);

    connect(btnOk, &QPushButton::clicked, this, &TMainForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSelecionarArquivo, &QPushButton::clicked, this,
            &TMainForm::btnSelecionarArquivoClick);
    connect(rbArquivo, &QRadioButton::clicked, this, [this] {
        AtualizaControles();
        if (rbArquivo->isChecked()) {
            edOrigem->setFocus();
        }
    });
    connect(rbFita, &QRadioButton::clicked, this, [this] { AtualizaControles(); });
    connect(coNomesFitas, &QComboBox::currentIndexChanged, this,
            [this] { AtualizaControlesFita(); });

    FormCreate();
}

void TMainForm::AplicaFiltro() {
    odOrigem->setNameFilters({kFiltroZip, kFiltroTodos});
    odOrigem->setDefaultSuffix("ZIP");
}

void TMainForm::FormCreate() {
    AplicaFiltro();
    // logger, configuracao e mediumControl: criados por IniciaProcesso.
    const uint32_t bloco = TamanhoDeBlocoProposto();
    configuracao->pTamanhoBlocoFita = bloco;
    edTamanhoBloco->setText(QS(texto::Decimal(bloco)));
    PreencheDrives();
    if (coNomesFitas->count() == 1) {
        coNomesFitas->setCurrentIndex(0);
    }
    AtualizaControles();
    rbFita->setEnabled(mediumControl->TapeDrivesInfo().Count() > 0);
}

void TMainForm::AplicaLegendas(const WideString& origem, const WideString& arquivo) {
    DefineCaptionEHint(lblOrigem, origem);
    DefineCaptionEHint(btnSelecionarArquivo, arquivo);
    DefineCaptionEHint(rbFita, u"&Fita");
    DefineCaptionEHint(lbTamanhoBloco, u"Ta&manho de bloco utilizado");
    DefineCaptionEHint(lbBytes, u"bytes");
    DefineCaptionEHint(btnOk, u"OK");
    DefineCaptionEHint(btnCancel, u"Cancelar");
    btnCancel->setToolTip("Fechar");
    DefineCaptionEHint(btnAjuda, u"Ajuda");
}

void TMainForm::FormShow() {
    setWindowTitle("K.A.P Restaura 7.2.05");
    edOrigem->setFocus();
    AplicaLegendas(W("L&ocal onde se encontra o backup a restaurar:"), u"&Arquivo");
    AplicaFiltro();
}

void TMainForm::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (!pMostrada) {
        pMostrada = true;
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent* evento) {
    if (pRestaurando) {
        evento->ignore();  // a restauração em curso fecha as próprias janelas
        return;
    }
    configuracao.Libera();
    QWidget::closeEvent(evento);
}

void TMainForm::PreencheDrives() {
    QSignalBlocker bloqueio(coNomesFitas);
    coNomesFitas->clear();
    TComboDeDrives combo = FillDrivesCombo(nullptr, &mediumControl->TapeDrivesInfo());
    for (const TItemDeDrive& item : combo.itens) {
        coNomesFitas->addItem(QS(item.texto),
                              QVariant::fromValue(reinterpret_cast<quintptr>(item.drive)));
    }
    coNomesFitas->setCurrentIndex(-1);
}

const TTapeDriveInfo* TMainForm::DriveSelecionado() const {
    if (coNomesFitas->currentIndex() < 0) {
        return nullptr;
    }
    return reinterpret_cast<const TTapeDriveInfo*>(coNomesFitas->currentData().value<quintptr>());
}

void TMainForm::AtualizaControles() {
    const bool arquivo = rbArquivo->isChecked();
    edOrigem->setEnabled(arquivo);
    btnSelecionarArquivo->setEnabled(arquivo);
    lbTamanhoBloco->setEnabled(rbFita->isChecked());
    lbBytes->setEnabled(rbFita->isChecked());
    edTamanhoBloco->setEnabled(rbFita->isChecked());
    AtualizaControlesFita();
}

void TMainForm::AtualizaControlesFita() {
    const TTapeDriveInfo* drive = DriveSelecionado();
    const bool habilita =
        (!drive || TKAPTape_KAP::TapeExists2(drive->TapeID())) && rbFita->isChecked();
    lbTamanhoBloco->setEnabled(habilita);
    lbBytes->setEnabled(habilita);
    edTamanhoBloco->setEnabled(habilita);
    coNomesFitas->setEnabled(rbFita->isChecked() && mediumControl->TapeDrivesInfo().Count() > 0);
}

void TMainForm::btnSelecionarArquivoClick() {
    const WideString nome = NomeInicialDoDialogo(WS(edOrigem->text()));
    if (!nome.empty()) {
        // O diálogo trabalha com caminhos nativos.
        const bool tudo = nome.back() == u'*';
        const WideString semMascara = tudo ? nome.substr(0, nome.size() - 1) : nome;
        std::string nativo;
        if (plataforma::CaminhoNativo(semMascara, nativo) == 0) {
            if (tudo) {
                odOrigem->setDirectory(QString::fromStdString(nativo));
                odOrigem->selectNameFilter(kFiltroTodos);
            } else {
                odOrigem->selectFile(QString::fromStdString(nativo));
            }
        }
    }
    if (executaDialogo(*odOrigem) && !odOrigem->selectedFiles().isEmpty()) {
        edOrigem->setText(
            QS(plataforma::CaminhoDoPrograma(odOrigem->selectedFiles().first().toStdString())));
    }
}

bool TMainForm::ValidaOrigem() {
    return rbArquivo->isChecked() ? ValidaArquivo() : ValidaFita();
}

bool TMainForm::ValidaArquivo() {
    const WideString texto = WS(edOrigem->text());
    try {
        ValidaCaminho(texto, tcOrigem);
        ValidaNomeArquivo(texto, tcOrigem);
        if (!ArquivoExiste(texto)) {
            porta.ExibeErro(u"O arquivo \"" + texto + W("\" não existe."));
            edOrigem->setFocus();
            return false;
        }
    } catch (const EPathError& e) {
        porta.ExibeMensagem(e.Message(), kTituloAplicacao, estilo::kAviso);
        edOrigem->setFocus();
        return false;
    }
    return true;
}

bool TMainForm::ValidaFita() {
    uint32_t tamanho = 0;
    if (!ConverteTamanhoBloco(WS(edTamanhoBloco->text()), tamanho)) {
        porta.ExibeErro(W("O tamanho do bloco deve ser um número inteiro."));
        edTamanhoBloco->setFocus();
        return false;
    }
    configuracao->pTamanhoBlocoFita = tamanho;
    if (!DriveSelecionado()) {
        porta.ExibeErro(u"Selecione um drive de fita.");
        coNomesFitas->setFocus();
        return false;
    }
    return true;
}

void TMainForm::btnOkClick() {
    if (pRestaurando || !ValidaOrigem()) {
        return;
    }
    pRestaurando = true;
    setEnabled(false);  // nada de segunda restauração enquanto esta processa mensagens
    try {
        TRestaurador restaurador(porta);
        if (rbArquivo->isChecked()) {
            restaurador.RestauraBackup(TIPO_GENERICO, false, WideString(), WS(edOrigem->text()),
                                       false, nullptr, 0);
        } else {
            restaurador.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(),
                                          0, DriveSelecionado()->TapeID(),
                                          configuracao->pTamanhoBlocoFita, true, _UsarSlots,
                                          nullptr);
        }
    } catch (const WideException& e) {
        // O que escapa do coordenador: a mensagem, e a janela segue usável.
        porta.ExibeErro(e.Message());
    } catch (const std::exception& e) {
        porta.ExibeErro(texto::DeUtf8(e.what()));
    }
    setEnabled(true);
    pRestaurando = false;
    edOrigem->clear();
    if (rbArquivo->isChecked()) {
        edOrigem->setFocus();
    }
}
