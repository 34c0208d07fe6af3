#include "cli/SelecaoCli.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "cli/PadraoDeEntrada.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "foundation/RegrasDeCaminho.h"

namespace {

// Uma entrada do backup como os padrões a veem: o nome sem a barra final.
struct TItem {
    WideString nome;
    bool pasta = false;
};

TItem ItemDoNome(const WideString& completo) {
    TItem item{NomeDeEntrada(completo), false};
    if (!item.nome.empty() && item.nome.back() == u'\\') {
        item.nome.pop_back();
        item.pasta = true;
    }
    return item;
}

std::vector<TPadraoDeEntrada> Padroes(const std::vector<std::string>& digitados) {
    return {digitados.begin(), digitados.end()};
}

bool AlgumAbrange(const std::vector<TPadraoDeEntrada>& padroes, const TItem& item) {
    return std::any_of(padroes.begin(), padroes.end(),
                       [&](const TPadraoDeEntrada& p) { return p.Abrange(item.nome, item.pasta); });
}

// Os itens que ficam: abrangidos por uma entrada (todos, sem nenhuma) e por
// nenhuma exclusão. A mensagem da primeira entrada que não abrange nada, ou de
// uma seleção sem arquivos.
std::string Escolhe(const std::vector<TItem>& itens, const std::vector<std::string>& entradas,
                    const std::vector<std::string>& exclusoes, std::vector<bool>& ficam) {
    const auto inclui = Padroes(entradas);
    const auto exclui = Padroes(exclusoes);
    std::vector<bool> achou(inclui.size(), false);
    ficam.assign(itens.size(), false);
    bool algumArquivo = false;
    for (size_t i = 0; i < itens.size(); ++i) {
        bool dentro = inclui.empty();
        for (size_t k = 0; k < inclui.size(); ++k) {
            if (inclui[k].Abrange(itens[i].nome, itens[i].pasta)) {
                achou[k] = true;
                dentro = true;
            }
        }
        ficam[i] = dentro && !AlgumAbrange(exclui, itens[i]);
        algumArquivo = algumArquivo || (ficam[i] && !itens[i].pasta);
    }
    for (size_t k = 0; k < inclui.size(); ++k) {
        if (!achou[k]) {
            return "entrada não encontrada no backup: \"" + inclui[k].Digitado() + "\"";
        }
    }
    if (!algumArquivo) {
        return exclusoes.empty() ? "nenhum arquivo a restaurar nas entradas dadas"
                                 : "nenhum arquivo a restaurar: --excluir deixou todos de fora";
    }
    return {};
}

bool Todos(const std::vector<bool>& ficam) {
    return std::all_of(ficam.begin(), ficam.end(), [](bool b) { return b; });
}

// As marcas mais altas que dão a escolha: a pasta cujos arquivos ficam todos, ou
// o arquivo. Nomes em maiúsculas; pastas sem a barra final.
struct TMarcas {
    std::set<WideString> pastas;
    std::vector<WideString> arquivos;
};

TMarcas MarcasMaisAltas(const std::vector<TItem>& itens, const std::vector<bool>& ficam) {
    struct TConta {
        size_t arquivos = 0, ficam = 0;
    };
    std::vector<WideString> maiusculos(itens.size());
    std::unordered_map<WideString, TConta> pastas;
    for (size_t i = 0; i < itens.size(); ++i) {
        if (itens[i].pasta) {
            continue;
        }
        maiusculos[i] = texto::Maiusculas(itens[i].nome);
        const WideString& nome = maiusculos[i];
        for (size_t b = nome.find(u'\\'); b != WideString::npos; b = nome.find(u'\\', b + 1)) {
            TConta& c = pastas[nome.substr(0, b)];
            ++c.arquivos;
            c.ficam += ficam[i] ? 1 : 0;
        }
    }
    TMarcas marcas;
    for (size_t i = 0; i < itens.size(); ++i) {
        if (itens[i].pasta || !ficam[i]) {
            continue;
        }
        const WideString& nome = maiusculos[i];
        bool naPasta = false;
        for (size_t b = nome.find(u'\\'); b != WideString::npos && !naPasta;
             b = nome.find(u'\\', b + 1)) {
            WideString pasta = nome.substr(0, b);
            const TConta& c = pastas[pasta];
            if (c.arquivos == c.ficam) {
                marcas.pastas.insert(std::move(pasta));
                naPasta = true;
            }
        }
        if (!naPasta) {
            marcas.arquivos.push_back(nome);
        }
    }
    return marcas;
}

// Os nós da árvore pelo nome em maiúsculas, cada pasta indexada uma vez.
class TNosPorNome {
  public:
    explicit TNosPorNome(TModeloArvoreDeArquivos& m) : pModelo(m) {}

