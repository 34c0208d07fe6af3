// Os pedidos de interrupção no Windows: Ctrl+C e Ctrl+Break pelo tratador do
// console (SetConsoleCtrlHandler) acordam a vigia por um evento. No fechamento do
// console (e no fim da sessão) o sistema encerra o processo quando o tratador
// volta: ele espera a vigia limpar e sair.
#include <windows.h>

#include <thread>

#include "cli/Interrupcao.h"
#include "cli/Sistema.h"

namespace interrupcao::sistema {

namespace {

HANDLE evento = nullptr;

BOOL WINAPI AoControle(DWORD tipo) {
    switch (tipo) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            Marca();
            SetEvent(evento);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            Marca();
            SetEvent(evento);
            Sleep(kPrazoEmMilissegundos + 1000);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void Instala(void (*vigia)()) {
    // Evento de volta automática: cada espera consome um pedido.
    evento = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (evento == nullptr) {
        return;
    }
    SetConsoleCtrlHandler(AoControle, TRUE);
    std::thread(vigia).detach();
}

bool EsperaPedido() {
    return WaitForSingleObject(evento, INFINITE) == WAIT_OBJECT_0;
}

bool EsperaOutroPedido(int ms) {
    return WaitForSingleObject(evento, static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
}

}  // namespace interrupcao::sistema
