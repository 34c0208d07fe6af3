#include "qt/ListasQt.h"

#include <QHeaderView>

#include "qt/TextoQt.h"

void ConfiguraLista(QTreeWidget* lista, const std::vector<TColuna>& colunas, bool desenharLinhas) {
    lista->setRootIsDecorated(false);
    lista->setUniformRowHeights(true);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista->setAllColumnsShowFocus(true);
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
        lista->setStyleSheet(
            "QTreeView::item { border-right: 1px solid #d0d0d0; "
            "border-bottom: 1px solid #d0d0d0; }");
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
