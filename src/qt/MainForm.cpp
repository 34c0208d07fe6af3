#include "qt/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/AvisoDaComparacao.h"
#include "app/Restaurador.h"
#include "foundation/Erros.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/RestaurarItemForm.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

namespace {

// Tamanho mínimo da janela (área cliente).
constexpr QSize kTamanhoMinimo(420, 161);

}  // namespace

TMainForm::TMainForm(TInteracao& _porta, QWidget* parent)
    : TMainForm(_porta, std::make_unique<TAmbienteDoProcesso>(), parent) {}

TMainForm::TMainForm(TInteracao& _porta, std::unique_ptr<TAmbienteJanelaPrincipal> ambiente,
                     QWidget* parent)
    : QDialog(parent),
      ajuda([this](const WideString& c) { AbreAjudaNaJanela(this, c); }),
      executaDialogo([](QFileDialog& d) { return d.exec() == QDialog::Accepted; }),
      navegador(&NavegaPastas),
      porta(_porta),
      pAmbiente(std::move(ambiente)) {
    setObjectName("TMainForm");
    // Borda simples fixa; só menu do sistema e minimizar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    pModelo = std::make_unique<TModeloJanelaPrincipal>(*pAmbiente, QDir::homePath().toStdString());
    MontaLeiaute();

    acAjuda = CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda,
                       [this] { ajuda(TModeloJanelaPrincipal::ContextoDeAjuda()); });

    odOrigem = new QFileDialog(this);
    odOrigem->setObjectName("odOrigem");
    PreparaDialogoDeArquivos(odOrigem);
    odOrigem->setOption(QFileDialog::DontResolveSymlinks, true);
    odOrigem->setFileMode(QFileDialog::ExistingFile);
    odOrigem->setAcceptMode(QFileDialog::AcceptOpen);
    // Nomes sem distinção de caixa: "*.zip*" acha também "BACKUP.ZIP".
    odOrigem->setFilter(odOrigem->filter() & ~QDir::CaseSensitive);
    AplicaFiltro();

    connect(btnOk, &QPushButton::clicked, this, &TMainForm::btnOkClick);
    connect(btnTestar, &QPushButton::clicked, this, &TMainForm::btnTestarClick);
    connect(btnComparar, &QPushButton::clicked, this, &TMainForm::btnCompararClick);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(btnSelecionarArquivo, &QPushButton::clicked, this,
            &TMainForm::btnSelecionarArquivoClick);
    connect(rbArquivo, &QRadioButton::clicked, this, [this] {
        const TCampoPrincipal foco = pModelo->EscolheArquivo();
        AplicaModelo();
        Foca(foco);
    });
    connect(rbFita, &QRadioButton::clicked, this, [this] {
        Foca(pModelo->EscolheFita());
        AplicaModelo();
    });
    connect(coNomesFitas, &QComboBox::currentIndexChanged, this, [this](int i) {
        pModelo->EscolheDrive(i < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(i)));
        AplicaModelo();
    });
    connect(edOrigem, &QLineEdit::textEdited, this,
            [this](const QString& t) { pModelo->DefineTextoOrigem(WS(t)); });
    connect(edTamanhoBloco, &QLineEdit::textEdited, this,
            [this](const QString& t) { pModelo->DefineTextoTamanhoBloco(WS(t)); });

    AplicaModelo();
    FixaTamanho(this, kTamanhoMinimo);
}

TMainForm::~TMainForm() = default;

