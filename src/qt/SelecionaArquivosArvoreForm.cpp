#include "qt/SelecionaArquivosArvoreForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "interacao/Interacao.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/ListasQt.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

namespace {

constexpr int kPapelNo = Qt::UserRole + 1;

Qt::CheckState EstadoQt(TEstadoMarca m) {
    switch (m) {
        case TEstadoMarca::Marcado:
            return Qt::Checked;
        case TEstadoMarca::Parcial:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
    }
}

std::optional<WideString> PedeTextoLocalizar(QWidget* dono) {
    bool ok = false;
    QString t = QInputDialog::getText(dono, QS(TModeloArvoreDeArquivos::TituloLocalizar()),
                                      QS(TModeloArvoreDeArquivos::PromptLocalizar()),
                                      QLineEdit::Normal, QString(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return WS(t);
}

}  // namespace

TSelecionaArquivosArvoreForm::TSelecionaArquivosArvoreForm(QWidget* aOwner,
                                                           TModeloArvoreDeArquivos& modelo)
    : QDialog(aOwner),
      ajuda([](const WideString& c) { AbreHelp(1, c); }),
      pedeTextoLocalizar(&PedeTextoLocalizar),
      pModelo(modelo) {
    setObjectName("TSelecionaArquivosArvoreForm");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QS(TModeloArvoreDeArquivos::Caption()));

    pIcones = {icones::Pasta(false), icones::Pasta(true)};
    pListIcon = std::make_unique<TListaDeIcones>(2, [this](const WideString& exemplo) {
        WideString ext = TListaDeIcones::Extensao(exemplo);
        pIcones.push_back(icones::Arquivo(QS(ext.empty() ? ext : ext.substr(1))));
        return static_cast<int>(pIcones.size() - 1);
    });
    pListIcon->Clear();

    auto cria = [](auto* w, const char* nome) {
        w->setObjectName(nome);
        return w;
    };
    lblMsg = cria(new QLabel(this), "lblMsg");
    treeViewPastas = cria(new QTreeWidget(this), "treeViewPastas");
    lvArquivos = cria(new QTreeWidget(this), "lvArquivos");
    cbTodos = cria(new QCheckBox(this), "cbTodos");
    lblEstatisticas = cria(new QLabel(this), "lblEstatisticas");
    btnRestaurar = cria(new QPushButton(this), "btnRestaurar");
    btnCancel = cria(new QPushButton(this), "btnCancel");
    btnLocalizar = cria(new QPushButton(this), "btnLocalizar");
    btnAjuda = cria(new QPushButton(this), "btnAjuda");
    lblMsg->setBuddy(treeViewPastas);

    treeViewPastas->setHeaderHidden(true);
    treeViewPastas->setIndentation(19);
    treeViewPastas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeViewPastas->setSelectionBehavior(QAbstractItemView::SelectRows);

    if (!modelo.Montada()) {
        modelo.SetupGrid(true);
    }
    ConfiguraLista(lvArquivos, modelo.Colunas(), modelo.DesenharLinhas());
    lvArquivos->setSelectionMode(QAbstractItemView::ExtendedSelection);

    DefineCaptionEHint(lblMsg, TModeloArvoreDeArquivos::TextoMensagem());
    DefineCaptionEHint(cbTodos, TModeloArvoreDeArquivos::TextoTodos());
    DefineCaptionEHint(btnRestaurar, u"&Restaurar");
    DefineCaptionEHint(btnCancel, u"Cancelar");
    DefineCaptionEHint(btnLocalizar, u"&Localizar");
    DefineCaptionEHint(btnAjuda, u"Ajuda");
    cbTodos->setChecked(modelo.Todos());
    cbTodos->setEnabled(modelo.CaixasDeMarcacao());
    btnRestaurar->setDefault(true);

    CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda,
             [this] { ajuda(TModeloArvoreDeArquivos::ContextoDeAjuda()); });
    CriaAcao(this, "acLocalizar", Qt::Key_F3, btnLocalizar, [this] { acLocalizarExecute(); });
    connect(btnRestaurar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbTodos, &QCheckBox::toggled, this, [this](bool m) {
        pModelo.MarcaTodos(m);
        AtualizaEstatisticas();
    });
    connect(treeViewPastas, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        size_t no = item->data(0, kPapelNo).toULongLong();
        if (no != pModelo.Raiz()) {
            pModelo.ExpandeNo(no);
        }
        CriaFilhos(item);
    });
    connect(treeViewPastas, &QTreeWidget::currentItemChanged, this,
            &TSelecionaArquivosArvoreForm::treeViewPastasChange);
    connect(lvArquivos, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int coluna) {
        if (atualizandoListView || coluna != 0) {
            return;
        }
        int linha = lvArquivos->indexOfTopLevelItem(item);
        if (linha < 0) {
            return;
        }
        const bool marcado = item->checkState(0) == Qt::Checked;
        const TEstadoMarca antes = pModelo.Linhas()[static_cast<size_t>(linha)].marca;
        if (EstadoQt(antes) == item->checkState(0)) {
            return;  // nada mudou
        }
        pModelo.MarcaLinha(static_cast<size_t>(linha), marcado);
        AtualizaMarcas();
    });
    connect(lvArquivos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        int linha = lvArquivos->indexOfTopLevelItem(item);
        if (linha < 0) {
            return;
        }
        if (auto no = pModelo.DuploClique(static_cast<size_t>(linha))) {
            treeViewPastas->setCurrentItem(ItemDoNo(*no));
        }
    });
    connect(lvArquivos->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        pModelo.ClicaColuna(coluna);
        PreencheLista();
    });

    // A raiz e o seu primeiro nível.
    auto* raiz = new QTreeWidgetItem(treeViewPastas);
    const TNoArvore& r = modelo.No(modelo.Raiz());
    raiz->setText(0, QS(r.caption));
    raiz->setData(0, kPapelNo, static_cast<qulonglong>(modelo.Raiz()));
    raiz->setIcon(0, pIcones[0]);
    raiz->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    pItens[modelo.Raiz()] = raiz;
    CriaFilhos(raiz);
    raiz->setExpanded(true);
    treeViewPastas->setCurrentItem(raiz);  // a lista começa no primeiro nível

    resize(698, 397);
    setMinimumSize(698, 150);
    PreencheLista();
    AtualizaEstatisticas();
}

