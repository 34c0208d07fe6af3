// Aviso que se fecha sozinho (TMessageComTimeoutForm): legenda, texto, figura,
// largura, botões e a verificação do tempo, uma vez por segundo. Com a lista das
// entradas que falharam (o aviso final), ela aparece para ser copiada e o aviso
// não se fecha sozinho: fica até alguém ler.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Texto.h"
#include "dialogs/Relogio.h"

enum class TFiguraAviso { Exclamacao, Pergunta };

class TModeloAvisoComTempo {
  public:
    static constexpr int kIntervaloMs = 1000;  // período da verificação
    static constexpr int kLarguraCliente = 351;
    static constexpr int kAlturaCliente = 91;
    static constexpr int kLarguraBotaoCancel = 75;
    static constexpr int kResultadoOK = 1;
    static constexpr int kResultadoCancelar = 2;
    static constexpr int kLarguraComLista = 560;
    static constexpr int kAlturaComLista = 320;

    // tempoDeEspera em dias; horaInicio é a hora do relógio na criação.
    TModeloAvisoComTempo(const WideString& texto, const WideString& caption, uint32_t flags,
                         double tempoDeEspera, bool botaoCancel,
                         TRelogio relogio = RelogioDoSistema(), std::vector<WideString> lista = {});

    const WideString& Caption() const { return pCaption; }
    const WideString& Texto() const { return pTexto; }
    TFiguraAviso Figura() const { return pFigura; }
    bool BotaoCancelVisivel() const { return pBotaoCancel; }
    // 351, ou 276 sem Cancelar (o OK fica à direita); com a lista, 560.
    int LarguraCliente() const;
    int AlturaCliente() const;
    // As linhas da lista ("entrada: motivo"); vazia: o aviso simples.
    const std::vector<WideString>& Lista() const { return pLista; }
    bool TemLista() const { return !pLista.empty(); }
    // O texto da lista para a caixa de texto só de leitura: uma linha por entrada.
    WideString TextoDaLista() const;
    // Só com a lista o aviso espera por alguém; sem ela, fecha-se no tempo.
    bool FechaSozinho() const { return pLista.empty(); }
    static WideString CaptionLista() { return u"&Itens com falha (selecione e copie com Ctrl+C):"; }
    static WideString CaptionOK() { return u"OK"; }
    static WideString CaptionCancelar() { return u"Cancelar"; }

    // A cada tique do timer: true quando o tempo passou e a janela deve fechar
    // (resultado 2, ocorreuTimeout). Depois de fechada, ou com a lista, não muda.
    bool Tick();
    void PressionaOK();
    void PressionaCancelar();

    bool Fechada() const { return pResultado != 0; }
    int Resultado() const { return pResultado; }  // 0 enquanto aberta
    bool OcorreuTimeout() const { return pOcorreuTimeout; }
    TDateTime HoraInicio() const { return pHoraInicio; }

  private:
    WideString pTexto, pCaption;
    TFiguraAviso pFigura;
    bool pBotaoCancel;
    TRelogio pRelogio;
    TDateTime pHoraInicio;
    double pTempoDeEspera;
    std::vector<WideString> pLista;
    int pResultado = 0;
    bool pOcorreuTimeout = false;
};
