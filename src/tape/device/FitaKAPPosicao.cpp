// Posicionamento e marcas do objeto de fita.
#include "foundation/Erros.h"
#include "platform/CodigosErro.h"
#include "tape/device/FitaKAP.h"

using plataforma::MetodoDePosicao;

void TKAPTape_KAP::Posiciona(MetodoDePosicao metodo, int64_t valor, const WideString& mensagem) {
    const MetadesDePosicao m = DividePosicao64(valor);
    CheckTapeResult(
        pHandle->DefinePosicao(metodo, 0, m.baixo, static_cast<uint32_t>(m.alto), false), mensagem);
}

int64_t TKAPTape_KAP::GetCurrentPos() {
    uint32_t particao = 0, baixo = 0, alto = 0;
    CheckTapeResult(pHandle->LePosicao(plataforma::TipoDePosicao::Logica, particao, baixo, alto),
                    u"Problemas ao obter a posição corrente da fita.");
    return JuntaPosicao64(baixo, static_cast<int32_t>(alto));
}

void TKAPTape_KAP::SetCurrentPos(int64_t pos) {
    Posiciona(MetodoDePosicao::BlocoLogico, pos, u"Problemas ao setar a posição da fita.");
}

void TKAPTape_KAP::Rewind() {
    uint32_t resultado = pHandle->DefinePosicao(MetodoDePosicao::Rebobina, 0, 0, 0, false);
    if (resultado == plataforma::erro::kMidiaTrocada) {
        resultado = pHandle->DefinePosicao(MetodoDePosicao::Rebobina, 0, 0, 0, false);
    }
    CheckTapeResult(resultado, u"Problemas ao rebobinar a fita.");
}

void TKAPTape_KAP::FF() {
    Posiciona(MetodoDePosicao::FimDosDados, 0, u"Problemas ao avançar a fita.");
}

void TKAPTape_KAP::FindFM(int32_t offset) {
    Posiciona(MetodoDePosicao::Filemarks, offset, u"Problemas ao procurar um FM.");
}

void TKAPTape_KAP::FindSM(int32_t offset) {
    if (!useSM) {
        FindAlternativeSM();  // sempre o próximo, qualquer que seja offset
        return;
    }
    Posiciona(MetodoDePosicao::Setmarks, offset, u"Problemas ao procurar um SM.");
}
