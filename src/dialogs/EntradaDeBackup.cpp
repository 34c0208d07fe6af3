#include "dialogs/EntradaDeBackup.h"

TEntradaDeBackup EntradaDoNome(const WideString& nomeCompleto) {
    WideString n = nomeCompleto;
    for (auto& c : n) {
        if (c == u'/') {
            c = u'\\';
        }
    }
    TEntradaDeBackup e;
    const size_t p = n.rfind(u'\\');
    if (p == WideString::npos) {
        e.nome = n;
    } else {
        e.pasta = n.substr(0, p + 1);
        e.nome = n.substr(p + 1);
    }
    e.ehPasta = !n.empty() && e.nome.empty();
    return e;
}

int TaxaDeCompressao(int64_t comprimido, int64_t original) {
    if (original <= 0 || comprimido >= original || comprimido < 0) {
        return 0;
    }
    // Em 128 bits: tamanhos perto de 2^63 não estouram a multiplicação.
    const auto parte = static_cast<__int128>(comprimido) * 100 / original;
    return 100 - static_cast<int>(parte);
}

WideString TextoTaxa(int64_t comprimido, int64_t original) {
    return texto::Decimal(TaxaDeCompressao(comprimido, original)) + u"%";
}
