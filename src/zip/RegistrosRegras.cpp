#include "zip/RegistrosRegras.h"

#include <limits>

#include "foundation/Erros.h"

namespace zip {

bool EhNomeDePasta(const WideString& nome) {
    return !nome.empty() && (nome.back() == u'\\' || nome.back() == u'/');
}

bool MetodoValido(bool pasta, uint16_t metodo) {
    if (pasta) {
        return metodo == kMetodoGuardado;
    }
    return metodo == kMetodoImplode || metodo == kMetodoGuardado || metodo == kMetodoDeflate;
}

void Exige(bool condicao) {
    if (!condicao) {
        throw EDCLExplode(WideString());
    }
}

int64_t ComSinal(uint64_t valor) {
    Exige(valor <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
    return static_cast<int64_t>(valor);
}

}  // namespace zip
