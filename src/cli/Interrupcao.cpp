#include "cli/Interrupcao.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

#include "base/EstadoGlobal.h"
#include "cli/Saida.h"
#include "cli/Sistema.h"
#include "nucleo/EstadoDaRestauracao.h"

namespace interrupcao {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "o tratador de sinal grava um atômico");

std::atomic<bool> pedida{false};
std::atomic<bool> terminou{false};
std::atomic<bool> saidaFechada{false};

struct TLimpezas {
    std::mutex trava;
    std::map<unsigned long, std::function<void()>> lista;
    unsigned long proximo = 1;
};

TLimpezas& Limpezas() {
    static TLimpezas l;
    return l;
}

// O pedido volta ao estado de partida com o resto do estado do processo (testes).
struct TPedidoReiniciavel : estado::Reiniciavel {
    void Reinicia() override {
        pedida = false;
        terminou = false;
        saidaFechada = false;
    }
};
TPedidoReiniciavel pedidoReiniciavel;

void Vigia() {
    if (!sistema::EsperaPedido()) {
        return;
    }
    // Espera a execução terminar sozinha; um segundo pedido não espera mais.
    const auto limite =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kPrazoEmMilissegundos);
    while (!terminou.load()) {
        const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(
                               limite - std::chrono::steady_clock::now())
                               .count();
        if (falta <= 0 ||
            sistema::EsperaOutroPedido(static_cast<int>(std::min<long long>(falta, 50)))) {
            break;
        }
    }
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    if (terminou.load()) {
        return;
    }
    for (auto& [id, limpeza] : l.lista) {
        try {
            if (limpeza) {
                limpeza();
            }
        } catch (...) {
            // saída forçada: o que não der para limpar fica
        }
    }
    TSaidaCli& saida = TSaidaCli::Global();
    console::EscreveDireto(console::Fluxo::Erros,
                           std::string(saida.ProgressoNaTela() ? console::ApagaLinha() : "") +
                               "kap-restaura-cli: interrompido.\n");
    saida.ImprimeErroJson(3, u"interrompido", true);
    std::_Exit(3);
}

}  // namespace

void Instala() {
    sistema::Instala(Vigia);
}

bool Pedida() {
    return pedida.load();
}

void Marca() {
    pedida.store(true);
    restauracao.cancelamentoPedido.store(true);
}

void MarcaSaidaFechada() {
    saidaFechada.store(true);
    Marca();
}

bool SaidaFechada() {
    return saidaFechada.load();
}

void Termina() {
    std::lock_guard<std::mutex> trava(Limpezas().trava);
    terminou = true;
}

TLimpezaForcada::TLimpezaForcada(std::function<void()> limpeza) {
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    pId = l.proximo++;
    l.lista.emplace(pId, std::move(limpeza));
}

TLimpezaForcada::~TLimpezaForcada() {
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    l.lista.erase(pId);
}

void TLimpezaForcada::Define(std::function<void()> limpeza) {
    TLimpezas& l = Limpezas();
    std::lock_guard<std::mutex> trava(l.trava);
    l.lista[pId] = std::move(limpeza);
}

}  // namespace interrupcao
