#include "dialogs/Espera.h"

#include <cmath>
#include <cstdlib>

#include "interacao/Interacao.h"

TModeloEspera::TModeloEspera(TRelogio relogio)
    : pRelogio(relogio ? std::move(relogio) : RelogioDoSistema()),
      pMomentoUltimaAtualizacao(MsDoDia()) {}

int64_t TModeloEspera::MsDoDia() const {
    const TDateTime agora = pRelogio();
    return std::llround(std::fabs(agora - std::trunc(agora)) * kMsPorDia);
}

bool TModeloEspera::Atualiza(const std::optional<WideString>& novaMensagem, bool truncar,
                             const MedidorDeLargura& medidor, int largura) {
    if (novaMensagem) {
        pMensagem =
            truncar && medidor ? EncurtaCaminho(*novaMensagem, medidor, largura) : *novaMensagem;
    }
    // Distância em qualquer sentido: na virada da meia-noite o relógio não para.
    const int64_t agora = MsDoDia();
    if (std::llabs(agora - pMomentoUltimaAtualizacao) > kIntervaloDoQuadroMs) {
        pImagem = static_cast<TImagensEspera>((pImagem + 1) % 8);
        pMomentoUltimaAtualizacao = agora;
    }
    return !pUserCancel;
}

void TModeloEspera::RespostaAoCancelamento(int resposta) {
    if (pPodeCancelar && resposta == botao::kSim) {
        pUserCancel = true;
    }
}
