#include "qt/ListasQt.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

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

}  // namespace

void ConfiguraLista(QTreeWidget* lista, const std::vector<TColuna>& colunas, bool desenharLinhas) {
    lista->setRootIsDecorated(false);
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
    lista->header()->setSectionsClickable(true);
    lista->header()->setStretchLastSection(false);
    lista->setColumnCount(static_cast<int>(colunas.size()));
    QStringList titulos;
    for (const TColuna& c : colunas) {
        titulos << QS(c.titulo);
    }
    lista->setHeaderLabels(titulos);
    for (size_t i = 0; i < colunas.size(); ++i) {
        lista->setColumnWidth(static_cast<int>(i), colunas[i].largura);
        if (colunas[i].aDireita) {
            lista->headerItem()->setTextAlignment(static_cast<int>(i),
                                                  Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    if (desenharLinhas) {
        lista->setItemDelegate(new TDelegadoComGrade(lista));
    }
}

QTreeWidgetItem* AcrescentaLinha(QTreeWidget* lista, const std::vector<TColuna>& colunas,
                                 const std::vector<WideString>& textos) {
    auto* item = new QTreeWidgetItem(lista);
    for (size_t i = 0; i < textos.size() && i < colunas.size(); ++i) {
        item->setText(static_cast<int>(i), QS(textos[i]));
        if (colunas[i].aDireita) {
            item->setTextAlignment(static_cast<int>(i), Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    return item;
}

void MostraOrdem(QTreeWidget* lista, int coluna, bool crescente, bool ordenada) {
    QHeaderView* h = lista->header();
    h->setSortIndicatorShown(ordenada);
    if (ordenada) {
        h->setSortIndicator(coluna, crescente ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void AlargaColunasEstreitas(QTreeWidget* lista) {
    for (int c = 0; c < lista->columnCount(); ++c) {
        const int definida = lista->columnWidth(c);
        lista->resizeColumnToContents(c);
        if (lista->columnWidth(c) < definida) {
            lista->setColumnWidth(c, definida);
        }
    }
}