TSelecionaArquivosArvoreForm::~TSelecionaArquivosArvoreForm() = default;

void TSelecionaArquivosArvoreForm::CriaFilhos(QTreeWidgetItem* item) {
    size_t no = item->data(0, kPapelNo).toULongLong();
    if (item->childCount() > 0) {
        return;
    }
    for (size_t d : pModelo.No(no).diretorios) {
        auto* filho = new QTreeWidgetItem(item);
        filho->setText(0, QS(pModelo.No(d).caption));
        filho->setData(0, kPapelNo, static_cast<qulonglong>(d));
        filho->setIcon(0, pIcones[0]);
        filho->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        pItens[d] = filho;
    }
}

QTreeWidgetItem* TSelecionaArquivosArvoreForm::ItemDoNo(size_t no) {
    auto it = pItens.find(no);
    if (it != pItens.end()) {
        return it->second;
    }
    const auto pai = pModelo.No(no).pai;
    if (!pai) {
        return nullptr;
    }
    QTreeWidgetItem* itemPai = ItemDoNo(*pai);
    if (!itemPai) {
        return nullptr;
    }
    itemPai->setExpanded(true);  // monta e cria os filhos
    CriaFilhos(itemPai);
    it = pItens.find(no);
    return it == pItens.end() ? nullptr : it->second;
}

void TSelecionaArquivosArvoreForm::treeViewPastasChange() {
    QTreeWidgetItem* atual = treeViewPastas->currentItem();
    for (auto& [no, item] : pItens) {
        item->setIcon(0, pIcones[item == atual ? 1 : 0]);
    }
    if (!atual) {
        pModelo.MostraPasta(std::nullopt);
    } else {
        pModelo.MostraPasta(static_cast<size_t>(atual->data(0, kPapelNo).toULongLong()));
        if (pModelo.No(atual->data(0, kPapelNo).toULongLong()).pesquisado) {
            CriaFilhos(atual);
        }
    }
    PreencheLista();
}