void TMainForm::MontaLeiaute() {
    lblOrigem = Cria<QLabel>(this, "lblOrigem");
    imZIP = new TFigura(this, 24);
    imZIP->setObjectName("imZIP");
    imZIP->DefineIcone(icones::Zip());
    rbArquivo = Cria<QRadioButton>(this, "rbArquivo");
    edOrigem = Cria<QLineEdit>(this, "edOrigem");
    btnSelecionarArquivo = Cria<QPushButton>(this, "btnSelecionarArquivo");
    imFita = new TFigura(this, 24);
    imFita->setObjectName("imFita");
    imFita->DefineIcone(icones::Fita());
    rbFita = Cria<QRadioButton>(this, "rbFita");
    coNomesFitas = Cria<QComboBox>(this, "coNomesFitas");
    coNomesFitas->setEditable(false);
    coNomesFitas->setMaxVisibleItems(5);
    // O nome inteiro do drive, também com a lista fechada.
    coNomesFitas->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lbTamanhoBloco = Cria<QLabel>(this, "lbTamanhoBloco");
    edTamanhoBloco = Cria<QLineEdit>(this, "edTamanhoBloco");
    edTamanhoBloco->setMinimumWidth(
        edTamanhoBloco->fontMetrics().horizontalAdvance(QStringLiteral("16777215")) * 3 / 2);
    lbBytes = Cria<QLabel>(this, "lbBytes");
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnOk = BotaoNaCaixa(botoes, "btnOk", u"OK", QDialogButtonBox::AcceptRole);
    btnTestar = BotaoNaCaixa(botoes, "btnTestar", TModeloJanelaPrincipal::TextoTestar(),
                             QDialogButtonBox::ActionRole);
    btnTestar->setToolTip(QS(TModeloJanelaPrincipal::DicaTestar()));
    btnComparar = BotaoNaCaixa(botoes, "btnComparar", TModeloJanelaPrincipal::TextoComparar(),
                               QDialogButtonBox::ActionRole);
    btnComparar->setToolTip(QS(TModeloJanelaPrincipal::DicaComparar()));
    btnCancel = BotaoNaCaixa(botoes, "btnCancel", u"Cancelar", QDialogButtonBox::RejectRole);
    btnAjuda = BotaoNaCaixa(botoes, "btnAjuda", u"Ajuda", QDialogButtonBox::HelpRole);
    btnCancel->setToolTip(QS(TModeloJanelaPrincipal::DicaCancelar()));
    btnOk->setDefault(true);
    lblOrigem->setBuddy(edOrigem);
    lbTamanhoBloco->setBuddy(edTamanhoBloco);

    DefineCaptionEHint(lblOrigem, TModeloJanelaPrincipal::TextoOrigemLabel());
    DefineCaptionEHint(rbArquivo, TModeloJanelaPrincipal::TextoZip());
    DefineCaptionEHint(btnSelecionarArquivo, TModeloJanelaPrincipal::TextoArquivo());
    DefineCaptionEHint(rbFita, TModeloJanelaPrincipal::TextoFita());
    DefineCaptionEHint(lbTamanhoBloco, TModeloJanelaPrincipal::TextoTamanhoBlocoLabel());
    DefineCaptionEHint(lbBytes, TModeloJanelaPrincipal::TextoBytes());

    // Figura, opção, campo e botão; a fita e o tamanho de bloco alinhados abaixo.
    auto* grade = new QGridLayout;
    grade->addWidget(imZIP, 0, 0);
    grade->addWidget(rbArquivo, 0, 1);
    grade->addWidget(edOrigem, 0, 2);
    grade->addWidget(btnSelecionarArquivo, 0, 3);
    grade->addWidget(imFita, 1, 0);
    grade->addWidget(rbFita, 1, 1);
    grade->addWidget(coNomesFitas, 1, 2, 1, 2);
    auto* bloco = new QHBoxLayout;
    bloco->addWidget(lbTamanhoBloco);
    bloco->addWidget(edTamanhoBloco);
    bloco->addWidget(lbBytes);
    bloco->addStretch(1);
    grade->addLayout(bloco, 2, 1, 1, 3);
    grade->setColumnStretch(2, 1);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblOrigem);
    principal->addLayout(grade);
    principal->addStretch(1);
    principal->addWidget(botoes);

    // Ordem de tabulação da tabela de componentes.
    QWidget* ordem[] = {rbArquivo, edOrigem,     btnSelecionarArquivo,
                        rbFita,    coNomesFitas, edTamanhoBloco};
    for (size_t i = 0; i + 1 < std::size(ordem); ++i) {
        setTabOrder(ordem[i], ordem[i + 1]);
    }
    setTabOrder(edTamanhoBloco, botoes);
}

