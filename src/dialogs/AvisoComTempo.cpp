#include "dialogs/AvisoComTempo.h"

namespace {

// Os dois bits do ícone (4 e 5) ligados: exclamação; qualquer outro, a pergunta.
TFiguraAviso FiguraDosFlags(uint32_t flags) {
    return (flags & 0x30) == 0x30 ? TFiguraAviso::Exclamacao : TFiguraAviso::Pergunta;
}

}  // namespace

TModeloAvisoComTempo::TModeloAvisoComTempo(const WideString& texto, const WideString& caption,
                                           uint32_t flags, double tempoDeEspera, bool botaoCancel,
                                           TRelogio relogio, std::vector<WideString> lista)
    : pTexto(texto),
      pCaption(caption),
      pFigura(FiguraDosFlags(flags)),
      pBotaoCancel(botaoCancel),
      pRelogio(relogio ? std::move(relogio) : RelogioDoSistema()),
      pHoraInicio(pRelogio()),
      pTempoDeEspera(tempoDeEspera),
      pLista(std::move(lista)) {}

int TModeloAvisoComTempo::LarguraCliente() const {
    if (TemLista()) {
        return kLarguraComLista;
    }
    return pBotaoCancel ? kLarguraCliente : kLarguraCliente - kLarguraBotaoCancel;
}

int TModeloAvisoComTempo::AlturaCliente() const {
    return TemLista() ? kAlturaComLista : kAlturaCliente;
}

WideString TModeloAvisoComTempo::TextoDaLista() const {
    WideString r;
    for (const WideString& linha : pLista) {
        if (!r.empty()) {
            r += u"\n";
        }
        r += linha;
    }
    return r;
}

bool TModeloAvisoComTempo::Tick() {
    if (Fechada() || !FechaSozinho()) {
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
