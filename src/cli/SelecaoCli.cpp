#include "cli/SelecaoCli.h"

#include <algorithm>
#include <set>

#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "foundation/RegrasDeCaminho.h"

namespace {

// "/" vale "\"; sem barras iniciais (como a árvore mostra os nomes).
WideString NomeNormal(const std::string& entrada) {
    WideString n = texto::DeUtf8(entrada);
    std::replace(n.begin(), n.end(), u'/', u'\\');
    return RetiraBarrasIniciais(n);
}

std::vector<WideString> Componentes(const WideString& nome) {
    std::vector<WideString> r;
    size_t inicio = 0;
    for (;;) {
        const size_t barra = nome.find(u'\\', inicio);
        r.push_back(nome.substr(inicio, barra - inicio));
        if (barra == WideString::npos) {
            break;
        }
        inicio = barra + 1;
    }
    return r;
}

// A linha da pasta mostrada com esse nome e esse tipo.
std::optional<size_t> Linha(const TModeloArvoreDeArquivos& m, const WideString& nome, bool pasta) {
    const auto& linhas = m.Linhas();
    for (size_t i = 0; i < linhas.size(); ++i) {
        if ((linhas[i].icone == TIconeItem::Pasta) == pasta &&
            texto::IguaisSemCaixa(linhas[i].nome, nome)) {
            return i;
        }
    }
    return std::nullopt;
}

bool MarcaUma(TModeloArvoreDeArquivos& m, const WideString& nome) {
    const bool pasta = !nome.empty() && nome.back() == u'\\';
    auto partes = Componentes(pasta ? nome.substr(0, nome.size() - 1) : nome);
    size_t no = m.Raiz();
    for (size_t k = 0; k < partes.size(); ++k) {
        m.MostraPasta(no);
        const bool ultimo = k + 1 == partes.size();
        const auto l = Linha(m, partes[k], !ultimo || pasta);
        if (!l) {
            return false;
        }
        if (ultimo) {
            m.MarcaLinha(*l, true);
            return true;
        }
        no = m.Linhas()[*l].no;
    }
    return false;
}

}  // namespace

std::string MarcaEntradas(TModeloArvoreDeArquivos& modelo,
                          const std::vector<std::string>& entradas) {
    if (entradas.empty()) {
        modelo.MarcaTodos(true);
        return {};
    }
    modelo.MarcaTodos(false);
    for (const auto& e : entradas) {
        if (!MarcaUma(modelo, NomeNormal(e))) {
            return "entrada não encontrada no backup: \"" + e + "\"";
        }
    }
    return {};
}

std::string MarcaEntradas(TModeloListaDeArquivos& modelo,
                          const std::vector<std::string>& entradas) {
    if (entradas.empty()) {
        modelo.MarcaTodos(true);
        return {};
    }
    std::set<size_t> escolhidas;
    const auto& linhas = modelo.Linhas();
    for (const auto& e : entradas) {
        const WideString nome = NomeNormal(e);
        const bool pasta = !nome.empty() && nome.back() == u'\\';
        bool achou = false;
        for (size_t i = 0; i < linhas.size(); ++i) {
            const WideString completo =
                RetiraBarrasIniciais(IncluiBarraFinal(linhas[i].local, false) + linhas[i].nome);
            const WideString alvo = texto::Maiusculas(completo);
            const WideString procurado = texto::Maiusculas(nome);
            if (pasta ? alvo.compare(0, procurado.size(), procurado) == 0 : alvo == procurado) {
                escolhidas.insert(i);
                achou = true;
            }
        }
        if (!achou) {
            return "entrada não encontrada no backup: \"" + e + "\"";
        }
    }
    modelo.DefineSelecao(escolhidas);
    return {};
}