void TMainForm::AplicaFiltro() {
    odOrigem->setNameFilters(
        {QS(TModeloJanelaPrincipal::FiltroZip()), QS(TModeloJanelaPrincipal::FiltroTodos())});
    odOrigem->setDefaultSuffix(QS(TModeloJanelaPrincipal::ExtensaoPadrao()));
}

void TMainForm::AplicaModelo() {
    const TModeloJanelaPrincipal& m = *pModelo;
    if (coNomesFitas->count() != static_cast<int>(m.Drives().size())) {
        QSignalBlocker bloqueio(coNomesFitas);
        coNomesFitas->clear();
        for (const TDriveDaLista& d : m.Drives()) {
            coNomesFitas->addItem(QS(d.texto));
        }
    }
    {
        QSignalBlocker bloqueio(coNomesFitas);
        coNomesFitas->setCurrentIndex(m.DriveEscolhido() ? static_cast<int>(*m.DriveEscolhido())
                                                         : -1);
    }
    if (edOrigem->text() != QS(m.TextoOrigem())) {
        edOrigem->setText(QS(m.TextoOrigem()));
    }
    if (edTamanhoBloco->text() != QS(m.TextoTamanhoBloco())) {
        edTamanhoBloco->setText(QS(m.TextoTamanhoBloco()));
    }
    const bool arquivo = m.Origem() == TOrigemDoBackup::Arquivo;
    rbArquivo->setChecked(arquivo);
    rbFita->setChecked(!arquivo);
    const TEstadoPrincipal& e = m.Estado();
    edOrigem->setEnabled(e.origem);
    btnSelecionarArquivo->setEnabled(e.origem);
    rbFita->setEnabled(e.fita);
    coNomesFitas->setEnabled(e.drives);
    lbTamanhoBloco->setEnabled(e.tamanhoBloco);
    edTamanhoBloco->setEnabled(e.tamanhoBloco);
    lbBytes->setEnabled(e.tamanhoBloco);
    btnOk->setEnabled(e.executar);
    btnTestar->setEnabled(e.executar);
    btnComparar->setEnabled(e.executar);
}

void TMainForm::Foca(TCampoPrincipal campo) {
    switch (campo) {
        case TCampoPrincipal::Origem:
            edOrigem->setFocus();
            break;
        case TCampoPrincipal::TamanhoBloco:
            edTamanhoBloco->setFocus();
            break;
        case TCampoPrincipal::Drives:
            coNomesFitas->setFocus();
            break;
        case TCampoPrincipal::Nenhum:
            break;
    }
}

void TMainForm::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (!pMostrada) {
        pMostrada = true;
        setWindowTitle(QS(TModeloJanelaPrincipal::Caption()));
        edOrigem->setFocus();
    }
}

void TMainForm::changeEvent(QEvent* evento) {
    QDialog::changeEvent(evento);
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange) {
        FixaTamanho(this, kTamanhoMinimo);
    }
}

void TMainForm::reject() {
    // Esc não fecha a janela: Cancelar não é botão de cancelamento.
}

void TMainForm::closeEvent(QCloseEvent* evento) {
    if (pModelo->EmCurso()) {
        evento->ignore();  // a restauração em curso fecha as próprias janelas
        return;
    }
    pModelo->Encerra();
    // Sem QDialog::closeEvent, que chamaria reject().
    QWidget::closeEvent(evento);
}

