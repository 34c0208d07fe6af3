#include "zip/RegistrosRegras.h"

#include <algorithm>
#include <limits>

#include "foundation/Erros.h"
#include "foundation/Log.h"

namespace zip {

bool EhNomeDePasta(const WideString& nome) {
    return !nome.empty() && (nome.back() == u'\\' || nome.back() == u'/');
}

bool MesmoNomeZip(WideStringView a, WideStringView b) {
    const auto barra = [](char16_t c) { return c == u'/' ? u'\\' : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char16_t x, char16_t y) { return barra(x) == barra(y); });
}

bool MetodoValido(bool pasta, uint16_t metodo) {
    if (pasta) {
        return metodo == kMetodoGuardado;
    }
    return metodo == kMetodoImplode || metodo == kMetodoGuardado || metodo == kMetodoDeflate;
}

void Exige(bool condicao, const char* campo, size_t deslocamento) {
    if (condicao) {
        return;
    }
    // O usuário vê só que o arquivo não é do produto ou está danificado; o log
    // diz qual regra o registro quebrou.
    try {
        GravaLogDebug(u"Registro ZIP recusado",
                      u"campo " + texto::DeUtf8(campo) + u" (byte " +
                          texto::Decimal(static_cast<uint64_t>(deslocamento)) +
                          W(" do registro) não segue as regras do formato"),
                      u"KAP.log");
    } catch (const EFileWrite&) {
        // sem log, a recusa vale do mesmo jeito
    }
    throw EDCLExplode(WideString());
}

int64_t ComSinal(uint64_t valor, const char* campo) {
    Exige(valor <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()), campo, 0);
    return static_cast<int64_t>(valor);
}

}  // namespace zip
