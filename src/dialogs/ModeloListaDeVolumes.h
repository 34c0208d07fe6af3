// Seleção do volume de backup de uma fita (TSelecionaBVForm): linhas, ordenação,
// opções "todos"/"selecionar" e a escolha devolvida ao coordenador.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "dialogs/EntradaDeBackup.h"
#include "dialogs/OrdemDeColuna.h"

// O que a lista mostra de um cabeçalho de volume.
struct TVolumeParaLista {
    WideString titulo;
    bool particionado = false;  // continua de outra fita
    uint16_t numeroFita = 1;
    TDateTime criacao = 0;  // 0: inválida
    uint32_t arquivos = 0;
    int64_t tamanho = 0;  // bytes
};

struct TLinhaVolume {
    WideString nome, criacao, arquivos, totalKB;
    size_t volume = 0;  // posição na lista de cabeçalhos, a partir de 0

    // O texto da coluna (na ordem de Colunas()).
    const WideString& Texto(int coluna) const {
        const WideString* c[] = {&nome, &criacao, &arquivos, &totalKB};
        return *c[std::clamp(coluna, 0, 3)];
    }
};

// Um botão de opção: visível, habilitado, marcado.
struct TEstadoOpcao {
    bool visivel = true;
    bool habilitado = true;
    bool marcado = false;
};

class TModeloListaDeVolumes {
  public:
    TModeloListaDeVolumes(std::vector<TVolumeParaLista> volumes, bool desenharLinhas, bool backupBD,
                          const WideString& labelFita, bool permitirSelecionarArquivos);

    WideString Caption() const;
    static WideString TextoMensagem() { return W("&Selecione o volume de backup a restaurar:"); }
    static std::vector<TColuna> Colunas();
    bool DesenharLinhas() const { return pDesenharLinhas; }
    static WideString ContextoDeAjuda() { return u"SAC_RESTAURANDO_ESCOLHA_VOLUME_BACKUP"; }

    // Linhas na ordem de exibição (a da fita até o primeiro clique numa coluna).
    const std::vector<TLinhaVolume>& Linhas() const { return pLinhas; }
    void ClicaColuna(int coluna);
    const TOrdemDeColuna& Ordem() const { return pOrdem; }

    // Seleção única; nenhuma desabilita "Restaurar".
    void Seleciona(std::optional<size_t> linha);
    // A janela abre com uma linha escolhida: sem seleção, a primeira (se houver),
    // assim Enter ou as setas partem dela.
    void SelecionaAoAbrir();
    std::optional<size_t> LinhaSelecionada() const { return pSelecionada; }
    bool RestaurarHabilitado() const { return pSelecionada.has_value(); }

    const TEstadoOpcao& Todos() const { return pTodos; }
    const TEstadoOpcao& Selecionar() const { return pSelecionar; }
    void MarcaTodos();       // clique em rbTodos
    void MarcaSelecionar();  // clique em rbSelecionar

    // 1-based na lista de cabeçalhos; 0 sem seleção.
    int BVSelecionado() const;
    // Próxima linha selecionada depois de "linha": seleção única, então sempre 0
    // e linha vazia.
    int BVProximoSelecionado(std::optional<size_t>& linha) const;
    bool RestaurarTodos() const { return pTodos.marcado; }

  private:
    std::vector<TVolumeParaLista> pVolumes;
    std::vector<TLinhaVolume> pLinhas;
    bool pDesenharLinhas;
    WideString pLabelFita;
    TOrdemDeColuna pOrdem;
    std::optional<size_t> pSelecionada;
    TEstadoOpcao pTodos, pSelecionar;
};

// Volumes de estado do sistema restauram sem perguntar nas falhas ("Sim para
// todos" já dado).
bool RestauraSemPerguntarNasFalhas(int tipoBackup);
