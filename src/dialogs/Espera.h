// Modelo da janela de espera (TWaitForm): mensagem, quadro do relógio animado e o
// pedido de parar.
#pragma once

#include <optional>

#include "dialogs/Relogio.h"
#include "foundation/RegrasDeCaminho.h"

enum TImagensEspera {
    _Relogio1,
    _Relogio2,
    _Relogio3,
    _Relogio4,
    _Relogio5,
    _Relogio6,
    _Relogio7,
    _Relogio8,
};

class TModeloEspera {
  public:
    static constexpr int kLarguraMensagem = 295;
    static constexpr int kIntervaloDoQuadroMs = 999;  // troca quando passa disto
    static constexpr int kOpacidade = 200;            // de 255

    explicit TModeloEspera(TRelogio relogio = RelogioDoSistema());

    static WideString TextoCancelar() { return u"Cancelar"; }

    // Nova mensagem (encurtada à largura quando truncar e há medidor); avança o
    // relógio quando mais de 999 ms separam a hora do dia do último quadro.
    // Devolve false quando o usuário pediu para parar.
    bool Atualiza(const std::optional<WideString>& novaMensagem, bool truncar,
                  const MedidorDeLargura& medidor = {}, int largura = kLarguraMensagem);

    const WideString& Mensagem() const { return pMensagem; }
    TImagensEspera ImagemCorrente() const { return pImagem; }
    int IndiceDoQuadro() const { return static_cast<int>(pImagem); }  // 0-7

    void SetPodeCancelar(bool v) { pPodeCancelar = v; }
    bool PodeCancelar() const { return pPodeCancelar; }
    // Clique em Cancelar: true quando a tela deve perguntar (Perguntas.h).
    bool CliqueCancelar() const { return pPodeCancelar; }
    void RespostaAoCancelamento(int botao);
    bool UserCancel() const { return pUserCancel; }

  private:
    int64_t MsDoDia() const;

    TRelogio pRelogio;
    WideString pMensagem;
    TImagensEspera pImagem = _Relogio1;
    int64_t pMomentoUltimaAtualizacao;
    bool pPodeCancelar = true;
    bool pUserCancel = false;
};
