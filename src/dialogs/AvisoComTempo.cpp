#include "dialogs/AvisoComTempo.h"

namespace {

// Os dois bits do ícone (4 e 5) ligados: exclamação; qualquer outro, a pergunta.
TFiguraAviso FiguraDosFlags(uint32_t flags) {
    return (flags & 0x30) == 0x30 ? TFiguraAviso::Exclamacao : TFiguraAviso::Pergunta;
}

}  // namespace

TModeloAvisoComTempo::TModeloAvisoComTempo(const WideString& texto, const WideString& caption,
                                           uint32_t flags, double tempoDeEspera, bool botaoCancel,
                                           TRelogio relogio)
    : pTexto(texto),
      pCaption(caption),
      pFigura(FiguraDosFlags(flags)),
      pBotaoCancel(botaoCancel),
      pRelogio(relogio ? std::move(relogio) : RelogioDoSistema()),
      pHoraInicio(pRelogio()),
      pTempoDeEspera(tempoDeEspera) {}

int TModeloAvisoComTempo::LarguraCliente() const {
    return pBotaoCancel ? kLarguraCliente : kLarguraCliente - kLarguraBotaoCancel;
}

bool TModeloAvisoComTempo::Tick() {
    if (Fechada()) {
        return false;
    }
    if (pRelogio() > pHoraInicio + pTempoDeEspera) {
        pResultado = kResultadoCancelar;
        pOcorreuTimeout = true;
        return true;
    }
    return false;
}

void TModeloAvisoComTempo::PressionaOK() {
    if (!Fechada()) {
        pResultado = kResultadoOK;
    }
}

void TModeloAvisoComTempo::PressionaCancelar() {
    if (!Fechada() && pBotaoCancel) {
        pResultado = kResultadoCancelar;
    }
}
