// As pastas confinadas em vigor: um registro do processo que só os objetos
// ConfinamentoDoDestino mudam (cada um tira as suas no destrutor), consultado por
// qualquer thread.
#include "platform/Confinamento.h"

#include <algorithm>
#include <atomic>
#include <shared_mutex>

#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/ConfinamentoComum.h"

namespace plataforma {

namespace confinamento {

namespace {

// Keeps the process-wide list of confined folders and finds which one a native path lies under. A
// ConfinamentoDoDestino adds its roots on construction and takes the same ones out on destruction,
// while lookups through RaizDe share the lock. A lookup hands back a shared_ptr, so a root and its
// open identifier outlive removal for as long as a caller holds it.
class Registro {
  public:
    void Poe(const std::shared_ptr<Raiz>& raiz) {
        std::unique_lock trava(pTrava);
        pRaizes.push_back(raiz);
        // Stored under the lock so it matches the vector; De reads it without locking.
        pQuantas.store(pRaizes.size());
    }
    void Tira(const Raiz* raiz) {
        std::unique_lock trava(pTrava);
        // Matches by address, not path, so two confinements of the same folder each remove their
        // own entry.
        auto it = std::find_if(pRaizes.begin(), pRaizes.end(),
                               [raiz](const auto& r) { return r.get() == raiz; });
        if (it != pRaizes.end()) {
            pRaizes.erase(it);
        }
        pQuantas.store(pRaizes.size());
    }
    std::shared_ptr<Raiz> De(const std::string& nativo, size_t& inicio) {
        inicio = 0;
        if (pQuantas.load(std::memory_order_acquire) == 0) {
            return nullptr;  // o caso de quase todo o programa: nada confinado
        }
        std::shared_lock trava(pTrava);
        std::shared_ptr<Raiz> melhor;
        for (const auto& r : pRaizes) {
            const size_t i = InicioAbaixo(nativo, r->nativo);
            // The longest root wins: for /a/b/c, /a/b (4 characters) beats /a (2). On equal
            // lengths the earlier entry stays.
            if (i != 0 && (!melhor || r->nativo.size() > melhor->nativo.size())) {
                melhor = r;
                inicio = i;
            }
        }
        return melhor;
    }

  private:
    std::shared_mutex pTrava;
    std::vector<std::shared_ptr<Raiz>> pRaizes;
    std::atomic<size_t> pQuantas{0};
};

Registro& Global() {
    static Registro registro;
    return registro;
}

}  // namespace

Raiz::~Raiz() {
    if (pId != kSemIdentificador) {
        FechaRaiz(pId);
    }
}

IdentificadorNativo Raiz::Identificador(uint32_t& erro) {
    std::lock_guard trava(pTrava);
    erro = erro::kSucesso;
    // A failed open leaves pId unset, so the next call tries again; the lock keeps two threads
    // from both opening the folder.
    if (pId == kSemIdentificador) {
        pId = AbreRaiz(nativo, erro);
    }
    return pId;
}

std::shared_ptr<Raiz> RaizDe(const std::string& nativo, size_t& inicioDoResto) {
    return Global().De(nativo, inicioDoResto);
}

}  // namespace confinamento

ConfinamentoDoDestino::ConfinamentoDoDestino(const WideString& pastaDeDestino) {
    const std::vector<WideString> pastas = pastaDeDestino.empty()
                                               ? confinamento::PastasDosLocaisOriginais()
                                               : std::vector<WideString>{pastaDeDestino};
    for (const auto& pasta : pastas) {
        std::string nativo;
        if (CaminhoNativo(pasta, nativo) != erro::kSucesso) {
            continue;  // uma pasta que não se traduz não recebe nada
        }
        auto raiz = std::make_shared<confinamento::Raiz>(std::move(nativo));
        uint32_t erro = 0;
        // The error is dropped on purpose, since a folder that can't be opened yet must still be
        // registered.
        raiz->Identificador(erro);  // já existe: aberta agora (senão, no primeiro uso)
        // Must come before the move below, which leaves raiz null.
        confinamento::Global().Poe(raiz);
        pRaizes.push_back(std::move(raiz));
    }
}

ConfinamentoDoDestino::~ConfinamentoDoDestino() {
    for (const auto& raiz : pRaizes) {
        confinamento::Global().Tira(raiz.get());
    }
}

std::vector<std::string> ConfinamentoDoDestino::Pastas() const {
    std::vector<std::string> r;
    for (const auto& raiz : pRaizes) {
        r.push_back(raiz->nativo);
    }
    return r;
}

}  // namespace plataforma
