/*
 * Turns the result of comparing a backup with a folder into the text of the final notice. The
 * entries with differences are picked out first, and with none of them and no read failures a
 * fixed sentence is returned. Otherwise the text grows in order: the count, one line per listed
 * entry, how many were left off the list, and the read failures.
 */
#include "app/AvisoDaComparacao.h"

namespace {

WideString NomesDasDiferencas(uint32_t d) {
    struct Nome {
        uint32_t bit;
        const char16_t* texto;
    };
    // The table order is the order of the words in the notice, whatever the bit values: kTamanho
    // together with kData gives "tamanho, data".
    static const Nome nomes[] = {
        {diferenca::kAusente, u"ausente na pasta"},
        {diferenca::kIlegivel, u"ilegível"},
        {diferenca::kTamanho, u"tamanho"},
        {diferenca::kConteudo, u"conteúdo"},
        {diferenca::kData, u"data"},
        {diferenca::kAtributos, u"atributos"},
    };
    WideString r;
    for (const Nome& n : nomes) {
        if (d & n.bit) {
            r += (r.empty() ? WideString() : WideString(u", ")) + n.texto;
        }
    }
    return r;
}

WideString Quantos(uint64_t n, const WideString& um, const WideString& varios) {
    // Only exactly 1 takes the singular; 0 would fall in the plural.
    return n == 1 ? u"1 " + um : texto::Decimal(n) + u" " + varios;
}

}  // namespace

WideString TextoDoAvisoDaComparacao(const TResumoRestauracao& resumo,
                                    const std::vector<TEntradaComparada>& comparadas,
                                    const WideString& pasta) {
    // Pointers into comparadas, not copies, so they hold only while that vector is left unchanged.
    std::vector<const TEntradaComparada*> diferentes;
    for (const TEntradaComparada& e : comparadas) {
        if (e.diferencas != 0) {
            diferentes.push_back(&e);
        }
    }
    const int64_t falhas = resumo.NaoRestaurados();
    if (diferentes.empty() && falhas == 0) {
        return W("Comparação concluída: nenhuma diferença encontrada.");
    }
    WideString r = W("Comparação concluída: ");
    r += diferentes.empty() ? W("nenhuma entrada diferente.")
                            : Quantos(static_cast<uint64_t>(diferentes.size()),
                                      W("entrada diferente:"), W("entradas diferentes:"));
    for (size_t i = 0; i < diferentes.size() && i < kDiferencasNoAviso; ++i) {
        const WideString& destino = diferentes[i]->destino;
        // The folder comes off only when something remains after it: with "C:\Dados\",
        // "C:\Dados\sub\a.txt" becomes "sub\a.txt". A path outside the folder, or equal to it, is
        // shown whole. The comparison is case-sensitive.
        const bool naPasta =
            destino.size() > pasta.size() && destino.compare(0, pasta.size(), pasta) == 0;
        r += u"\n" + (naPasta ? destino.substr(pasta.size()) : destino) + u" (" +
             NomesDasDiferencas(diferentes[i]->diferencas) + u")";
    }
    // With 23 differing entries, 20 are listed and the line says 3 more. The test also keeps the
    // unsigned subtraction from wrapping.
    if (diferentes.size() > kDiferencasNoAviso) {
        r += W("\n... e mais ") +
             texto::Decimal(static_cast<uint64_t>(diferentes.size() - kDiferencasNoAviso)) + u".";
    }
    if (falhas > 0) {
        r += u"\n" + Quantos(static_cast<uint64_t>(falhas), W("item falhou na leitura."),
                             W("itens falharam na leitura."));
    }
    return r;
}
