#include "base/EstadoGlobal.h"

#include <algorithm>
#include <vector>

namespace estado {

namespace {

struct Registro {
    std::mutex trava;
    std::vector<Reiniciavel*> itens;
};

// Construído no primeiro registro, portanto destruído depois de todos os portadores.
Registro& Todos() {
    static Registro registro;
    return registro;
}

}  // namespace

Reiniciavel::Reiniciavel() {
    std::lock_guard<std::mutex> trava(Todos().trava);
    Todos().itens.push_back(this);
}

Reiniciavel::~Reiniciavel() {
    std::lock_guard<std::mutex> trava(Todos().trava);
    auto& v = Todos().itens;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void ReiniciaTudo() {
    std::vector<Reiniciavel*> copia;
    {
        std::lock_guard<std::mutex> trava(Todos().trava);
        copia = Todos().itens;
    }
    // Na ordem inversa da criação: quem foi criado depois pode usar quem veio antes.
    for (auto it = copia.rbegin(); it != copia.rend(); ++it) {
        (*it)->Reinicia();
    }
}

}  // namespace estado
