// Listas em modo relatório: um modelo Qt sobre as linhas de um modelo de diálogo
// (carregado em lotes, à medida que a lista rola) e a configuração e as larguras
// das colunas das vistas.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QTreeView>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs/EntradaDeBackup.h"

// As linhas de um modelo de diálogo vistas pelo Qt. Só os textos das linhas
// carregadas são pedidos; as próximas chegam em lotes (canFetchMore/fetchMore).
class TLinhasQt : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kLote = 500;

    struct TFonte {
        std::function<size_t()> linhas;
        std::function<WideString(size_t linha, int coluna)> texto;
        std::function<QIcon(size_t linha)> icone;                          // opcional
        std::function<std::optional<Qt::CheckState>(size_t linha)> marca;  // opcional
        std::function<void(size_t linha, bool marcado)> marcaLinha;        // opcional
    };

    TLinhasQt(std::vector<TColuna> colunas, TFonte fonte, QObject* pai);

    // As linhas do modelo mudaram (outra pasta, outra ordem): volta ao primeiro lote.
    void Recarrega();
    // As marcas mudaram: as linhas carregadas são redesenhadas.
    void AtualizaMarcas();
    // Carrega os lotes até a linha (uma busca que a escolhe).
    void GaranteLinha(size_t linha);
    int LinhasCarregadas() const { return pCarregadas; }
    const std::vector<TColuna>& Colunas() const { return pColunas; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;

  private:
    std::vector<TColuna> pColunas;
    TFonte pFonte;
    int pCarregadas = 0;
};

// A fonte das linhas de um modelo de diálogo (Linhas(), e Texto(coluna) de cada
// linha). O modelo vive mais que a vista.
template <class Modelo>
TLinhasQt::TFonte FonteDasLinhas(const Modelo& modelo) {
    TLinhasQt::TFonte f;
    f.linhas = [&modelo] { return modelo.Linhas().size(); };
    f.texto = [&modelo](size_t linha, int coluna) { return modelo.Linhas()[linha].Texto(coluna); };
    return f;
}

// Sem raiz decorada, linha inteira, alturas iguais, seleção visível sem o foco,
// grade opcional; a marca de ordenação sempre tem lugar no título.
void ConfiguraLista(QTreeView* lista, bool desenharLinhas);
// Cada coluna com ao menos a largura dada e a que o título (com a marca), o
// conteúdo carregado e o texto de amostra da coluna (o mais largo que ela pode
// mostrar, como uma data) pedem.
void AjustaColunas(QTreeView* lista, const std::vector<TColuna>& colunas,
                   const QStringList& amostras = {});
// A largura da vista que mostra todas as colunas sem rolar para o lado.
int LarguraParaAsColunas(const QTreeView* lista);
// A marca de ordenação da coluna (ou nenhuma).
void MostraOrdem(QTreeView* lista, int coluna, bool crescente, bool ordenada);
// As linhas selecionadas, em ordem.
std::vector<size_t> LinhasSelecionadas(const QTreeView* lista);
