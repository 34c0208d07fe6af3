#include "qt/SelecionaArquivosForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <set>

#include "interacao/Interacao.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/ListasQt.h"
#include "qt/TextoQt.h"

namespace {

// Área cliente inicial e altura mínima.
constexpr QSize kTamanhoInicial(592, 324);
constexpr int kAlturaMinima = 172;

}  // namespace

TSelecionaArquivosForm::TSelecionaArquivosForm(QWidget* aOwner, TModeloListaDeArquivos& modelo)
    : QDialog(aOwner),
      ajuda([this](const WideString& c) { AbreAjudaNaJanela(this, c); }),
      pModelo(modelo) {
    PreparaJanelaDeSelecao(this, "TSelecionaArquivosForm", TModeloListaDeArquivos::Caption());

    lblMsg = Cria<QLabel>(this, "lblMsg");
    cbTodos = Cria<QCheckBox>(this, "cbTodos");
    lvArquivos = Cria<QTreeView>(this, "lvArquivos");
    lblEstatisticas = Cria<QLabel>(this, "lblEstatisticas");
    pnlLocalizar = Cria<QFrame>(this, "pnlLocalizar");
    pnlLocalizar->setFrameShape(QFrame::StyledPanel);
    pnlLocalizar->setFrameShadow(QFrame::Sunken);
    lblNomeArq = Cria<QLabel>(pnlLocalizar, "lblNomeArq");
    edLocalizar = Cria<QLineEdit>(pnlLocalizar, "edLocalizar");
    btnLocalizar = Cria<QPushButton>(pnlLocalizar, "btnLocalizar");
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnRestaurar =
        BotaoNaCaixa(botoes, "btnRestaurar", u"&Restaurar", QDialogButtonBox::AcceptRole);
    btnCancel = BotaoNaCaixa(botoes, "btnCancel", u"Cancelar", QDialogButtonBox::RejectRole);
    btnAjuda = BotaoNaCaixa(botoes, "btnAjuda", u"Ajuda", QDialogButtonBox::HelpRole);
    lblMsg->setBuddy(lvArquivos);
    lblNomeArq->setBuddy(lvArquivos);

    ConfiguraLista(lvArquivos, modelo.DesenharLinhas());
    lvArquivos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TLinhasQt::TFonte fonte = FonteDasLinhas(pModelo);
    pLinhas = new TLinhasQt(modelo.Colunas(), fonte, this);
    lvArquivos->setModel(pLinhas);

    DefineCaptionEHint(lblMsg, TModeloListaDeArquivos::TextoMensagem());
    DefineCaptionEHint(cbTodos, TModeloListaDeArquivos::TextoTodos());
    DefineCaptionEHint(lblNomeArq, TModeloListaDeArquivos::TextoNomeArq());
    DefineCaptionEHint(btnLocalizar, u"&Localizar");
    cbTodos->setChecked(modelo.Todos());
    btnRestaurar->setDefault(true);
    btnLocalizar->setAutoDefault(false);

    auto* topo = new QHBoxLayout;
    topo->addWidget(lblMsg);
    topo->addStretch(1);
    topo->addWidget(cbTodos);
    auto* busca = new QHBoxLayout(pnlLocalizar);
    busca->addWidget(lblNomeArq);
    busca->addWidget(edLocalizar, 1);
    busca->addWidget(btnLocalizar);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(lblEstatisticas);
    baixo->addStretch(1);
    baixo->addWidget(botoes);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(topo);
    principal->addWidget(lvArquivos, 1);
    principal->addWidget(pnlLocalizar);
    principal->addLayout(baixo);
    setTabOrder(cbTodos, lvArquivos);
    setTabOrder(lvArquivos, edLocalizar);
    setTabOrder(edLocalizar, btnLocalizar);
    setTabOrder(btnLocalizar, botoes);

    CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda,
             [this] { ajuda(TModeloListaDeArquivos::ContextoDeAjuda()); });
    connect(btnRestaurar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbTodos, &QCheckBox::toggled, this, [this](bool m) {
        pModelo.MarcaTodos(m);
        AtualizaEstatisticas();
    });
    connect(lvArquivos->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSelecionaArquivosForm::lvArquivosSelectItem);
    // Digitar no campo de busca faz do Localizar o botão padrão: Enter busca (uma
    // vez, pelo botão padrão).
    connect(edLocalizar, &QLineEdit::textChanged, this, [this] {
        pModelo.TextoDeBuscaMudou();
        btnRestaurar->setDefault(pModelo.BotaoPadrao() == TBotaoPadrao::Restaurar);
        btnLocalizar->setDefault(pModelo.BotaoPadrao() == TBotaoPadrao::Localizar);
    });
    connect(btnLocalizar, &QPushButton::clicked, this, &TSelecionaArquivosForm::btnLocalizarClick);

    AjustaColunas(
        lvArquivos, pLinhas->Colunas(),
        {QString(), QStringLiteral("00/00/0000 00:00"), QString(), QStringLiteral("0000000000"),
         QStringLiteral("100%"), QStringLiteral("0000000000")});
    lvArquivos->setMinimumWidth(LarguraParaAsColunas(lvArquivos));
    TamanhoInicial(this, kTamanhoInicial, QSize(kTamanhoInicial.width(), kAlturaMinima));
    AtualizaEstatisticas();
}

void TSelecionaArquivosForm::lvArquivosSelectItem() {
    const auto linhas = LinhasSelecionadas(lvArquivos);
    pModelo.DefineSelecao(std::set<size_t>(linhas.begin(), linhas.end()));
    {
        QSignalBlocker b(cbTodos);
        cbTodos->setChecked(pModelo.Todos());  // escolher à mão desmarca "Restaurar todos"
    }
    AtualizaEstatisticas();
}

void TSelecionaArquivosForm::AtualizaEstatisticas() {
    btnRestaurar->setEnabled(pModelo.RestaurarHabilitado());
    lblEstatisticas->setText(QS(pModelo.Estatisticas()));
}

void TSelecionaArquivosForm::btnLocalizarClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TResultadoBusca r = pModelo.Localiza(WS(edLocalizar->text()));
    QApplication::restoreOverrideCursor();
    if (r.linha) {
        pLinhas->GaranteLinha(*r.linha);
        const QModelIndex i = pLinhas->index(static_cast<int>(*r.linha), 0);
        {
            QSignalBlocker b(lvArquivos->selectionModel());
            lvArquivos->selectionModel()->setCurrentIndex(
                i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
        lvArquivos->viewport()->update();
        lvArquivos->scrollTo(i);
        QSignalBlocker c(cbTodos);
        cbTodos->setChecked(pModelo.Todos());
        AtualizaEstatisticas();
    } else {
        ExibeMensagemQt(r.mensagem, kTituloAplicacao, estilo::kAviso, this);
    }
}
