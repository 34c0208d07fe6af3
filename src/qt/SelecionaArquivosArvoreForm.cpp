#include "qt/SelecionaArquivosArvoreForm.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "interacao/Interacao.h"
#include "qt/Ajuda.h"
#include "qt/ApoioQt.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/ListasQt.h"
#include "qt/PerguntasForms.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

namespace {

// Área cliente inicial e altura mínima.
constexpr QSize kTamanhoInicial(698, 397);
constexpr int kAlturaMinima = 150;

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
    TPedidoDeTexto pedido;
    pedido.titulo = TModeloArvoreDeArquivos::TituloLocalizar();
    pedido.prompt = TModeloArvoreDeArquivos::PromptLocalizar();
    TInputStrForm janela(dono, pedido);
    if (janela.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return janela.GetStr();
}

}  // namespace

TPastasQt::TPastasQt(TModeloArvoreDeArquivos& modelo, QObject* pai)
    : QAbstractItemModel(pai),
      pModelo(modelo),
      pPasta(icones::Pasta(false)),
      pPastaAberta(icones::Pasta(true)) {}

int TPastasQt::Expostos(size_t no) const {
    auto it = pExpostos.find(no);
    return it == pExpostos.end() ? 0 : it->second;
}

size_t TPastasQt::NoDoIndice(const QModelIndex& indice) const {
    return indice.isValid() ? static_cast<size_t>(indice.internalId()) : pModelo.Raiz();
}

QModelIndex TPastasQt::index(int linha, int coluna, const QModelIndex& pai) const {
    if (coluna != 0 || linha < 0) {
        return {};
    }
    if (!pai.isValid()) {
        return linha == 0 ? createIndex(0, 0, static_cast<quintptr>(pModelo.Raiz()))
                          : QModelIndex();
    }
    const size_t no = NoDoIndice(pai);
    const auto& pastas = pModelo.No(no).diretorios;
    if (linha >= Expostos(no) || static_cast<size_t>(linha) >= pastas.size()) {
        return {};
    }
    return createIndex(linha, 0, static_cast<quintptr>(pastas[static_cast<size_t>(linha)]));
}

QModelIndex TPastasQt::parent(const QModelIndex& filho) const {
    if (!filho.isValid()) {
        return {};
    }
    const auto pai = pModelo.No(NoDoIndice(filho)).pai;
    if (!pai) {
        return {};
    }
    if (*pai == pModelo.Raiz()) {
        return createIndex(0, 0, static_cast<quintptr>(*pai));
    }
    return createIndex(pLinha.at(*pai), 0, static_cast<quintptr>(*pai));
}

int TPastasQt::rowCount(const QModelIndex& pai) const {
    if (!pai.isValid()) {
        return 1;
    }
    return pai.column() == 0 ? Expostos(NoDoIndice(pai)) : 0;
}

int TPastasQt::columnCount(const QModelIndex&) const {
    return 1;
}

bool TPastasQt::hasChildren(const QModelIndex& pai) const {
    // Toda pasta mostra o botão de abrir, antes de se saber o que há nela.
    return !pai.isValid() || pai.column() == 0;
}

QVariant TPastasQt::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid()) {
        return {};
    }
    const size_t no = NoDoIndice(indice);
    if (papel == Qt::DisplayRole) {
        return QS(WideString(pModelo.No(no).caption));
    }
    if (papel == Qt::DecorationRole) {
        return pModelo.PastaMostrada() == no ? pPastaAberta : pPasta;
    }
    return {};
}

bool TPastasQt::canFetchMore(const QModelIndex& pai) const {
    if (!pai.isValid()) {
        return false;
    }
    const TNoArvore& n = pModelo.No(NoDoIndice(pai));
    return !n.pesquisado || static_cast<size_t>(Expostos(NoDoIndice(pai))) < n.diretorios.size();
}

void TPastasQt::fetchMore(const QModelIndex& pai) {
    if (!canFetchMore(pai)) {
        return;
    }
    const size_t no = NoDoIndice(pai);
    pModelo.ExpandeNo(no);  // monta os filhos na primeira vez
    const auto& pastas = pModelo.No(no).diretorios;
    const int antes = Expostos(no);
    const int depois = static_cast<int>(std::min<size_t>(pastas.size(), antes + kLote));
    if (depois <= antes) {
        return;
    }
    beginInsertRows(pai, antes, depois - 1);
    for (int i = antes; i < depois; ++i) {
        pLinha[pastas[static_cast<size_t>(i)]] = i;
    }
    pExpostos[no] = depois;
    endInsertRows();
}

