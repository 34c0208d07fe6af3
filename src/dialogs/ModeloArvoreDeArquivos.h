// Árvore de arquivos (TSelecionaArquivosArvoreForm): pastas montadas um nível por
// vez, lista marcável da pasta mostrada (com estado parcial nas pastas), ordenação,
// estatísticas, busca e o resultado para fita e para ZIP.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/ChavesDoNivel.h"
#include "dialogs/EntradaDeBackup.h"
#include "dialogs/OrdemDeColuna.h"

// Um objeto da árvore (TDirectoryTree2): pasta ou arquivo.
// A legenda é um pedaço do nome da entrada guardado no modelo (a da raiz, do
// título): nenhum nó copia o seu texto.
struct TNoArvore {
    WideStringView caption;
    size_t inicioDoNome = 0;  // onde a legenda começa no nome da entrada
    bool arquivo = false;
    bool pesquisado = false;        // os filhos desta pasta já foram montados
    bool selecionado = false;       // marcado pelo usuário
    std::optional<size_t> entrada;  // a entrada pela qual foi achado (nenhuma na raiz)
    std::optional<size_t> pai;
    std::vector<size_t> diretorios, arquivos;
    size_t marcadosAbaixo = 0;  // descendentes marcados (para o estado parcial)
};

enum class TEstadoMarca { Desmarcado, Marcado, Parcial };
enum class TIconeItem { Pasta, Arquivo };  // a figura do arquivo vem de TListaDeIcones

// Uma linha da lista; os textos das outras colunas saem de Texto(linha, coluna),
// só para as linhas que a tela mostra. O nome é a legenda do nó, sem cópia (uma
// pasta de 100.000 arquivos não faz 100.000 cópias a cada vez que é mostrada).
struct TLinhaArvore {
    size_t no = 0;
    TIconeItem icone = TIconeItem::Arquivo;
    WideStringView nome;
    TEstadoMarca marca = TEstadoMarca::Desmarcado;
};

class TModeloArvoreDeArquivos {
  public:
    // Progresso da montagem do primeiro nível: false quando o usuário cancelou.
    using TProgressoMontagem = std::function<bool(int64_t parcial, int64_t total)>;

    TModeloArvoreDeArquivos(TListaDeEntradas entradas, TOrigemDasEntradas origem,
                            bool desenharLinhas, const WideString& titulo, int64_t filesCount,
                            int64_t filesSize, bool permitirRestaurar);
    // As linhas apontam para as legendas dos nós: mover mantém os nós no lugar,
    // copiar não.
    TModeloArvoreDeArquivos(TModeloArvoreDeArquivos&&) = default;
    TModeloArvoreDeArquivos& operator=(TModeloArvoreDeArquivos&&) = default;
    TModeloArvoreDeArquivos(const TModeloArvoreDeArquivos&) = delete;
    TModeloArvoreDeArquivos& operator=(const TModeloArvoreDeArquivos&) = delete;

    static WideString Caption() { return u"Selecionar arquivos"; }
    static WideString TextoMensagem() { return u"&Selecione os arquivos a restaurar:"; }
    static WideString TextoTodos() { return u"Restaurar &todos"; }
    static WideString TextoMontagem() { return W("Montando árvore do arquivo:"); }
    static WideString TituloLocalizar() { return u"Localizar"; }
    static WideString PromptLocalizar() { return u"Nome do arquivo/pasta:"; }
    static WideString ContextoDeAjuda() { return u"SAC_RESTAURANDO_SELECAO_ARQUIVOS"; }
    const WideString& Titulo() const { return pTitulo; }
    bool DesenharLinhas() const { return pDesenharLinhas; }
    bool CaixasDeMarcacao() const { return pPermitirRestaurar; }

    // Monta o primeiro nível e ordena por "Nome". Só a primeira chamada faz algo.
    // Cancelamento no progresso: EUserCancel.
    void SetupGrid(bool acrescentarColunasZip, const TProgressoMontagem& progresso = {});
    bool Montada() const { return !pPreenchendoGrid; }
    const std::vector<TColuna>& Colunas() const { return pColunas; }

    size_t Raiz() const { return 0; }
    const TNoArvore& No(size_t no) const { return pNos.at(no); }
    size_t NumeroDeNos() const { return pNos.size(); }
    // Ao expandir um nó (não a raiz): monta os filhos se ainda não foram.
    void ExpandeNo(size_t no);
    // Legendas do primeiro nível até o nó, juntadas por "\"; "" na raiz.
    WideString CaminhoDoNo(size_t no) const;

