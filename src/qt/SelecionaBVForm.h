// TSelecionaBVForm: escolha do volume de backup de uma fita (modelo
// dialogs/ModeloListaDeVolumes.h).
#pragma once

#include <QDialog>
#include <functional>

#include "dialogs/ModeloListaDeVolumes.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeView;
class TLinhasQt;

class TSelecionaBVForm : public QDialog {
    Q_OBJECT
  public:
    TSelecionaBVForm(QWidget* aOwner, TModeloListaDeVolumes& modelo);

    std::function<void(const WideString& contexto)> ajuda;

    QLabel* lblMsg;
    QTreeView* lvBVHeaders;
    QRadioButton* rbTodos;
    QRadioButton* rbSelecionar;
    QDialogButtonBox* botoes;
    QPushButton* btnRestaurar;
    QPushButton* btnFechar;
    QPushButton* btnAjuda;

  private:
    void PreencheLista();
    void AplicaOpcoes();
    TModeloListaDeVolumes& pModelo;
    TLinhasQt* pLinhas;
};
