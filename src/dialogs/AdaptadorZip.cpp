#include "dialogs/AdaptadorZip.h"

TListaDeEntradas EntradasDoZip(const TListaZIPEntry& lista) {
    TListaDeEntradas r;
    r.reserve(lista.size());
    for (size_t i = 0; i < lista.size(); ++i) {
        const TZIPEntry& z = lista[i];
        TEntradaDeBackup e;
        e.pasta = WideString(z.pPath);
        e.nome = WideString(z.pName);
        e.tamanho = z.pUncompressedSize;
        e.tamanhoComprimido = z.pCompressedSize;
        e.modificado = z.pModified;
        e.ehPasta = z.pName.empty();
        e.indiceNaOrigem = i;
        r.push_back(std::move(e));
    }
    return r;
}

std::vector<std::pair<WideString, const TZIPEntry*>> EntradasZipEscolhidas(
    const TSelecaoDeArquivos& selecao, const TListaDeEntradas& entradas,
    const TListaZIPEntry& lista) {
    std::vector<std::pair<WideString, const TZIPEntry*>> r;
    for (size_t i : selecao.entradas) {
        const TEntradaDeBackup& e = entradas.at(i);
        r.emplace_back(e.NomeCompleto(), &lista.at(e.indiceNaOrigem));
    }
    return r;
}
