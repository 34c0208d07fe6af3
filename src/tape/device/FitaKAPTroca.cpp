// Ejeção e pedido de outra fita ao usuário, pela porta de interação.
#include "interacao/Interacao.h"
#include "tape/device/FitaKAP.h"
#include "tape/device/LogDeFita.h"

namespace {

estado::Valor<TLeituraDrivePodeEjetar> leituraDrivePodeEjetar(nullptr);

// Sem leitura instalada: false, o valor que a configuração da ferramenta sempre tem.
bool DrivePodeEjetarConfigurado() {
    const TLeituraDrivePodeEjetar leitura = leituraDrivePodeEjetar.Le();
    return leitura ? leitura() : false;
}

void TrazParaFrente(TInteracao& porta, TThreadSincronizada* thread) {
    if (thread) {
        thread->SynchronizedApplicationBringToFront();
    } else {
        porta.TrazAplicacaoParaFrente();
    }
}

}  // namespace

void DefineLeituraDrivePodeEjetar(TLeituraDrivePodeEjetar leitura) {
    leituraDrivePodeEjetar = leitura;
}

bool TKAPTape_KAP::DriveCanEject() const {
    if (pDriveInfo && DriveEjeta(*pDriveInfo)) {
        return true;
    }
    return DrivePodeEjetarConfigurado();
}

void TKAPTape_KAP::Eject() {
    if (DriveCanEject()) {
        (void)pHandle->Prepara(plataforma::Preparo::Descarrega, false);
    }
}

void TKAPTape_KAP::EjetaFita(TThreadSincronizada* thread) {
    if (!thread) {
        Eject();
        return;
    }
    thread->SynchronizedCriaWaitForm(u"Ejetando a fita...");
    try {
        Eject();
    } catch (...) {
        thread->SynchronizedFechaWaitForm();
        throw;
    }
    thread->SynchronizedFechaWaitForm();
}

bool TKAPTape_KAP::UsuarioTrocouFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout,
                                     bool restaurarAntes, TInteracao& porta,
                                     TThreadSincronizada* thread) {
    ocorreuTimeout = false;
    if (restaurarAntes) {
        if (thread) {
            thread->SynchronizedApplicationRestore();
        } else {
            porta.TrazAplicacaoParaFrente();
        }
    }
    TrazParaFrente(porta, thread);
    try {
        EjetaFita(thread);
    } catch (...) {
        LogDeFita(u"UsuarioTrocouFita", u"EjetaFita");
    }
    TrazParaFrente(porta, thread);

    bool ok = false;
    auto pergunta = [&] { ok = porta.PerguntaTrocaDeFita(pedido, ocorreuTimeout); };
    if (thread) {
        porta.ExecutaNaThreadDaInterface(pergunta);  // a thread não fala com a interface
    } else {
        pergunta();
    }
    if (restaurarAntes && thread) {
        thread->SynchronizedApplicationMinimize();
    }
    return ok;
}
