// Peças comuns das telas: criação de controles com nome, a ação de ajuda (F1) e a
// pergunta de cancelamento das janelas de progresso, espera e pesquisa.
#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QAction;

// Um controle filho com nome de objeto (o nome do componente) e geometria.
template <class T>
T* Cria(QWidget* pai, const char* nome, QRect geometria = QRect()) {
    T* w = new T(pai);
    w->setObjectName(nome);
    if (!geometria.isNull()) {
        w->setGeometry(geometria);
    }
    return w;
}

// acAjuda: atalho da tecla (F1 ou F3) na janela e o botão que a dispara.
QAction* CriaAcao(QWidget* janela, const char* nome, int tecla, QAbstractButton* botao,
                  std::function<void()> executa);

// "Confirma o cancelamento da operação?" (Sim/Não, exclamação, no topo); true com
// Sim. Enquanto a pergunta está aberta, outro clique não abre outra.
bool ConfirmaCancelamento(QWidget* janela, bool& perguntando);
