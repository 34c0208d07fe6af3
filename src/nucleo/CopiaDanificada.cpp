/*
 * Names the damaged copy kept beside an existing file and words the message that reports it.
 */
#include "nucleo/CopiaDanificada.h"

WideString NomeDaCopiaDanificada(const WideString& destino, unsigned numero) {
    const size_t barra = destino.find_last_of(u"\\/");
    const size_t inicioDoNome = barra == WideString::npos ? 0 : barra + 1;
    // A extensão começa no último ponto do nome; um ponto no começo (".perfil") não
    // a começa.
    size_t ponto = destino.rfind(u'.');
    // A dot in a folder is no extension either: in "C:\v1.2\dados" it comes before inicioDoNome,
    // so the mark goes at the end.
    if (ponto == WideString::npos || ponto <= inicioDoNome) {
        ponto = destino.size();
    }
    const WideString marca = numero <= 1 ? WideString(u" (danificado)")
                                         : u" (danificado " + texto::Decimal(numero) + u")";
    return destino.substr(0, ponto) + marca + destino.substr(ponto);
}

WideString ComplementoDaCopiaDanificada(const WideString& copia) {
    if (copia.empty()) {
        return W(" O arquivo existente não foi alterado.");
    }
    return W(" A cópia danificada ficou em \"") + copia +
           W("\"; o arquivo existente não foi alterado.");
}

std::exception_ptr EDCLCRCAoLado::CreateCopy() const {
    // pMsg already ends with the complement, so the private constructor is used; the public one
    // would append it twice.
    return std::make_exception_ptr(EDCLCRCAoLado(pMsg, pComplemento, 0));
}
