#include "tape/device/ThreadSincronizada.h"

#include "interacao/Interacao.h"

void TThreadSincronizada::SynchronizedApplicationBringToFront() {
    Interacao().ExecutaNaThreadDaInterface([] { Interacao().TrazAplicacaoParaFrente(); });
}

void TThreadSincronizada::SynchronizedApplicationRestore() {
    SynchronizedApplicationBringToFront();
}
