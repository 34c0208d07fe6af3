#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "nucleo/Descompressao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/ExplodeDCL.h"

namespace {

// Diagnóstico do defeito (só com modoDebug): texto e posição no fluxo comprimido.
void RegistraDefeito(const TExplodeDCL& explode) {
    if (!modoDebug) {
        return;
    }
    try {
        GravaLogDebug(u"ExplodeDCL",
                      texto::DeUtf8(explode.MensagemDoErro()) + u" no byte " +
                          texto::Decimal(explode.OffsetDoErro()),
                      u"KAP.log");
    } catch (const EFileWrite&) {
        // o log de diagnóstico não interrompe a restauração
    }
}

}  // namespace

int ExplodeDCL(const TLeBufferDCL& le, const TGravaBufferDCL& grava) {
    TExplodeDCL explode(kTamanhoBufferDCL);
    try {
        const TResultadoExplodeDCL r = explode.Descomprime(le, grava);
        if (r.completo) {
            return resultadoDCL::kSucesso;
        }
    } catch (const EDCLExplode&) {
        RegistraDefeito(explode);
        return resultadoDCL::kDadosInvalidos;
    }
    if (restauracao.cancelamentoPedido || restauracao.falhaDeEscrita) {
        return resultadoDCL::kInterrompido;
    }
    return resultadoDCL::kErro;
}