QPixmap TSelecionaArquivosArvoreForm::IconeDoArquivo(const WideString& nome) {
    int i = pListIcon->ImageIndex(nome);
    return i >= 0 && i < static_cast<int>(pIcones.size()) ? pIcones[static_cast<size_t>(i)]
                                                          : QPixmap();
}

void TSelecionaArquivosArvoreForm::PreencheLista() {
    atualizandoListView = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvArquivos->setUpdatesEnabled(false);
    lvArquivos->clear();
    const auto& colunas = pModelo.Colunas();
    for (const TLinhaArvore& l : pModelo.Linhas()) {
        QTreeWidgetItem* item = AcrescentaLinha(
            lvArquivos, colunas, {l.nome, l.modificado, l.tamanho, l.taxa, l.comprimido});
        item->setIcon(0, l.icone == TIconeItem::Pasta ? pIcones[0] : IconeDoArquivo(l.nome));
        if (pModelo.CaixasDeMarcacao()) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, EstadoQt(l.marca));
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
    }
    AlargaColunasEstreitas(lvArquivos);
    for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
        TMarcaDeOrdem m = pModelo.MarcaDaColuna(c);
        if (m != TMarcaDeOrdem::Nenhuma) {
            MostraOrdem(lvArquivos, c, m == TMarcaDeOrdem::Ascendente, true);
        }
    }
    lvArquivos->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
    atualizandoListView = false;
}

void TSelecionaArquivosArvoreForm::AtualizaMarcas() {
    atualizandoListView = true;
    const auto& linhas = pModelo.Linhas();
    for (int i = 0; i < lvArquivos->topLevelItemCount() && i < static_cast<int>(linhas.size());
         ++i) {
        lvArquivos->topLevelItem(i)->setCheckState(0,
                                                   EstadoQt(linhas[static_cast<size_t>(i)].marca));
    }
    atualizandoListView = false;
    {
        QSignalBlocker b(cbTodos);
        cbTodos->setChecked(pModelo.Todos());
    }
    AtualizaEstatisticas();
}

void TSelecionaArquivosArvoreForm::AtualizaEstatisticas() {
    btnRestaurar->setEnabled(pModelo.RestaurarHabilitado());
    lblEstatisticas->setText(QS(pModelo.Estatisticas()));
}

void TSelecionaArquivosArvoreForm::acLocalizarExecute() {
    std::optional<WideString> texto = pedeTextoLocalizar(this);
    if (!texto) {
        return;
    }
    for (size_t i : pModelo.Localiza(*texto)) {
        const TEntradaDeBackup& e = pModelo.Entrada(i);
        int r = ExibeMensagemQt(TModeloArvoreDeArquivos::PerguntaDeLocalizar(e.NomeCompleto()),
                                kTituloAplicacao, estilo::kAvisoSimNao, this);
        if (r == botao::kNao) {
            break;
        }
    }
}

void TSelecionaArquivosArvoreForm::resizeEvent(QResizeEvent* evento) {
    QDialog::resizeEvent(evento);
    const int w = width(), h = height();
    const int larguraArvore = std::max(150, (w - 24) * 3 / 10);
    lblMsg->setGeometry(8, 6, 300, 16);
    const int larguraTodos = cbTodos->sizeHint().width();
    cbTodos->setGeometry(w - larguraTodos - 10, 4, larguraTodos, 20);
    treeViewPastas->setGeometry(8, 26, larguraArvore, h - 72);
    lvArquivos->setGeometry(16 + larguraArvore, 26, w - 24 - larguraArvore, h - 72);
    lblEstatisticas->setGeometry(8, h - 38, w - 420, 18);
    btnRestaurar->setGeometry(w - 332, h - 38, 75, 25);
    btnCancel->setGeometry(w - 250, h - 38, 75, 25);
    btnLocalizar->setGeometry(w - 168, h - 38, 75, 25);
    btnAjuda->setGeometry(w - 86, h - 38, 75, 25);
}
