/*
 * Finds which folder to name when a destination is missing, and writes the sentence that says so.
 * The folder is derived from the exception's path, or from the destination when that path does not
 * help, and the sentence adds a reason if its root is not mapped.
 */
#include "app/PastaQueFalta.h"

#include "foundation/CriaPastas.h"
#include "foundation/RegrasDeCaminho.h"
#include "platform/Caminhos.h"

namespace {

// "C:\Dados\" -> "C:\Dados"; a raiz "C:\" fica como está.
WideString SemBarraFinal(WideString pasta) {
    // Stopping at the root length keeps "C:\" whole, since "C:" alone would not name the root.
    while (pasta.size() > RaizDoCaminho(pasta).size() && pasta.back() == u'\\') {
        pasta.pop_back();
    }
    if (CaminhoUNC(pasta) && pasta.back() == u'\\') {
        pasta.pop_back();  // "\\srv\sh\" -> "\\srv\sh"
    }
    return pasta;
}

WideString PorQueNaoHaRaiz(const WideString& pasta) {
    if (CaminhoComUnidade(IncluiBarraFinal(pasta, false))) {
        return u"a unidade " + pasta.substr(0, 2) + W(" não está mapeada em [UNIDADES] do KAP.ini");
    }
    if (CaminhoUNC(pasta)) {
        const WideString raiz = RaizDoCaminho(pasta);
        return u"o compartilhamento " + raiz.substr(0, raiz.size() - 1) +
               W(" não está mapeado em [UNIDADES] do KAP.ini");
    }
    return W("o caminho não começa com uma unidade nem com um compartilhamento");
}

}  // namespace

WideString PastaQueFalta(const WideString& caminhoDaExcecao, const WideString& origem,
                         const WideString& destino, const WideString& arquivo) {
    WideString c = plataforma::SemPrefixoLongo(caminhoDaExcecao);
    // An empty path, or that of the backup itself, says nothing about the destination. The chosen
    // destination is used then, or the file's own folder when restoring to the original location.
    if (c.empty() || texto::IguaisSemCaixa(c, plataforma::SemPrefixoLongo(origem))) {
        c = destino.empty() ? ParteDePasta(arquivo) : destino;
    } else if (c.back() != u'\\') {
        // A path without a final bar is taken as a file: "D:\R\Docs\a.txt" ends up as "D:\R\Docs".
        c = ParteDePasta(c);
    }
    return SemBarraFinal(c);
}

WideString TextoPastaNaoExiste(const WideString& pasta, bool localOriginal) {
    WideString t = u"A pasta \"" + pasta + W("\" não existe e não pode ser criada");
    const auto origem =
        localOriginal ? plataforma::OrigemDoCaminho::Backup : plataforma::OrigemDoCaminho::Pessoa;
    if (!plataforma::RaizMapeada(pasta, origem)) {
        t += u" (" + PorQueNaoHaRaiz(pasta) + u").";
    }
    return t;
}
