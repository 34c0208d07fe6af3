#include "platform/FalhasInjetadas.h"

#include <array>
#include <atomic>
#include <mutex>

#include "base/EstadoGlobal.h"

namespace plataforma::falhas {

namespace {

class Programacao : public estado::Reiniciavel {
  public:
    void Define(const Falha& falha) {
        std::lock_guard<std::mutex> trava(pTrava);
        pFalha = falha;
        pFalhou = false;
        for (auto& c : pContagem) {
            c = 0;
        }
        pLigada.store(true);
    }
    void Reinicia() override {
        std::lock_guard<std::mutex> trava(pTrava);
        pLigada.store(false);
        pFalha = Falha{};
        pFalhou = false;
        for (auto& c : pContagem) {
            c = 0;
        }
    }
    bool Ligada() const { return pLigada.load(std::memory_order_relaxed); }
    bool Vigia(const std::string& nativo) {
        std::lock_guard<std::mutex> trava(pTrava);
        return Casa(nativo);
    }
    uint32_t Conta(Chamada chamada) {
        std::lock_guard<std::mutex> trava(pTrava);
        const uint64_t n = ++pContagem[static_cast<size_t>(chamada)];
        if (pFalhou || pFalha.enesima == 0 || chamada != pFalha.chamada || n != pFalha.enesima) {
            return 0;
        }
        pFalhou = true;
        return pFalha.curta && chamada == Chamada::Grava ? kGravacaoCurta : pFalha.codigo;
    }
    uint32_t Confere(Chamada chamada, const std::string& nativo) {
        {
            std::lock_guard<std::mutex> trava(pTrava);
            if (!Casa(nativo)) {
                return 0;
            }
        }
        return Conta(chamada);
    }
    uint64_t Contagem(Chamada chamada) {
        std::lock_guard<std::mutex> trava(pTrava);
        return pContagem[static_cast<size_t>(chamada)];
    }

  private:
    bool Casa(const std::string& nativo) const {
        return pLigada.load() && nativo.compare(0, pFalha.prefixo.size(), pFalha.prefixo) == 0;
    }

    std::mutex pTrava;
    std::atomic<bool> pLigada{false};
    Falha pFalha;
    bool pFalhou = false;
    std::array<uint64_t, kTiposDeChamada> pContagem{};
};

Programacao programacao;

}  // namespace

void Programa(const Falha& falha) {
    programacao.Define(falha);
}

void Desliga() {
    programacao.Reinicia();
}

uint64_t Contagem(Chamada chamada) {
    return programacao.Contagem(chamada);
}

bool Vigia(const std::string& nativo) {
    return programacao.Ligada() && programacao.Vigia(nativo);
}

uint32_t Confere(Chamada chamada, const std::string& nativo) {
    return programacao.Ligada() ? programacao.Confere(chamada, nativo) : 0;
}

uint32_t ConfereVigiado(Chamada chamada, bool vigiado) {
    return vigiado && programacao.Ligada() ? programacao.Conta(chamada) : 0;
}

}  // namespace plataforma::falhas
