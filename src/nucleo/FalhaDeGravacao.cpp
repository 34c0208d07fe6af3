/*
 * Picks the exception type for a refused write from its platform code; two codes count as disk
 * full, and unlisted ones become EFileWrite.
 */
#include "nucleo/FalhaDeGravacao.h"

#include "foundation/Erros.h"
#include "platform/CodigosErro.h"

void LancaErroDeGravacao(uint32_t codigo, const WideString& destino) {
    switch (codigo) {
        case plataforma::erro::kDiscoCheio:
        case plataforma::erro::kDiscoCheio2:
            throw EDiskFull(destino);
        case plataforma::erro::kSemArquivosEsparsos:
            throw EDestinoSemEsparsos(destino);
        default:
            throw EFileWrite(destino);
    }
}
