/*
 * Keeps the first failures in the order they come, merely counts those past the limit, and turns
 * both into lines for display.
 */
#include "app/RelatoDasFalhas.h"

#include "foundation/Aritmetica.h"

void TRelatoDasFalhas::Anota(const WideString& entrada, const WideString& motivo) {
    if (pEntradas.size() < kMaximo) {
        pEntradas.push_back({entrada, motivo});
    } else {
        AcumulaLimitado(pOmitidas, 1);
    }
}

std::vector<WideString> TRelatoDasFalhas::Linhas() const {
    std::vector<WideString> linhas;
    linhas.reserve(pEntradas.size() + 1);
    for (const TEntradaQueFalhou& e : pEntradas) {
        linhas.push_back(LinhaDoRelato(e));
    }
    if (pOmitidas > 0) {
        // With 1003 failures noted, 1000 lines come first and this one ends with 3.
        linhas.push_back(W("… e mais ") + texto::Decimal(static_cast<uint64_t>(pOmitidas)) + u".");
    }
    return linhas;
}

WideString LinhaDoRelato(const TEntradaQueFalhou& e) {
    return e.entrada + u": " + e.motivo;
}
