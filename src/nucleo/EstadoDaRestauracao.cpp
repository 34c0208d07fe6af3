/*
 * Returns the shared restore counters and flags to their starting values, or clears just the
 * cancel request.
 */
#include "nucleo/EstadoDaRestauracao.h"

TEstadoRestauracao restauracao;

void TEstadoRestauracao::Reinicia() {
    LimpaInterrupcao();
    bytesRestaurados = 0;
    totalProcessado = 0;
    arquivosRestaurados = 0;
    restaurandoACL = false;
    naoUsarBackupWrite = false;
}

void TEstadoRestauracao::LimpaInterrupcao() {
    cancelamentoPedido = false;
}
