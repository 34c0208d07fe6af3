#include "zip/ListaZip.h"

#include <algorithm>

namespace {

// Caracteres por bloco de textos (128 KiB): o nome mais longo que um registro
// guarda (64 Ki bytes) sempre cabe num bloco novo.
constexpr size_t kCaracteresPorBloco = 64 * 1024;

}  // namespace

WideString TZIPEntry::NomeCompleto() const {
    WideString r;
    r.reserve(pPath.size() + pName.size());
    r.append(pPath);
    r.append(pName);
    return r;
}

uint8_t TZIPEntry::Ratio() const {
    if (pUncompressedSize == 0 || pCompressedSize >= pUncompressedSize) {
        return 0;
    }
    const double r = static_cast<double>(pCompressedSize) / static_cast<double>(pUncompressedSize);
    return static_cast<uint8_t>(100 - static_cast<int>(r * 100));
}

char16_t* TListaZIPEntry::Guarda(size_t n) {
    if (n > pLivres) {
        const size_t tamanho = std::max(n, kCaracteresPorBloco);
        pBlocos.emplace_back(new char16_t[tamanho]);  // sem zerar: tudo é escrito antes de lido
        pLivre = pBlocos.back().get();
        pLivres = tamanho;
    }
    char16_t* p = pLivre;
    pLivre += n;
    pLivres -= n;
    return p;
}

TZIPEntry& TListaZIPEntry::Acrescenta(WideStringView pasta, WideStringView nome) {
    char16_t* p = Guarda(pasta.size() + nome.size());
    char16_t* q = std::transform(pasta.begin(), pasta.end(), p,
                                 [](char16_t c) { return c == u'/' ? u'\\' : c; });
    std::copy(nome.begin(), nome.end(), q);
    TZIPEntry& e = pEntradas.emplace_back();
    e.pPath = WideStringView(p, pasta.size());
    e.pName = WideStringView(q, nome.size());
    return e;
}
