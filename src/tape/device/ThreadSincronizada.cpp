#include "tape/device/ThreadSincronizada.h"

#include "interacao/Interacao.h"

void TThreadSincronizada::SynchronizedApplicationBringToFront() {
    TInteracao& porta = Porta();
    porta.ExecutaNaThreadDaInterface([&porta] { porta.TrazAplicacaoParaFrente(); });
}

void TThreadSincronizada::SynchronizedApplicationRestore() {
    SynchronizedApplicationBringToFront();
}
