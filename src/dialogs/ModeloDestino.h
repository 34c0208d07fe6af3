// Escolha do destino (TRestaurarItemForm e TRestaurarItemComPathCompletoForm):
// pasta ou local original, "Restaurar pastas", "Restaurar ACL", validação ao
// confirmar e o resultado de EscolheDestino.
#pragma once

#include <string>

#include "base/Texto.h"

struct TPedidoDestino {
    WideString destino;
    bool pathCompleto = false;  // o backup gravou caminhos completos: oferece o local original
    bool estadoSistema = false;
    bool esconderRestaurarPastas = false;
    bool esconderRestaurarACL = false;
};

struct TResultadoDestino {
    WideString destino;  // termina em "\"; vazio: cada arquivo volta ao seu local original
    bool restaurarPastas = true;
    bool restaurarACL = false;
};

// Um controle: visível, habilitado, marcado.
struct TEstadoControle {
    bool visivel = true;
    bool habilitado = true;
    bool marcado = false;
};

enum class TFocoDestino { Nenhum, Destino };

struct TValidacaoDestino {
    bool ok = true;
    WideString mensagem;  // mostrada com o título da aplicação, exclamação, no topo
    TFocoDestino foco = TFocoDestino::Nenhum;
};

class TModeloDestino {
  public:
    static constexpr int kAlturaDaCaixaEscondida = 24;
    static constexpr size_t kLimitePastaDoNavegador = 259;  // um caminho do sistema

    explicit TModeloDestino(const TPedidoDestino& pedido);

    bool PathCompleto() const { return pPathCompleto; }
    static WideString Caption() { return u"Restaurar backup"; }
    WideString RotuloDestino() const { return pPathCompleto ? u"Destino:" : u"&Destino:"; }
    static WideString TextoPasta() { return u"P&asta"; }            // rbPasta
    static WideString TextoSelecionarPasta() { return u"&Pasta"; }  // btnSelecionarPasta
    static WideString TextoLocalOriginal() { return u"&Local original"; }
    static WideString TextoRestaurarPastas() { return u"&Restaurar pastas"; }
    static WideString TextoRestaurarACL() { return u"R&estaurar ACL"; }
    WideString ContextoDeAjuda() const;

    // Campo e controles.
    const WideString& TextoDestino() const { return pTextoDestino; }
    void DefineTextoDestino(const WideString& t) { pTextoDestino = t; }
    bool PastaEscolhida() const { return pPasta; }  // rbPasta (sempre, no diálogo simples)
    // Clique nas opções; devolve o foco pedido.
    TFocoDestino EscolhePasta();
    void EscolheLocalOriginal();
    bool DestinoHabilitado() const { return pPasta; }  // edDestino e btnSelecionarPasta
    const TEstadoControle& RestaurarPastas() const { return pRestaurarPastas; }
    const TEstadoControle& RestaurarACL() const { return pRestaurarACL; }
    void MarcaRestaurarPastas(bool m);
    void MarcaRestaurarACL(bool m);
    // Ao mostrar: o foco no destino quando a pasta está escolhida.
    TFocoDestino FocoAoMostrar() const;

    // Navegador de pastas: pasta inicial (sem "*.*" nem "\" finais, cortada ao
    // limite) e o que fazer com a escolha (caminho + "\").
    WideString PastaInicialDoNavegador() const;
    void PastaEscolhidaNoNavegador(const WideString& caminho);

    // O "~" dos caminhos digitados e o exemplo da mensagem de destino inválido
    // (padrão: a pasta pessoal do usuário).
    void DefinePastaPessoal(std::string pasta) { pPastaPessoal = std::move(pasta); }

    // OK: um caminho nativo no campo vira a forma do programa (o campo mostra a
    // nova forma); inválido deixa o diálogo aberto com a mensagem e o foco no
    // destino.
    TValidacaoDestino Confirma();
    // Depois de Confirma ok: o que EscolheDestino devolve.
    TResultadoDestino Resultado() const;

  private:
    bool pPathCompleto, pEstadoSistema;
    WideString pTextoDestino;
    bool pPasta = true;
    TEstadoControle pRestaurarPastas, pRestaurarACL;
    // Campos do resultado (pDestino, pRestaurarPastas, pRestaurarACL).
    WideString pDestino;
    bool pResultadoPastas = true, pResultadoACL = false;
    std::string pPastaPessoal;
};
