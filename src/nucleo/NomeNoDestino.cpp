#include "nucleo/NomeNoDestino.h"

#include "foundation/Erros.h"

namespace {

bool ComponentePerigoso(const WideString& nome) {
    size_t inicio = 0;
    for (size_t i = 0; i <= nome.size(); ++i) {
        if (i == nome.size() || nome[i] == u'\\' || nome[i] == u'/') {
            if (nome.compare(inicio, i - inicio, u"..") == 0) {
                return true;
            }
            inicio = i + 1;
        }
    }
    return false;
}

}  // namespace

void VerificaNomeNoDestino(const WideString& nome, const WideString& pathDestino) {
    bool seguro = !ComponentePerigoso(nome);
    if (seguro && !pathDestino.empty()) {
        // Relativo à pasta de destino: sem raiz, sem unidade e sem fluxo (":").
        seguro = !nome.empty() && nome[0] != u'\\' && nome[0] != u'/' &&
                 nome.find(u':') == WideString::npos;
    }
    if (!seguro) {
        throw EPathError(u"o nome \"" + nome + W("\" sairia da pasta de destino."));
    }
}
