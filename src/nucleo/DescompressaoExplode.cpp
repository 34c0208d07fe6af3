#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "nucleo/Descompressao.h"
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

TStatusDecodificacao ExplodeDCL(TEntradaDecodificador& entrada, TSaidaDecodificador& saida) {
    TExplodeDCL explode(kTamanhoBufferDCL);
    try {
        const TResultadoExplodeDCL r =
            explode.Descomprime([&entrada](uint8_t* b, size_t n) { return entrada.Le(b, n); },
                                [&saida](const uint8_t* b, size_t n) { return saida.Grava(b, n); });
        if (r.completo) {
            return TStatusDecodificacao::Concluida;
        }
        if (r.parado) {
            return saida.Motivo();
        }
    } catch (const EDCLExplode&) {
        RegistraDefeito(explode);
        return TStatusDecodificacao::DadosInvalidos;
    }
    // A entrada acabou antes do código de fim: fim dos dados (truncado) ou parada.
    return entrada.Motivo() == TStatusDecodificacao::Concluida
               ? TStatusDecodificacao::PrecisaEntrada
               : entrada.Motivo();
}
