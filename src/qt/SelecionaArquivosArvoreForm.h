// TSelecionaArquivosArvoreForm: árvore de pastas montada um nível por vez e a
// lista marcável da pasta mostrada (modelo dialogs/ModeloArvoreDeArquivos.h).
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "dialogs/ModeloArvoreDeArquivos.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TSelecionaArquivosArvoreForm : public QDialog {
    Q_OBJECT
  public:
    // Texto digitado na busca (vazio/nullopt: cancelado). Trocável pelos testes.
    using TPedeTexto = std::function<std::optional<WideString>(QWidget* dono)>;

    TSelecionaArquivosArvoreForm(QWidget* aOwner, TModeloArvoreDeArquivos& modelo);
    ~TSelecionaArquivosArvoreForm() override;

    std::function<void(const WideString& contexto)> ajuda;
    TPedeTexto pedeTextoLocalizar;

    // O item da árvore de um nó (criando os itens do caminho até ele).
    QTreeWidgetItem* ItemDoNo(size_t no);

    QLabel* lblMsg;
    QTreeWidget* treeViewPastas;
    QTreeWidget* lvArquivos;
    QCheckBox* cbTodos;
    QLabel* lblEstatisticas;
    QPushButton* btnRestaurar;
    QPushButton* btnCancel;
    QPushButton* btnLocalizar;
    QPushButton* btnAjuda;

  protected:
    void resizeEvent(QResizeEvent* evento) override;

  private:
    void CriaFilhos(QTreeWidgetItem* item);
    void treeViewPastasChange();
    void PreencheLista();
    void AtualizaMarcas();
    void AtualizaEstatisticas();
    void acLocalizarExecute();
    QPixmap IconeDoArquivo(const WideString& nome);

    TModeloArvoreDeArquivos& pModelo;
    std::map<size_t, QTreeWidgetItem*> pItens;  // nó -> item da árvore
    std::vector<QPixmap> pIcones;               // 0 pasta, 1 pasta aberta, depois extensões
    std::unique_ptr<TListaDeIcones> pListIcon;
    bool atualizandoListView = false;
};
