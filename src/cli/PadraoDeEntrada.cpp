/*
 * Matches entry names against typed patterns, level by level. The constructor normalizes the
 * pattern and splits it once; Casa then compares a whole name of the right type, and Abrange adds
 * what lies below a matching folder. Names passed in must already have the form NomeDeEntrada
 * gives, because only the pattern is normalized here.
 */
#include "cli/PadraoDeEntrada.h"

#include <algorithm>

#include "foundation/RegrasDeCaminho.h"
#include "platform/Arquivos.h"

namespace {

// Yields at least one part, even for an empty name. The views point into nome, which must outlive
// them.
std::vector<WideStringView> Partes(WideStringView nome) {
    std::vector<WideStringView> r;
    for (size_t inicio = 0;;) {
        const size_t barra = nome.find(u'\\', inicio);
        r.push_back(nome.substr(inicio, barra - inicio));
        if (barra == WideStringView::npos) {
            return r;
        }
        inicio = barra + 1;
    }
}

bool TemCuringa(WideStringView parte) {
    return parte.find_first_of(u"*?") != WideStringView::npos;
}

bool ParteCasa(WideStringView nome, const WideString& padrao) {
    return TemCuringa(padrao) ? plataforma::NomeCombinaComMascara(nome, padrao)
                              : texto::IguaisSemCaixa(nome, padrao);
}

}  // namespace

WideString NomeDeEntrada(WideStringView nome) {
    WideString n(nome);
    std::replace(n.begin(), n.end(), u'/', u'\\');
    // Done after the replacement, so leading "/" are removed too.
    return RetiraBarrasIniciais(n);
}

TPadraoDeEntrada::TPadraoDeEntrada(const std::string& digitado) : pDigitado(digitado) {
    WideString nome = NomeDeEntrada(texto::DeUtf8(digitado));
    pPastas = !nome.empty() && nome.back() == u'\\';
    if (pPastas) {
        // Otherwise the final separator would add an empty last part that no name could match.
        nome.pop_back();
    }
    for (const WideStringView parte : Partes(nome)) {
        pPartes.emplace_back(parte);
        // Only a part that is exactly "**" spans levels; "a**" remains an ordinary mask for one
        // level.
        pNiveis = pNiveis || parte == u"**";
    }
}

bool TPadraoDeEntrada::Casa(WideStringView nome, bool pasta) const {
    if (pasta != pPastas) {
        return false;
    }
    const std::vector<WideStringView> partes = Partes(nome);
    const size_t np = pPartes.size(), nn = partes.size();
    if (!pNiveis) {
        if (np != nn) {
            return false;
        }
        for (size_t i = 0; i < np; ++i) {
            if (!ParteCasa(partes[i], pPartes[i])) {
                return false;
            }
        }
        return true;
    }
    // casa[i][j]: as partes do padrão a partir de i casam com as do nome a partir de j.
    std::vector<std::vector<char>> casa(np + 1, std::vector<char>(nn + 1, 0));
    casa[np][nn] = 1;
    // Filled from the end, since a cell reads the row below and the cell to its right. With
    // "a\**\c", the name "a\c" matches by letting "**" take nothing, and "a\x\y\c" by letting it
    // take two levels. "a\**" does not match "a", as a final "**" must take one.
    for (size_t i = np; i-- > 0;) {
        const bool estrelas = pPartes[i] == u"**";
        for (size_t j = nn + 1; j-- > 0;) {
            const bool resta = j < nn;
            if (estrelas) {
                // Nenhum nível (só fora do fim), ou mais um nível.
                casa[i][j] = (i + 1 < np && casa[i + 1][j]) ||
                             (resta && (casa[i][j + 1] || casa[i + 1][j + 1]));
            } else {
                casa[i][j] = resta && casa[i + 1][j + 1] && ParteCasa(partes[j], pPartes[i]);
            }
        }
    }
    return casa[0][0] != 0;
}

bool TPadraoDeEntrada::Abrange(WideStringView nome, bool pasta) const {
    if (Casa(nome, pasta)) {
        return true;
    }
    if (!pPastas) {
        return false;
    }
    // For "a\b\c" this tries "a" and then "a\b", both as folders; the full name was already tried
    // above with its own type.
    for (size_t barra = nome.find(u'\\'); barra != WideStringView::npos;
         barra = nome.find(u'\\', barra + 1)) {
        if (Casa(nome.substr(0, barra), true)) {
            return true;
        }
    }
    return false;
}
