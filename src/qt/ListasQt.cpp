#include "qt/ListasQt.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>

#include "qt/TextoQt.h"

namespace {

// Linhas de grade sob e à direita de cada célula, sem mexer nas cores da seleção.
class TDelegadoComGrade : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        QStyledItemDelegate::paint(p, opcao, indice);
        p->save();
        p->setPen(QColor(208, 208, 208));
        p->drawLine(opcao.rect.bottomLeft(), opcao.rect.bottomRight());
        p->drawLine(opcao.rect.topRight(), opcao.rect.bottomRight());
        p->restore();
    }
};

constexpr Qt::Alignment kADireita = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kAEsquerda = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

TLinhasQt::TLinhasQt(std::vector<TColuna> colunas, TFonte fonte, QObject* pai)
    : QAbstractTableModel(pai), pColunas(std::move(colunas)), pFonte(std::move(fonte)) {
    pCarregadas = static_cast<int>(std::min<size_t>(pFonte.linhas(), kLote));
}

void TLinhasQt::Recarrega() {
    beginResetModel();
    pCarregadas = static_cast<int>(std::min<size_t>(pFonte.linhas(), kLote));
    endResetModel();
}

void TLinhasQt::AtualizaMarcas() {
    if (pCarregadas > 0) {
        emit dataChanged(index(0, 0), index(pCarregadas - 1, 0), {Qt::CheckStateRole});
    }
}

void TLinhasQt::GaranteLinha(size_t linha) {
    while (static_cast<size_t>(pCarregadas) <= linha && canFetchMore({})) {
        fetchMore({});
    }
}

int TLinhasQt::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : pCarregadas;
}

int TLinhasQt::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(pColunas.size());
}

QVariant TLinhasQt::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= pCarregadas) {
        return {};
    }
    const size_t linha = static_cast<size_t>(indice.row());
    const int coluna = indice.column();
    switch (papel) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return QS(pFonte.texto(linha, coluna));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(pColunas[static_cast<size_t>(coluna)].aDireita ? kADireita
                                                                                      : kAEsquerda);
        case Qt::DecorationRole:
            if (coluna == 0 && pFonte.icone) {
                return pFonte.icone(linha);
            }
            return {};
        case Qt::CheckStateRole:
            if (coluna == 0 && pFonte.marca) {
                if (auto m = pFonte.marca(linha)) {
                    return QVariant::fromValue(*m);
                }
            }
            return {};
        default:
            return {};
    }
}

bool TLinhasQt::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    if (papel != Qt::CheckStateRole || indice.column() != 0 || !pFonte.marcaLinha ||
        indice.row() >= pCarregadas) {
        return false;
    }
    pFonte.marcaLinha(static_cast<size_t>(indice.row()),
                      valor.toInt() == static_cast<int>(Qt::Checked));
    return true;
}

Qt::ItemFlags TLinhasQt::flags(const QModelIndex& indice) const {
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (indice.column() == 0 && pFonte.marca && pFonte.marca(static_cast<size_t>(indice.row()))) {
        f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

QVariant TLinhasQt::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= static_cast<int>(pColunas.size())) {
        return {};
    }
    if (papel == Qt::DisplayRole) {
        return QS(pColunas[static_cast<size_t>(secao)].titulo);
    }
    if (papel == Qt::TextAlignmentRole) {
        return QVariant::fromValue(pColunas[static_cast<size_t>(secao)].aDireita ? kADireita
                                                                                 : kAEsquerda);
    }
    return {};
}

bool TLinhasQt::canFetchMore(const QModelIndex& pai) const {
    return !pai.isValid() && static_cast<size_t>(pCarregadas) < pFonte.linhas();
}

void TLinhasQt::fetchMore(const QModelIndex& pai) {
    if (!canFetchMore(pai)) {
        return;
    }
    const int ate = static_cast<int>(std::min<size_t>(pFonte.linhas(), pCarregadas + kLote));
    beginInsertRows({}, pCarregadas, ate - 1);
    pCarregadas = ate;
    endInsertRows();
}

void ConfiguraLista(QTreeView* lista, bool desenharLinhas) {
    lista->setRootIsDecorated(false);
    lista->setItemsExpandable(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setAllColumnsShowFocus(true);
    // A seleção continua visível (e legível) sem o foco.
    QPalette paleta = lista->palette();
    for (auto papel : {QPalette::Highlight, QPalette::HighlightedText}) {
        paleta.setColor(QPalette::Inactive, papel, paleta.color(QPalette::Active, papel));
    }
    lista->setPalette(paleta);
    lista->setSortingEnabled(false);  // quem ordena é o modelo
    QHeaderView* h = lista->header();
    h->setSectionsClickable(true);
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    // A marca sempre mostrada (em nenhuma coluna até ordenar): os títulos já
    // medem com o lugar dela.
    h->setSortIndicatorShown(true);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    if (desenharLinhas) {
        lista->setItemDelegate(new TDelegadoComGrade(lista));
    }
}

void AjustaColunas(QTreeView* lista, const std::vector<TColuna>& colunas,
                   const QStringList& amostras) {
    QHeaderView* h = lista->header();
    // As margens de uma célula: a do conteúdo menos a do texto sozinho.
    const int margens =
        2 * lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 6;
    for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
        const int conteudo = static_cast<const QAbstractItemView*>(lista)->sizeHintForColumn(c);
        const int titulo = h->sectionSizeHint(c);
        const int amostra = c < amostras.size() && !amostras[c].isEmpty()
                                ? lista->fontMetrics().horizontalAdvance(amostras[c]) + margens
                                : 0;
        h->resizeSection(
            c, std::max({colunas[static_cast<size_t>(c)].largura, conteudo, titulo, amostra}));
    }
}

int LarguraParaAsColunas(const QTreeView* lista) {
    int soma = 0;
    for (int c = 0; c < lista->header()->count(); ++c) {
        soma += lista->header()->sectionSize(c);
    }
    const int rolagem = lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lista);
    return soma + rolagem + 2 * lista->frameWidth() + 2;
}

void MostraOrdem(QTreeView* lista, int coluna, bool crescente, bool ordenada) {
    lista->header()->setSortIndicator(ordenada ? coluna : -1,
                                      crescente ? Qt::AscendingOrder : Qt::DescendingOrder);
}

std::vector<size_t> LinhasSelecionadas(const QTreeView* lista) {
    std::vector<size_t> r;
    for (const QModelIndex& i : lista->selectionModel()->selectedRows()) {
        r.push_back(static_cast<size_t>(i.row()));
    }
    std::sort(r.begin(), r.end());
    return r;
}