QModelIndex TPastasQt::IndiceDoNo(size_t no) {
    std::vector<size_t> caminho{no};
    while (auto pai = pModelo.No(caminho.back()).pai) {
        caminho.push_back(*pai);
    }
    QModelIndex indice = index(0, 0);  // a raiz
    for (size_t k = caminho.size() - 1; k > 0; --k) {
        const size_t filho = caminho[k - 1];
        const auto& pastas = pModelo.No(caminho[k]).diretorios;
        const auto it = std::find(pastas.begin(), pastas.end(), filho);
        if (it == pastas.end()) {
            return {};
        }
        const int linha = static_cast<int>(it - pastas.begin());
        while (Expostos(caminho[k]) <= linha && canFetchMore(indice)) {
            fetchMore(indice);
        }
        indice = index(linha, 0, indice);
    }
    return indice;
}

void TPastasQt::PastaMostradaMudou(std::optional<size_t> antes, std::optional<size_t> agora) {
    for (auto no : {antes, agora}) {
        if (!no) {
            continue;
        }
        QModelIndex i;
        if (*no == pModelo.Raiz()) {
            i = index(0, 0);
        } else if (auto it = pLinha.find(*no); it != pLinha.end()) {
            i = createIndex(it->second, 0, static_cast<quintptr>(*no));
        }
        if (i.isValid()) {
            emit dataChanged(i, i, {Qt::DecorationRole});
        }
    }
}

TSelecionaArquivosArvoreForm::TSelecionaArquivosArvoreForm(QWidget* aOwner,
                                                           TModeloArvoreDeArquivos& modelo)
    : QDialog(aOwner),
      ajuda([this](const WideString& c) { AbreAjudaNaJanela(this, c); }),
      pedeTextoLocalizar(&PedeTextoLocalizar),
      pModelo(modelo) {
    PreparaJanelaDeSelecao(this, "TSelecionaArquivosArvoreForm",
                           TModeloArvoreDeArquivos::Caption());

    pIcones = {icones::Pasta(false), icones::Pasta(true)};
    pListIcon = std::make_unique<TListaDeIcones>(2, [this](const WideString& exemplo) {
        WideString ext = TListaDeIcones::Extensao(exemplo);
        pIcones.push_back(icones::Arquivo(QS(ext.empty() ? ext : ext.substr(1))));
        return static_cast<int>(pIcones.size() - 1);
    });
    pListIcon->Clear();

    if (!modelo.Montada()) {
        modelo.SetupGrid(true);
    }

    lblMsg = Cria<QLabel>(this, "lblMsg");
    cbTodos = Cria<QCheckBox>(this, "cbTodos");
    divisao = Cria<QSplitter>(this, "divisao");
    treeViewPastas = Cria<QTreeView>(divisao, "treeViewPastas");
    lvArquivos = Cria<QTreeView>(divisao, "lvArquivos");
    lblEstatisticas = Cria<QLabel>(this, "lblEstatisticas");
    botoes = Cria<QDialogButtonBox>(this, "botoes");
    btnRestaurar =
        BotaoNaCaixa(botoes, "btnRestaurar", u"&Restaurar", QDialogButtonBox::AcceptRole);
    btnCancel = BotaoNaCaixa(botoes, "btnCancel", u"Cancelar", QDialogButtonBox::RejectRole);
    btnLocalizar =
        BotaoNaCaixa(botoes, "btnLocalizar", u"&Localizar", QDialogButtonBox::ActionRole);
    btnAjuda = BotaoNaCaixa(botoes, "btnAjuda", u"Ajuda", QDialogButtonBox::HelpRole);
    lblMsg->setBuddy(treeViewPastas);

    pPastas = new TPastasQt(modelo, this);
    treeViewPastas->setModel(pPastas);
    treeViewPastas->setHeaderHidden(true);
    treeViewPastas->setIndentation(19);
    treeViewPastas->setUniformRowHeights(true);
    treeViewPastas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeViewPastas->setSelectionBehavior(QAbstractItemView::SelectRows);

    ConfiguraLista(lvArquivos, modelo.DesenharLinhas());
    lvArquivos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TLinhasQt::TFonte fonte;
    fonte.linhas = [this] { return pModelo.Linhas().size(); };
    fonte.texto = [this](size_t l, int c) { return pModelo.Texto(l, c); };
    fonte.icone = [this](size_t l) { return IconeDaLinha(l); };
    if (modelo.CaixasDeMarcacao()) {
        fonte.marca = [this](size_t l) -> std::optional<Qt::CheckState> {
            return EstadoQt(pModelo.Linhas()[l].marca);
        };
        fonte.marcaLinha = [this](size_t l, bool marcado) {
            pModelo.MarcaLinha(l, marcado);
            AtualizaMarcas();
        };
    }
    pLinhas = new TLinhasQt(modelo.Colunas(), fonte, this);
    lvArquivos->setModel(pLinhas);

    DefineCaptionEHint(lblMsg, TModeloArvoreDeArquivos::TextoMensagem());
    DefineCaptionEHint(cbTodos, TModeloArvoreDeArquivos::TextoTodos());
    cbTodos->setChecked(modelo.Todos());
    cbTodos->setEnabled(modelo.CaixasDeMarcacao());
    btnRestaurar->setDefault(true);

    auto* topo = new QHBoxLayout;
    topo->addWidget(lblMsg);
    topo->addStretch(1);
    topo->addWidget(cbTodos);
    divisao->setChildrenCollapsible(false);
    // A árvore fica com a largura que pede; o que sobra vai para a lista.
    divisao->setStretchFactor(0, 0);
    divisao->setStretchFactor(1, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(lblEstatisticas);
    baixo->addStretch(1);
    baixo->addWidget(botoes);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(topo);
    principal->addWidget(divisao, 1);
    principal->addLayout(baixo);
    setTabOrder(cbTodos, treeViewPastas);
    setTabOrder(treeViewPastas, lvArquivos);
    setTabOrder(lvArquivos, botoes);

    CriaAcao(this, "acAjuda", Qt::Key_F1, btnAjuda,
             [this] { ajuda(TModeloArvoreDeArquivos::ContextoDeAjuda()); });
    CriaAcao(this, "acLocalizar", Qt::Key_F3, btnLocalizar, [this] { acLocalizarExecute(); });
    connect(btnRestaurar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbTodos, &QCheckBox::toggled, this, [this](bool m) {
        pModelo.MarcaTodos(m);
        AtualizaEstatisticas();
    });
    connect(treeViewPastas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelecionaArquivosArvoreForm::treeViewPastasChange);
    connect(lvArquivos, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!i.isValid()) {
            return;
        }
        if (auto no = pModelo.DuploClique(static_cast<size_t>(i.row()))) {
            const QModelIndex indice = pPastas->IndiceDoNo(*no);
            treeViewPastas->setCurrentIndex(indice);
            treeViewPastas->scrollTo(indice);
        }
    });
    connect(lvArquivos->header(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        pModelo.ClicaColuna(coluna);
        PreencheLista();
    });

    // A raiz aberta e escolhida: a lista começa no primeiro nível.
    const QModelIndex raiz = pPastas->index(0, 0);
    treeViewPastas->expand(raiz);
    if (pPastas->canFetchMore(raiz)) {
        pPastas->fetchMore(raiz);
    }
    treeViewPastas->setCurrentIndex(raiz);

    AjustaColunas(lvArquivos, pLinhas->Colunas(),
                  {QString(), QStringLiteral("00/00/0000 00:00"), QStringLiteral("0000000000"),
                   QStringLiteral("100%"), QStringLiteral("0000000000")});
    lvArquivos->setMinimumWidth(LarguraParaAsColunas(lvArquivos));
    // Os dois primeiros níveis (unidade e pasta) à vista sem rolar.
    treeViewPastas->setMinimumWidth(treeViewPastas->fontMetrics().averageCharWidth() * 22 +
                                    2 * treeViewPastas->indentation() + 16);
    TamanhoInicial(this, kTamanhoInicial, QSize(kTamanhoInicial.width(), kAlturaMinima));
    AtualizaEstatisticas();
}

