#include "dialogs/AdaptadorFita.h"

#include "foundation/DataHoraTexto.h"

TVolumeParaLista VolumeDoCabecalho(const TBVHeader& header) {
    TVolumeParaLista v;
    v.titulo = header.pTitle;
    v.particionado = header.pStatus == _BVParticionado;
    v.numeroFita = header.pTapeNumber;
    v.criacao = header.pDateTime;
    v.arquivos = header.pFilesCount;
    v.tamanho = header.pFilesSize;
    return v;
}

TListaDeEntradas EntradasDaFita(const std::vector<std::unique_ptr<TBVDirEntryReader>>& entries) {
    TListaDeEntradas r;
    r.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const TBVDirEntryReader& d = *entries[i];
        TEntradaDeBackup e = EntradaDoNome(d.pFileName);
        e.ehPasta = d.IsDir();
        e.tamanho = d.pFileSize;
        e.modificado = DataHoraLocalDeFileTime(d.pFileLastWriteTime);
        e.atributos = d.pFileAttr;
        e.indiceNaOrigem = i;
        r.push_back(std::move(e));
    }
    return r;
}

TListaDeArquivosARestaurar ArquivosDaFitaEscolhidos(
    const TSelecaoDeArquivos& selecao, const TListaDeEntradas& entradas,
    const std::vector<std::unique_ptr<TBVDirEntryReader>>& entries) {
    TListaDeArquivosARestaurar r;
    for (size_t i : selecao.entradas) {
        const TBVDirEntryReader& d = *entries.at(entradas.at(i).indiceNaOrigem);
        r.push_back(std::make_unique<TRestoreTapeFileInfo>(d.pFileName, d.pTapeNumber,
                                                           d.pBlockOffset, d.pFileSize));
    }
    return r;
}