void TMainForm::btnSelecionarArquivoClick() {
    pModelo->DefineTextoOrigem(WS(edOrigem->text()));
    const TAberturaDoDialogo abertura = pModelo->AberturaDoDialogo();
    if (!abertura.pasta.empty()) {
        odOrigem->setDirectory(QString::fromStdString(abertura.pasta));
        odOrigem->selectNameFilter(QS(TModeloJanelaPrincipal::FiltroTodos()));
    } else if (!abertura.arquivo.empty()) {
        odOrigem->selectFile(QString::fromStdString(abertura.arquivo));
    }
    if (executaDialogo(*odOrigem) && !odOrigem->selectedFiles().isEmpty()) {
        pModelo->ArquivoEscolhidoNoDialogo(odOrigem->selectedFiles().first().toStdString());
        AplicaModelo();
    }
}

void TMainForm::btnOkClick() {
    Executa(TExecucao::Restaurar);
}

void TMainForm::btnTestarClick() {
    Executa(TExecucao::Testar);
}

void TMainForm::btnCompararClick() {
    Executa(TExecucao::Comparar);
}

void TMainForm::Executa(TExecucao execucao) {
    if (pModelo->EmCurso()) {
        return;
    }
    pModelo->DefineTextoOrigem(WS(edOrigem->text()));
    pModelo->DefineTextoTamanhoBloco(WS(edTamanhoBloco->text()));
    const TValidacaoPrincipal v = pModelo->Valida();
    AplicaModelo();  // o caminho nativo digitado aparece na forma do programa
    if (!v.ok) {
        porta.ExibeMensagem(v.mensagem, kTituloAplicacao, v.flags);
        Foca(v.foco);
        return;
    }
    const TPedidoDeRestauracao pedido = pModelo->Pedido();
    WideString pasta;
    if (execucao == TExecucao::Comparar) {
        pasta = navegador(this, WideString());
        if (pasta.empty()) {
            return;  // nenhuma pasta: nada a comparar
        }
        if (pasta.back() != u'\\') {
            pasta += u'\\';
        }
    }
    pModelo->Comeca();
    AplicaModelo();
    setEnabled(false);  // nada de segunda restauração enquanto esta processa mensagens
    try {
        TSaidasComparadas comparadas;  // vive mais que a restauração
        TRestaurador restaurador(porta);
        if (execucao == TExecucao::Testar) {
            // A saída nula só confere: a pasta (nunca criada) só dá os nomes às
            // entradas, e nenhuma é pedida.
            restaurador.SoConfere();
            restaurador.DefineDestino({W("Z:\\kap-restaura-testar\\"), true, false});
            restaurador.AvisaComoTeste();
        } else if (execucao == TExecucao::Comparar) {
            // Os nomes das entradas, com as suas pastas, caem na pasta escolhida (só
            // lida; as pastas não são criadas: nada é gravado).
            restaurador.DefineSaidas(comparadas);
            restaurador.DefineDestino({pasta, true, false});
            restaurador.DefineTextoDoAviso([&comparadas, &pasta](const TResumoRestauracao& r) {
                return TextoDoAvisoDaComparacao(r, comparadas.Comparadas(), pasta);
            });
        }
        if (pedido.origem == TOrigemDoBackup::Arquivo) {
            restaurador.RestauraBackup(TIPO_GENERICO, false, WideString(), pedido.arquivoZip, false,
                                       nullptr, 0);
        } else {
            restaurador.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(),
                                          0, pedido.drive, pedido.tamanhoBloco, true, _UsarSlots,
                                          nullptr);
        }
    } catch (const WideException& e) {
        // O que escapa do coordenador: a mensagem, e a janela segue usável.
        porta.ExibeErro(e.Message());
    } catch (const std::exception& e) {
        porta.ExibeErro(texto::DeUtf8(e.what()));
    }
    setEnabled(true);
    const TCampoPrincipal foco = pModelo->DepoisDaRestauracao();
    AplicaModelo();
    Foca(foco);
}