    // Nó selecionado na árvore (nenhum: lista vazia); monta os filhos se preciso.
    void MostraPasta(std::optional<size_t> no);
    std::optional<size_t> PastaMostrada() const { return pPastaMostrada; }
    const std::vector<TLinhaArvore>& Linhas() const { return pLinhas; }
    // O texto de uma célula: "Nome", "Modificado" ("dd/mm/yyyy hh:mm" ou "<data
    // inválida>"), "Tamanho", "Taxa" e "Comprimido" (ZIP); numa pasta, só o nome.
    WideString Texto(size_t linha, int coluna) const;
    // Duplo clique: numa linha de pasta, mostra essa pasta e devolve o seu nó.
    std::optional<size_t> DuploClique(size_t linha);

    void ClicaColuna(int coluna);
    TMarcaDeOrdem MarcaDaColuna(int coluna) const { return pOrdem.Marca(coluna); }

    // Marca ou desmarca uma linha. Marcar uma pasta vale para tudo abaixo dela;
    // desmarcar um item de uma pasta marcada deixa marcados os seus irmãos.
    void MarcaLinha(size_t linha, bool marcado);
    bool Todos() const { return pTodos; }
    void MarcaTodos(bool marcado);
    // Marca exatamente os nós dados (nenhum abaixo de outro), com uma só recontagem:
    // a escolha feita fora da tela (a linha de comando).
    void DefineSelecao(const std::vector<size_t>& nos);

    // Arquivos escolhidos: com "Restaurar todos", o número de entradas (pastas
    // incluídas); senão, os arquivos que o resultado traria.
    int64_t ContagemSelecionados() const;
    bool RestaurarHabilitado() const;
    WideString Estatisticas() const;  // "Arquivos selecionados: n/total"

    // Entradas (na ordem da lista) cujo nome contém o texto; texto vazio: nenhuma.
    std::vector<size_t> Localiza(const WideString& texto) const;
    // nome + ". Deseja Continuar?"
    static WideString PerguntaDeLocalizar(const WideString& nome);
    const TEntradaDeBackup& Entrada(size_t i) const { return pEntradas.at(i); }
    size_t NumeroDeEntradas() const { return pEntradas.size(); }

    // Cada arquivo uma vez, na ordem da lista de entradas.
    TSelecaoDeArquivos Resultado() const;

  private:
    // As chaves já inseridas num nível: pedaços dos nomes em maiúsculas.
    using TInseridos = TChavesDoNivel;
    size_t NovoNo(size_t pai, WideStringView caption, size_t inicio, size_t entrada, bool arquivo);
    // A legenda em maiúsculas (para as comparações), sem cópia.
    WideStringView Chave(size_t no) const;
    void MontaFilhos(size_t no);
    void InsereNoNivel(size_t no, size_t entrada, size_t inicio, TInseridos& inseridos,
                       WideStringView& anterior);
    bool MarcadoPorAncestral(size_t no) const;
    void LimpaDescendentes(size_t no);
    void RecontaMarcas();
    TEstadoMarca EstadoDoNo(size_t no) const;
    void PreencheLinhas();
    void OrdenaLinhas();
    std::vector<bool> EntradasEscolhidas() const;

    TListaDeEntradas pEntradas;
    std::vector<WideString> pNomes;            // nome na árvore ("\" e sem barras iniciais)
    std::vector<WideString> pNomesMaiusculos;  // para as comparações
    TOrigemDasEntradas pOrigem;
    bool pDesenharLinhas;
    WideString pTitulo;
    int64_t pFilesCount, pFilesSize;
    bool pPermitirRestaurar;
    bool pPreenchendoGrid = true;
    bool pTodos;
    std::vector<TColuna> pColunas;
    std::vector<TNoArvore> pNos;  // pDirectoryTreeList: ordem de criação
    WideString pChaveDaRaiz;
    std::unique_ptr<const WideString> pLegendaDaRaiz;  // no mesmo lugar quando o modelo é movido
    std::optional<size_t> pPastaMostrada;
    std::vector<TLinhaArvore> pLinhas;
    TOrdemDeColuna pOrdem;
    int64_t pContagem = 0;
};

// Índices das figuras por extensão (TListIcon): a tela busca a figura de cada
// extensão uma vez e a acrescenta à sua lista; as da fonte ficam no começo.
class TListaDeIcones {
  public:
    // Acrescenta a figura de um arquivo com esse nome e devolve o seu índice.
    using TBuscaIcone = std::function<int(const WideString& nomeDeExemplo)>;

    TListaDeIcones(int iconesDaFonte, TBuscaIcone busca);
    int ImageIndex(const WideString& fileName);
    void Clear();

    // Extensão em maiúsculas com o ponto ("" sem extensão).
    static WideString Extensao(const WideString& fileName);
    // "foo" + extensão; sem extensão, "foo." (nome terminado em ponto).
    static WideString NomeDeExemplo(const WideString& extensao);
    // Quantas figuras da lista de origem vêm antes das das extensões.
    int IconesDaFonte() const { return pIconesDaFonte; }

  private:
    int pIconesDaFonte;
    TBuscaIcone pBusca;
    std::map<WideString, int> pLista;
};
