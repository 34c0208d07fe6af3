#include "nucleo/ExplodeDCL.h"

#include <stdexcept>

#include "foundation/Erros.h"

TExplodeDCL::TExplodeDCL(size_t tamanhoBuffer) : pEntrada(tamanhoBuffer), pSaida(tamanhoBuffer) {
    if (tamanhoBuffer == 0) {
        throw std::invalid_argument("TExplodeDCL: buffer de tamanho 0");
    }
}

TResultadoExplodeDCL TExplodeDCL::Descomprime(const TLeitura& ler, const TGravacao& gravar) {
    pNucleo.Reinicia();
    TResultadoExplodeDCL resultado;
    TFluxoExplode fluxo;
    bool entradaAcabou = false;

    // false quando a gravação pediu para parar.
    auto esvazia = [&] {
        const size_t n = pSaida.size() - fluxo.avail_out;
        fluxo.next_out = pSaida.data();
        fluxo.avail_out = pSaida.size();
        if (n == 0) {
            return true;
        }
        resultado.bytesGravados += n;
        return gravar(pSaida.data(), n);
    };

    fluxo.next_out = pSaida.data();
    fluxo.avail_out = pSaida.size();
    for (;;) {
        if (fluxo.avail_in == 0 && !entradaAcabou) {
            const size_t n = ler(pEntrada.data(), pEntrada.size());
            entradaAcabou = n == 0;
            // Uma leitura que diz ter dado mais que o pedido não é confiável.
            fluxo.next_in = pEntrada.data();
            fluxo.avail_in = n < pEntrada.size() ? n : pEntrada.size();
            resultado.bytesLidos += fluxo.avail_in;
        }
        const TResultadoExplode r = pNucleo.Descomprime(fluxo);
        if ((fluxo.avail_out == 0 || r != TResultadoExplode::Ok) && !esvazia()) {
            resultado.parado = true;
            return resultado;
        }
        switch (r) {
            case TResultadoExplode::Fim:
                resultado.completo = true;
                resultado.bytesNaoUsados = fluxo.avail_in;
                return resultado;
            case TResultadoExplode::DadosInvalidos:
                throw EDCLExplode(WideString());
            case TResultadoExplode::FaltaEntrada:
                if (entradaAcabou) {
                    return resultado;
                }
                break;
            case TResultadoExplode::Ok:
            case TResultadoExplode::FaltaSaida:
                break;
        }
    }
}
