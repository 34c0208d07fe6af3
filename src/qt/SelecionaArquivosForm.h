// TSelecionaArquivosForm: a lista plana de arquivos (modelo
// dialogs/ModeloListaDeArquivos.h), usada quando o backup tem nomes repetidos.
#pragma once

#include <QDialog>
#include <functional>

#include "dialogs/ModeloListaDeArquivos.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TSelecionaArquivosForm : public QDialog {
    Q_OBJECT
  public:
    TSelecionaArquivosForm(QWidget* aOwner, TModeloListaDeArquivos& modelo);

    std::function<void(const WideString& contexto)> ajuda;

    QLabel* lblMsg;
    QCheckBox* cbTodos;
    QTreeWidget* lvArquivos;
    QLabel* lblEstatisticas;
    QFrame* pnlLocalizar;
    QLabel* lblNomeArq;
    QLineEdit* edLocalizar;
    QPushButton* btnLocalizar;
    QPushButton* btnRestaurar;
    QPushButton* btnCancel;
    QPushButton* btnAjuda;

  protected:
    void resizeEvent(QResizeEvent* evento) override;

  private:
    void AtualizaEstatisticas();
    void btnLocalizarClick();
    void lvArquivosSelectItem();
    TModeloListaDeArquivos& pModelo;
};