TSelecionaArquivosArvoreForm::~TSelecionaArquivosArvoreForm() = default;

void TSelecionaArquivosArvoreForm::treeViewPastasChange() {
    const QModelIndex atual = treeViewPastas->currentIndex();
    const std::optional<size_t> antes = pModelo.PastaMostrada();
    pModelo.MostraPasta(atual.isValid() ? std::optional<size_t>(pPastas->NoDoIndice(atual))
                                        : std::nullopt);
    pPastas->PastaMostradaMudou(antes, pModelo.PastaMostrada());
    PreencheLista();
}

QIcon TSelecionaArquivosArvoreForm::IconeDaLinha(size_t linha) {
    const TLinhaArvore& l = pModelo.Linhas()[linha];
    if (l.icone == TIconeItem::Pasta) {
        return pIcones[0];
    }
    const int i = pListIcon->ImageIndex(WideString(l.nome));
    return i >= 0 && i < static_cast<int>(pIcones.size()) ? pIcones[static_cast<size_t>(i)]
                                                          : QIcon();
}

void TSelecionaArquivosArvoreForm::PreencheLista() {
    pLinhas->Recarrega();
    bool marcada = false;
    for (int c = 0; c < pLinhas->columnCount(); ++c) {
        const TMarcaDeOrdem m = pModelo.MarcaDaColuna(c);
        if (m != TMarcaDeOrdem::Nenhuma) {
            MostraOrdem(lvArquivos, c, m == TMarcaDeOrdem::Ascendente, true);
            marcada = true;
        }
    }
    if (!marcada) {
        MostraOrdem(lvArquivos, 0, true, false);
    }
}

void TSelecionaArquivosArvoreForm::AtualizaMarcas() {
    pLinhas->AtualizaMarcas();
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