    std::optional<size_t> No(const WideString& nome, bool pasta) {
        size_t no = pModelo.Raiz();
        for (size_t inicio = 0;;) {
            const size_t barra = nome.find(u'\\', inicio);
            const bool ultimo = barra == WideString::npos;
            const TIndice& indice = Indice(no);
            const auto& filhos = ultimo && !pasta ? indice.arquivos : indice.pastas;
            const auto it = filhos.find(nome.substr(inicio, barra - inicio));
            if (it == filhos.end()) {
                return std::nullopt;
            }
            if (ultimo) {
                return it->second;
            }
            no = it->second;
            inicio = barra + 1;
        }
    }

  private:
    struct TIndice {
        std::unordered_map<WideString, size_t> pastas, arquivos;
    };
    const TIndice& Indice(size_t no) {
        auto it = pIndices.find(no);
        if (it != pIndices.end()) {
            return it->second;
        }
        pModelo.ExpandeNo(no);
        TIndice& indice = pIndices[no];
        const TNoArvore& n = pModelo.No(no);
        for (const size_t d : n.diretorios) {
            indice.pastas.emplace(texto::Maiusculas(pModelo.No(d).caption), d);
        }
        for (const size_t a : n.arquivos) {
            indice.arquivos.emplace(texto::Maiusculas(pModelo.No(a).caption), a);
        }
        return indice;
    }

    TModeloArvoreDeArquivos& pModelo;
    std::map<size_t, TIndice> pIndices;
};

// O caminho comum aos dois modelos: sem seleção, ou quando as exclusões não
// tiram nada, "restaurar todos"; senão marca() recebe os itens e quais ficam.
template <class Modelo, class Itens, class Marca>
std::string MarcaSelecao(Modelo& modelo, const std::vector<std::string>& entradas,
                         const std::vector<std::string>& exclusoes, Itens itens, Marca marca) {
    if (entradas.empty() && exclusoes.empty()) {
        modelo.MarcaTodos(true);
        return {};
    }
    const std::vector<TItem> lista = itens();
    std::vector<bool> ficam;
    const std::string erro = Escolhe(lista, entradas, exclusoes, ficam);
    if (!erro.empty()) {
        return erro;
    }
    if (entradas.empty() && Todos(ficam)) {
        modelo.MarcaTodos(true);
        return {};
    }
    marca(lista, ficam);
    return {};
}

}  // namespace

std::string MarcaEntradas(TModeloArvoreDeArquivos& modelo, const std::vector<std::string>& entradas,
                          const std::vector<std::string>& exclusoes) {
    auto itens = [&] {
        std::vector<TItem> r;
        r.reserve(modelo.NumeroDeEntradas());
        for (size_t i = 0; i < modelo.NumeroDeEntradas(); ++i) {
            r.push_back(ItemDoNome(modelo.Entrada(i).NomeCompleto()));
        }
        return r;
    };
    auto marca = [&](const std::vector<TItem>& lista, const std::vector<bool>& ficam) {
        const TMarcas marcas = MarcasMaisAltas(lista, ficam);
        TNosPorNome nos(modelo);
        std::set<size_t> marcados;
        for (const auto& p : marcas.pastas) {
            if (const auto no = nos.No(p, true)) {
                marcados.insert(*no);
            }
        }
        for (const auto& a : marcas.arquivos) {
            if (const auto no = nos.No(a, false)) {
                marcados.insert(*no);
            }
        }
        modelo.DefineSelecao({marcados.begin(), marcados.end()});
    };
    return MarcaSelecao(modelo, entradas, exclusoes, itens, marca);
}

std::string MarcaEntradas(TModeloListaDeArquivos& modelo, const std::vector<std::string>& entradas,
                          const std::vector<std::string>& exclusoes) {
    auto itens = [&] {
        std::vector<TItem> r;
        r.reserve(modelo.Linhas().size());
        for (const auto& l : modelo.Linhas()) {
            r.push_back(ItemDoNome(IncluiBarraFinal(l.local, false) + l.nome));
        }
        return r;
    };
    auto marca = [&](const std::vector<TItem>&, const std::vector<bool>& ficam) {
        std::set<size_t> escolhidas;
        for (size_t i = 0; i < ficam.size(); ++i) {
            if (ficam[i]) {
                escolhidas.insert(i);
            }
        }
        modelo.DefineSelecao(escolhidas);
    };
    return MarcaSelecao(modelo, entradas, exclusoes, itens, marca);
}
