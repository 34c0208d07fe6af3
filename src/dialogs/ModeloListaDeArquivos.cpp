#include "dialogs/ModeloListaDeArquivos.h"

#include "foundation/Aritmetica.h"
#include "foundation/DataHoraTexto.h"

TModeloListaDeArquivos::TModeloListaDeArquivos(TListaDeEntradas entradas, TOrigemDasEntradas origem,
                                               bool desenharLinhas)
    : pEntradas(std::move(entradas)), pOrigem(origem), pDesenharLinhas(desenharLinhas) {
    const bool zip = pOrigem == TOrigemDasEntradas::Zip;
    for (size_t i = 0; i < pEntradas.size(); ++i) {
        const TEntradaDeBackup& e = pEntradas[i];
        if (!zip && e.ehPasta) {
            continue;  // a fita mostra só os arquivos
        }
        TLinhaArquivo l;
        l.nome = e.nome;
        l.modificado = TextoDataHoraCurta(e.modificado, W("<inválida>"));
        l.local = e.pasta;
        l.tamanho = texto::Decimal(e.tamanho);
        if (zip) {
            l.taxa = TextoTaxa(e.tamanhoComprimido, e.tamanho);
            l.comprimido = texto::Decimal(e.tamanhoComprimido);
        }
        l.entrada = i;
        pLinhas.push_back(std::move(l));
    }
}

std::vector<TColuna> TModeloListaDeArquivos::Colunas() const {
    std::vector<TColuna> c = {{u"Nome", 234, false},
                              {u"Modificado", 96, false},
                              {u"Local", 234, false},
                              {u"Tamanho", 70, true}};
    if (pOrigem == TOrigemDasEntradas::Zip) {
        c.push_back({u"Taxa", 40, true});
        c.push_back({u"Comprimido", 70, true});
    }
    return c;
}

void TModeloListaDeArquivos::DefineSelecao(const std::set<size_t>& linhas) {
    pSelecao.clear();
    for (size_t l : linhas) {
        if (l < pLinhas.size()) {
            pSelecao.insert(l);
        }
    }
    pTodos = false;
}

WideString TModeloListaDeArquivos::Estatisticas() const {
    return u"Selecionados: " + texto::Decimal(static_cast<uint64_t>(pSelecao.size())) + u"/" +
           texto::Decimal(static_cast<uint64_t>(pLinhas.size()));
}

TResultadoBusca TModeloListaDeArquivos::Localiza(const WideString& texto) {
    size_t inicio = 0;
    if (!pSelecao.empty() && *pSelecao.begin() + 1 < pLinhas.size()) {
        inicio = *pSelecao.begin() + 1;
    }
    const WideString procurado = texto::Maiusculas(texto);
    for (size_t i = inicio; i < pLinhas.size(); ++i) {
        if (texto::Maiusculas(pLinhas[i].nome).find(procurado) != WideString::npos) {
            // Selecionar à mão desmarca "Restaurar todos", como um clique na linha.
            DefineSelecao({i});
            return {i, {}};
        }
    }
    return {std::nullopt, u"Nenhum arquivo encontrado."};
}

TSelecaoDeArquivos TModeloListaDeArquivos::Resultado() const {
    TSelecaoDeArquivos r;
    for (size_t i = 0; i < pLinhas.size(); ++i) {
        if (!pTodos && pSelecao.count(i) == 0) {
            continue;
        }
        const TEntradaDeBackup& e = pEntradas[pLinhas[i].entrada];
        r.entradas.push_back(pLinhas[i].entrada);
        r.nomes.push_back(e.NomeCompleto());
        AcumulaLimitado(r.tamanho, e.tamanho);
    }
    r.restaurarTodos = r.entradas.size() == pLinhas.size();
    return r;
}
