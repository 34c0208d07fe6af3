#include "tape/device/LogDeFita.h"

#include "foundation/Log.h"

void LogDeFita(const WideString& local, const WideString& mensagem) {
    try {
        GravaLogDebug(local, mensagem, u"KAP.log");
    } catch (...) {
        // O log é diagnóstico: sem ele a operação segue e relata o próprio erro.
    }
}
