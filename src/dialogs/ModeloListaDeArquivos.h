// Lista plana de arquivos (TSelecionaArquivosForm): usada quando o backup tem
// nomes repetidos que o usuário não quis juntar. Linhas, "Restaurar todos",
// estatísticas, busca pelo nome e o resultado.
#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "dialogs/EntradaDeBackup.h"

struct TLinhaArquivo {
    WideString nome, modificado, local, tamanho;
    WideString taxa, comprimido;  // só ZIP
    size_t entrada = 0;           // posição na lista de entradas dada

    // O texto da coluna (na ordem de Colunas()).
    const WideString& Texto(int coluna) const {
        const WideString* c[] = {&nome, &modificado, &local, &tamanho, &taxa, &comprimido};
        return *c[std::clamp(coluna, 0, 5)];
    }
};

enum class TBotaoPadrao { Restaurar, Localizar };

struct TResultadoBusca {
    std::optional<size_t> linha;  // a linha encontrada (e agora selecionada)
    WideString mensagem;          // "Nenhum arquivo encontrado." quando não achou
};

class TModeloListaDeArquivos {
  public:
    TModeloListaDeArquivos(TListaDeEntradas entradas, TOrigemDasEntradas origem,
                           bool desenharLinhas);

    static WideString Caption() { return u"Selecionar arquivos"; }
    static WideString TextoMensagem() { return u"&Selecione os arquivos a restaurar:"; }
    static WideString TextoTodos() { return u"Restaurar &todos"; }
    static WideString TextoNomeArq() { return u"&Nome do arquivo:"; }
    static WideString ContextoDeAjuda() { return u"SAC_RESTAURANDO_SELECAO_ARQUIVOS"; }
    // Quatro colunas; seis num ZIP ("Taxa" e "Comprimido").
    std::vector<TColuna> Colunas() const;
    bool DesenharLinhas() const { return pDesenharLinhas; }

    const std::vector<TLinhaArquivo>& Linhas() const { return pLinhas; }

    bool Todos() const { return pTodos; }
    void MarcaTodos(bool marcado) { pTodos = marcado; }
    // Escolha à mão: desmarca "Restaurar todos".
    void DefineSelecao(const std::set<size_t>& linhas);
    const std::set<size_t>& Selecao() const { return pSelecao; }

    bool RestaurarHabilitado() const { return pTodos || !pSelecao.empty(); }
    WideString Estatisticas() const;  // "Selecionados: n/total"

    // Digitar no campo de busca faz Enter buscar.
    void TextoDeBuscaMudou() { pBotaoPadrao = TBotaoPadrao::Localizar; }
    TBotaoPadrao BotaoPadrao() const { return pBotaoPadrao; }
    // Da linha depois da selecionada (ou da primeira) até a última, sem voltar ao
    // começo; o texto é procurado no nome sem distinguir maiúsculas.
    TResultadoBusca Localiza(const WideString& texto);

    // As linhas selecionadas (ou todas com "Restaurar todos"), na ordem da lista.
    TSelecaoDeArquivos Resultado() const;

  private:
    TListaDeEntradas pEntradas;
    TOrigemDasEntradas pOrigem;
    bool pDesenharLinhas;
    std::vector<TLinhaArquivo> pLinhas;
    bool pTodos = true;
    std::set<size_t> pSelecao;
    TBotaoPadrao pBotaoPadrao = TBotaoPadrao::Restaurar;
};
