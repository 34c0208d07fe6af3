#include "tape/device/ThreadSincronizada.h"

#include "app/Interacao.h"

void TThreadSincronizada::SynchronizedApplicationBringToFront() {
    Interacao().ExecutaNaThreadDaInterface([] { Interacao().TrazAplicacaoParaFrente(); });
}

void TThreadSincronizada::SynchronizedApplicationRestore() {
    SynchronizedApplicationBringToFront();
}
