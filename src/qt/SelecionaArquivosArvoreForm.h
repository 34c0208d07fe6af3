// TSelecionaArquivosArvoreForm: árvore de pastas montada um nível por vez e a
// lista marcável da pasta mostrada (modelo dialogs/ModeloArvoreDeArquivos.h).
// Árvore e lista são carregadas em lotes: uma pasta enorme não trava a janela.
#pragma once

#include <QAbstractItemModel>
#include <QDialog>
#include <QIcon>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "dialogs/ModeloArvoreDeArquivos.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeView;
class TLinhasQt;

// As pastas da árvore vistas pelo Qt: a raiz, e os filhos de cada pasta montados
// pelo modelo quando ela é aberta e mostrados em lotes.
class TPastasQt : public QAbstractItemModel {
    Q_OBJECT
  public:
    static constexpr int kLote = 500;

    explicit TPastasQt(TModeloArvoreDeArquivos& modelo, QObject* pai);

    QModelIndex IndiceDoNo(size_t no);  // mostra os ramos até ele
    size_t NoDoIndice(const QModelIndex& indice) const;
    // A pasta mostrada mudou: as figuras de pasta aberta e fechada trocam.
    void PastaMostradaMudou(std::optional<size_t> antes, std::optional<size_t> agora);

    QModelIndex index(int linha, int coluna, const QModelIndex& pai = {}) const override;
    QModelIndex parent(const QModelIndex& filho) const override;
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    bool hasChildren(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

  private:
    int Expostos(size_t no) const;
    TModeloArvoreDeArquivos& pModelo;
    std::unordered_map<size_t, int> pExpostos;  // nó -> filhos já mostrados
    std::unordered_map<size_t, int> pLinha;     // nó -> linha sob o pai
    QIcon pPasta, pPastaAberta;
};

class TSelecionaArquivosArvoreForm : public QDialog {
    Q_OBJECT
  public:
    // Texto digitado na busca (nullopt: cancelado). Trocável pelos testes.
    using TPedeTexto = std::function<std::optional<WideString>(QWidget* dono)>;

    TSelecionaArquivosArvoreForm(QWidget* aOwner, TModeloArvoreDeArquivos& modelo);
    ~TSelecionaArquivosArvoreForm() override;

    std::function<void(const WideString& contexto)> ajuda;
    TPedeTexto pedeTextoLocalizar;

    // O índice da árvore de um nó (abrindo os ramos até ele).
    QModelIndex IndiceDoNo(size_t no) { return pPastas->IndiceDoNo(no); }
    TPastasQt* Pastas() const { return pPastas; }
    TLinhasQt* LinhasDaLista() const { return pLinhas; }

    QLabel* lblMsg;
    QSplitter* divisao;
    QTreeView* treeViewPastas;
    QTreeView* lvArquivos;
    QCheckBox* cbTodos;
    QLabel* lblEstatisticas;
    QDialogButtonBox* botoes;
    QPushButton* btnRestaurar;
    QPushButton* btnCancel;
    QPushButton* btnLocalizar;
    QPushButton* btnAjuda;

  private:
    void treeViewPastasChange();
    void PreencheLista();
    void AtualizaMarcas();
    void AtualizaEstatisticas();
    void acLocalizarExecute();
    QIcon IconeDaLinha(size_t linha);

    TModeloArvoreDeArquivos& pModelo;
    TPastasQt* pPastas;
    TLinhasQt* pLinhas;
    std::vector<QIcon> pIcones;  // 0 pasta, 1 pasta aberta, depois extensões
    std::unique_ptr<TListaDeIcones> pListIcon;
};
