// TSelecionaArquivosForm: a lista plana de arquivos (modelo
// dialogs/ModeloListaDeArquivos.h), usada quando o backup tem nomes repetidos.
#pragma once

#include <QDialog>
#include <functional>

#include "dialogs/ModeloListaDeArquivos.h"

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class TLinhasQt;

class TSelecionaArquivosForm : public QDialog {
    Q_OBJECT
  public:
    TSelecionaArquivosForm(QWidget* aOwner, TModeloListaDeArquivos& modelo);

    std::function<void(const WideString& contexto)> ajuda;

    QLabel* lblMsg;
    QCheckBox* cbTodos;
    QTreeView* lvArquivos;
    QLabel* lblEstatisticas;
    QFrame* pnlLocalizar;
    QLabel* lblNomeArq;
    QLineEdit* edLocalizar;
    QPushButton* btnLocalizar;
    QDialogButtonBox* botoes;
    QPushButton* btnRestaurar;
    QPushButton* btnCancel;
    QPushButton* btnAjuda;

  private:
    void AtualizaEstatisticas();
    void btnLocalizarClick();
    void lvArquivosSelectItem();
    TModeloListaDeArquivos& pModelo;
    TLinhasQt* pLinhas;
};
