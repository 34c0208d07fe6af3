#include "qt/SelecionaBVForm.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/ListasQt.h"
#include "qt/TextoQt.h"

TSelecionaBVForm::TSelecionaBVForm(QWidget* aOwner, TModeloListaDeVolumes& modelo)
    : QDialog(aOwner), ajuda([](const WideString& c) { AbreHelp(1, c); }), pModelo(modelo) {
    setObjectName("TSelecionaBVForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QS(modelo.Caption()));

    lblMsg = new QLabel(this);
    lblMsg->setObjectName("lblMsg");
    lvBVHeaders = new QTreeWidget(this);
    lvBVHeaders->setObjectName("lvBVHeaders");
    lblMsg->setBuddy(lvBVHeaders);
    QFont arial("Arial");
    arial.setPointSize(lvBVHeaders->font().pointSize());
    lvBVHeaders->setFont(arial);
    ConfiguraLista(lvBVHeaders, TModeloListaDeVolumes::Colunas(), modelo.DesenharLinhas());
    lvBVHeaders->setSelectionMode(QAbstractItemView::SingleSelection);
    rbTodos = new QRadioButton(this);
    rbTodos->setObjectName("rbTodos");
    rbSelecionar = new QRadioButton(this);
    rbSelecionar->setObjectName("rbSelecionar");
    btnRestaurar = new QPushButton(this);
    btnRestaurar->setObjectName("btnRestaurar");
    btnFechar = new QPushButton(this);
    btnFechar->setObjectName("btnFechar");
    btnAjuda = new QPushButton(this);
    btnAjuda->setObjectName("btnAjuda");

    DefineCaptionEHint(lblMsg, TModeloListaDeVolumes::TextoMensagem());
    DefineCaptionEHint(rbTodos, W("Restaurar &todos os arquivos do volume selecionado"));
    DefineCaptionEHint(rbSelecionar, u"Selecionar &arquivos a restaurar");
    DefineCaptionEHint(btnRestaurar, u"Restaurar");
    DefineCaptionEHint(btnFechar, u"Fechar");
    DefineCaptionEHint(btnAjuda, u"Ajuda");
    btnRestaurar->setDefault(true);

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
    connect(lvBVHeaders, &QTreeWidget::itemSelectionChanged, this, [this] {
        QModelIndexList sel = lvBVHeaders->selectionModel()->selectedRows();
        pModelo.Seleciona(sel.isEmpty()
                              ? std::nullopt
                              : std::optional<size_t>(static_cast<size_t>(sel.first().row())));
        btnRestaurar->setEnabled(pModelo.RestaurarHabilitado());
    });
    connect(lvBVHeaders->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        pModelo.ClicaColuna(coluna);
        PreencheLista();
    });

    resize(592, 293);
    setMinimumSize(592, 135);
    PreencheLista();
    AplicaOpcoes();
}

void TSelecionaBVForm::PreencheLista() {
    QSignalBlocker bloqueio(lvBVHeaders);
    lvBVHeaders->clear();
    const auto colunas = TModeloListaDeVolumes::Colunas();
    for (const TLinhaVolume& l : pModelo.Linhas()) {
        AcrescentaLinha(lvBVHeaders, colunas, {l.nome, l.criacao, l.arquivos, l.totalKB});
    }
    if (auto linha = pModelo.LinhaSelecionada()) {
        lvBVHeaders->setCurrentItem(lvBVHeaders->topLevelItem(static_cast<int>(*linha)));
    }
    AlargaColunasEstreitas(lvBVHeaders);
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

void TSelecionaBVForm::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    const int w = width(), h = height();
    lblMsg->setGeometry(8, 6, w - 16, 16);
    lvBVHeaders->setGeometry(8, 24, w - 16, h - 88);
    rbTodos->setGeometry(8, h - 60, w - 16, 20);
    rbSelecionar->setGeometry(8, h - 38, w - 270, 20);
    btnRestaurar->setGeometry(w - 250, h - 36, 75, 25);
    btnFechar->setGeometry(w - 168, h - 36, 75, 25);
    btnAjuda->setGeometry(w - 86, h - 36, 75, 25);
}
