// Apoio das listas em modo relatório (QTreeWidget sem raiz decorada).
#pragma once

#include <QTreeWidget>
#include <vector>

#include "dialogs/EntradaDeBackup.h"

// Colunas com título, largura e alinhamento; sem raiz decorada, linha inteira.
void ConfiguraLista(QTreeWidget* lista, const std::vector<TColuna>& colunas, bool desenharLinhas);
// Acrescenta uma linha com os textos; as colunas à direita ficam alinhadas.
QTreeWidgetItem* AcrescentaLinha(QTreeWidget* lista, const std::vector<TColuna>& colunas,
                                 const std::vector<WideString>& textos);
// Mostra a marca de ordenação da coluna (ou nenhuma).
void MostraOrdem(QTreeWidget* lista, int coluna, bool crescente, bool ordenada);
// Colunas cujo conteúdo (com esta fonte) não cabe na largura dada crescem até
// caber; as outras ficam como estão.
void AlargaColunasEstreitas(QTreeWidget* lista);
