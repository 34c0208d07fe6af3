/*
 * Lets the user choose what to restore and where, through the dialogs reached by TInteracao. Each
 * Escolhe function builds a dialog model, hands it to the port and reads the model's result after
 * the port reports a confirmation; a refusal becomes nullopt. The flat list serves when repeated
 * names are to stay apart, the tree in the other cases.
 */
#include "app/RestauradorSelecao.h"

#include <set>

#include "config/Configuracao.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloListaDeArquivos.h"

namespace {

bool DesenharLinhas() {
    // Existe() has to come first: operator-> on an estado::Objeto throws std::logic_error while no
    // object has been created.
    return configuracao.Existe() && configuracao->DesenharLinhasNasTabelas();
}

}  // namespace

bool TemNomesRepetidos(const TListaDeEntradas& entradas) {
    std::set<WideString> vistos;
    for (const auto& e : entradas) {
        // insert reports false for a name already in the set, so "A.txt" followed by "a.TXT" ends
        // the scan at the second one.
        if (!vistos.insert(texto::Maiusculas(e.NomeCompleto())).second) {
            return true;
        }
    }
    return false;
}

std::optional<TSelecaoDeArquivos> EscolheArquivos(
    TInteracao& porta, const TListaDeEntradas& entradas, TOrigemDasEntradas origem,
    bool podeConterDuplicados, const WideString& titulo, int64_t filesCount, int64_t filesSize) {
    // The flag is tested first, so the names are not scanned at all for a source that cannot hold
    // duplicates.
    const bool repetidos = podeConterDuplicados && TemNomesRepetidos(entradas);
    if (repetidos && !porta.PerguntaJuntarDuplicados()) {
        TModeloListaDeArquivos lista(entradas, origem, DesenharLinhas());
        if (!porta.SelecionaArquivosLista(lista)) {
            return std::nullopt;
        }
        return lista.Resultado();
    }
    TModeloArvoreDeArquivos arvore(entradas, origem, DesenharLinhas(), titulo, filesCount,
                                   filesSize, true);
    arvore.SetupGrid(true);
    if (!porta.SelecionaArquivosArvore(arvore)) {
        return std::nullopt;
    }
    return arvore.Resultado();
}

std::optional<TResultadoDestino> EscolheDestino(TInteracao& porta, bool pathCompleto,
                                                bool esconderACL) {
    TPedidoDestino pedido;
    pedido.pathCompleto = pathCompleto;
    pedido.esconderRestaurarACL = esconderACL;
    TModeloDestino modelo(pedido);
    if (!porta.EscolheDestino(modelo)) {
        return std::nullopt;
    }
    return modelo.Resultado();
}
