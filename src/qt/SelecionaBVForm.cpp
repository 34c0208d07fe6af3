#include "qt/SelecionaBVForm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/ListasQt.h"
#include "qt/TextoQt.h"

namespace {

// Área cliente inicial e altura mínima.
constexpr QSize kTamanhoInicial(592, 293);
constexpr int kAlturaMinima = 135;

}  // namespace

TSelecionaBVForm::TSelecionaBVForm(QWidget* aOwner, TModeloListaDeVolumes& modelo)
    : QDialog(aOwner),
      ajuda([this](const WideString& c) { AbreAjudaNaJanela(this, c); }),
      pModelo(modelo) {
    PreparaJanelaDeSelecao(this, "TSelecionaBVForm", modelo.Caption());

    lblMsg = Cria<QLabel>(this, "lblMsg");
    lvBVHeaders = Cria<QTreeView>(this, "lvBVHeaders");
    lblMsg->setBuddy(lvBVHeaders);
    ConfiguraLista(lvBVHeaders, modelo.DesenharLinhas());
    lvBVHeaders->setSelectionMode(QAbstractItemView::SingleSelection);
    TLinhasQt::TFonte fonte = FonteDasLinhas(pModelo);
    pLinhas = new TLinhasQt(TModeloListaDeVolumes::Colunas(), fonte, this);
    lvBVHeaders->setModel(pLinhas);
    rbTodos = Cria<QRadioButton>(this, "rbTodos");
    rbSelecionar = Cria<QRadioButton>(this, "rbSelecionar");
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnRestaurar = BotaoNaCaixa(botoes, "btnRestaurar", u"Restaurar", QDialogButtonBox::AcceptRole);
    btnFechar = BotaoNaCaixa(botoes, "btnFechar", u"Fechar", QDialogButtonBox::RejectRole);
    btnAjuda = BotaoNaCaixa(botoes, "btnAjuda", u"Ajuda", QDialogButtonBox::HelpRole);
    btnRestaurar->setDefault(true);

    DefineCaptionEHint(lblMsg, TModeloListaDeVolumes::TextoMensagem());
    DefineCaptionEHint(rbTodos, W("Restaurar &todos os arquivos do volume selecionado"));
    DefineCaptionEHint(rbSelecionar, u"Selecionar &arquivos a restaurar");

    auto* opcoes = new QVBoxLayout;
    opcoes->addWidget(rbTodos);
    opcoes->addWidget(rbSelecionar);
    auto* baixo = new QHBoxLayout;
    baixo->addLayout(opcoes);
    baixo->addStretch(1);
    baixo->addWidget(botoes, 0, Qt::AlignBottom);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(lblMsg);
    principal->addWidget(lvBVHeaders, 1);
    principal->addLayout(baixo);

    CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda,
             [this] { ajuda(TModeloListaDeVolumes::ContextoDeAjuda()); });
    connect(btnRestaurar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(rbTodos, &QRadioButton::clicked, this, [this] {
        pModelo.MarcaTodos();
        AplicaOpcoes();
    });
    connect(rbSelecionar, &QRadioButton::clicked, this, [this] {
        pModelo.MarcaSelecionar();
        AplicaOpcoes();
    });
    connect(lvBVHeaders->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const auto linhas = LinhasSelecionadas(lvBVHeaders);
        pModelo.Seleciona(linhas.empty() ? std::nullopt : std::optional<size_t>(linhas.front()));
        btnRestaurar->setEnabled(pModelo.RestaurarHabilitado());
    });
    connect(lvBVHeaders->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        pModelo.ClicaColuna(coluna);
        PreencheLista();
    });

    // A primeira linha começa escolhida: Enter restaura, as setas partem dela.
    pModelo.SelecionaAoAbrir();
    PreencheLista();
    AplicaOpcoes();
    AjustaColunas(lvBVHeaders, TModeloListaDeVolumes::Colunas(),
                  {QString(), QStringLiteral("00/00/0000 00:00"), QStringLiteral("0000000"),
                   QStringLiteral("000000000")});
    lvBVHeaders->setMinimumWidth(LarguraParaAsColunas(lvBVHeaders));
    TamanhoInicial(this, kTamanhoInicial, QSize(kTamanhoInicial.width(), kAlturaMinima));
    lvBVHeaders->setFocus();
}

void TSelecionaBVForm::PreencheLista() {
    const std::optional<size_t> selecionada = pModelo.LinhaSelecionada();
    {
        QSignalBlocker bloqueio(lvBVHeaders->selectionModel());
        pLinhas->Recarrega();
    }
    if (selecionada) {
        const QModelIndex i = pLinhas->index(static_cast<int>(*selecionada), 0);
        lvBVHeaders->selectionModel()->setCurrentIndex(
            i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    const TOrdemDeColuna& o = pModelo.Ordem();
    MostraOrdem(lvBVHeaders, o.coluna, o.Crescente(), o.ordenada);
    btnRestaurar->setEnabled(pModelo.RestaurarHabilitado());
}

void TSelecionaBVForm::AplicaOpcoes() {
    for (auto [botao, estado] :
         {std::pair{rbTodos, pModelo.Todos()}, std::pair{rbSelecionar, pModelo.Selecionar()}}) {
        botao->setVisible(estado.visivel);
        botao->setEnabled(estado.habilitado);
        botao->setChecked(estado.marcado);
    }
}
