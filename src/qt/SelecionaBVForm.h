// TSelecionaBVForm: escolha do volume de backup de uma fita (modelo
// dialogs/ModeloListaDeVolumes.h).
#pragma once

#include <QDialog>
#include <functional>

#include "dialogs/ModeloListaDeVolumes.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TSelecionaBVForm : public QDialog {
    Q_OBJECT
  public:
    TSelecionaBVForm(QWidget* aOwner, TModeloListaDeVolumes& modelo);

    std::function<void(const WideString& contexto)> ajuda;

    QLabel* lblMsg;
    QTreeWidget* lvBVHeaders;
    QRadioButton* rbTodos;
    QRadioButton* rbSelecionar;
    QPushButton* btnRestaurar;
    QPushButton* btnFechar;
    QPushButton* btnAjuda;

  protected:
    void resizeEvent(QResizeEvent* evento) override;

  private:
    void PreencheLista();
    void AplicaOpcoes();
    TModeloListaDeVolumes& pModelo;
};
