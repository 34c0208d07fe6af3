#include "qt/SelecionaArquivosForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <set>

#include "interacao/Interacao.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/ListasQt.h"
#include "qt/TextoQt.h"

TSelecionaArquivosForm::TSelecionaArquivosForm(QWidget* aOwner, TModeloListaDeArquivos& modelo)
    : QDialog(aOwner), ajuda([](const WideString& c) { AbreHelp(1, c); }), pModelo(modelo) {
    setObjectName("TSelecionaArquivosForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QS(TModeloListaDeArquivos::Caption()));

    auto cria = [](auto* w, const char* nome) {
        w->setObjectName(nome);
        return w;
    };
    lblMsg = cria(new QLabel(this), "lblMsg");
    cbTodos = cria(new QCheckBox(this), "cbTodos");
    lvArquivos = cria(new QTreeWidget(this), "lvArquivos");
    lblEstatisticas = cria(new QLabel(this), "lblEstatisticas");
    pnlLocalizar = cria(new QFrame(this), "pnlLocalizar");
    pnlLocalizar->setFrameShape(QFrame::StyledPanel);
    pnlLocalizar->setFrameShadow(QFrame::Sunken);
    lblNomeArq = cria(new QLabel(pnlLocalizar), "lblNomeArq");
    edLocalizar = cria(new QLineEdit(pnlLocalizar), "edLocalizar");
    btnLocalizar = cria(new QPushButton(pnlLocalizar), "btnLocalizar");
    btnRestaurar = cria(new QPushButton(this), "btnRestaurar");
    btnCancel = cria(new QPushButton(this), "btnCancel");
    btnAjuda = cria(new QPushButton(this), "btnAjuda");
    lblMsg->setBuddy(lvArquivos);
    lblNomeArq->setBuddy(lvArquivos);

    ConfiguraLista(lvArquivos, modelo.Colunas(), modelo.DesenharLinhas());
    lvArquivos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto colunas = modelo.Colunas();
    for (const TLinhaArquivo& l : modelo.Linhas()) {
        AcrescentaLinha(lvArquivos, colunas,
                        {l.nome, l.modificado, l.local, l.tamanho, l.taxa, l.comprimido});
    }

    AlargaColunasEstreitas(lvArquivos);
    DefineCaptionEHint(lblMsg, TModeloListaDeArquivos::TextoMensagem());
    DefineCaptionEHint(cbTodos, TModeloListaDeArquivos::TextoTodos());
    DefineCaptionEHint(lblNomeArq, TModeloListaDeArquivos::TextoNomeArq());
    DefineCaptionEHint(btnLocalizar, u"&Localizar");
    DefineCaptionEHint(btnRestaurar, u"&Restaurar");
    DefineCaptionEHint(btnCancel, u"Cancelar");
    DefineCaptionEHint(btnAjuda, u"Ajuda");
    cbTodos->setChecked(modelo.Todos());
    btnRestaurar->setDefault(true);
    btnLocalizar->setAutoDefault(false);

    CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda,
             [this] { ajuda(TModeloListaDeArquivos::ContextoDeAjuda()); });
    connect(btnRestaurar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbTodos, &QCheckBox::toggled, this, [this](bool m) {
        pModelo.MarcaTodos(m);
        AtualizaEstatisticas();
    });
    connect(lvArquivos, &QTreeWidget::itemSelectionChanged, this,
            &TSelecionaArquivosForm::lvArquivosSelectItem);
    connect(edLocalizar, &QLineEdit::textChanged, this, [this] {
        pModelo.TextoDeBuscaMudou();
        // Enter passa a buscar.
        btnRestaurar->setDefault(pModelo.BotaoPadrao() == TBotaoPadrao::Restaurar);
        btnLocalizar->setDefault(pModelo.BotaoPadrao() == TBotaoPadrao::Localizar);
    });
    connect(edLocalizar, &QLineEdit::returnPressed, this, [this] {
        if (pModelo.BotaoPadrao() == TBotaoPadrao::Localizar) {
            btnLocalizarClick();
        }
    });
    connect(btnLocalizar, &QPushButton::clicked, this, &TSelecionaArquivosForm::btnLocalizarClick);

    resize(592, 324);
    setMinimumSize(592, 172);
    AtualizaEstatisticas();
}

void TSelecionaArquivosForm::lvArquivosSelectItem() {
    std::set<size_t> linhas;
    for (const QModelIndex& i : lvArquivos->selectionModel()->selectedRows()) {
        linhas.insert(static_cast<size_t>(i.row()));
    }
    pModelo.DefineSelecao(linhas);  // escolher à mão desmarca "Restaurar todos"
    {
        QSignalBlocker b(cbTodos);
        cbTodos->setChecked(pModelo.Todos());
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
        QSignalBlocker b(lvArquivos);
        lvArquivos->clearSelection();
        QTreeWidgetItem* item = lvArquivos->topLevelItem(static_cast<int>(*r.linha));
        lvArquivos->setCurrentItem(item);
        item->setSelected(true);
        lvArquivos->scrollToItem(item);
        QSignalBlocker c(cbTodos);
        cbTodos->setChecked(pModelo.Todos());
        AtualizaEstatisticas();
    } else {
        ExibeMensagemQt(r.mensagem, kTituloAplicacao, estilo::kAviso, this);
    }
}

void TSelecionaArquivosForm::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    const int w = width(), h = height();
    lblMsg->setGeometry(8, 6, 300, 16);
    const int larguraTodos = cbTodos->sizeHint().width();
    cbTodos->setGeometry(w - larguraTodos - 10, 4, larguraTodos, 20);
    lvArquivos->setGeometry(8, 26, w - 16, h - 120);
    pnlLocalizar->setGeometry(8, h - 90, w - 16, 34);
    lblNomeArq->setGeometry(6, 8, 110, 18);
    edLocalizar->setGeometry(118, 5, w - 225 - 16, 23);
    btnLocalizar->setGeometry(w - 125 - 8 + 6, 4, 100, 25);
    lblEstatisticas->setGeometry(8, h - 50, w - 270, 18);
    btnRestaurar->setGeometry(w - 250, h - 50, 75, 25);
    btnCancel->setGeometry(w - 168, h - 50, 75, 25);
    btnAjuda->setGeometry(w - 86, h - 50, 75, 25);
}
