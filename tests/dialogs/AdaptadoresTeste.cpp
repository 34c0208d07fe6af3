#include <gtest/gtest.h>

#include "dialogs/AdaptadorFita.h"
#include "dialogs/AdaptadorZip.h"
#include "dialogs/ModeloListaDeArquivos.h"

namespace {

TEST(Adaptadores, EntradasDoZip) {
    TListaZIPEntry lista;
    TZIPEntry& z = lista.Acrescenta(u"docs\\", u"a.txt");
    z.pUncompressedSize = 100;
    z.pCompressedSize = 30;
    z.pModified = 45000.25;
    const auto e = EntradasDoZip(lista);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].NomeCompleto(), u"docs\\a.txt");
    EXPECT_EQ(e[0].tamanhoComprimido, 30);
    EXPECT_FALSE(e[0].ehPasta);
    TModeloListaDeArquivos m(e, TOrigemDasEntradas::Zip, false);
    const auto escolhidas = EntradasZipEscolhidas(m.Resultado(), e, lista);
    ASSERT_EQ(escolhidas.size(), 1u);
    EXPECT_EQ(escolhidas[0].first, u"docs\\a.txt");
    EXPECT_EQ(escolhidas[0].second, &lista[0]);
}

TEST(Adaptadores, EntradasDaFitaEDeVolta) {
    std::vector<std::unique_ptr<TBVDirEntryReader>> entries;
    for (const char16_t* nome : {u"C:\\d\\", u"C:\\d\\x.bin"}) {
        auto d = std::make_unique<TBVDirEntryReader>();
        d->pFileName = nome;
        d->pFileSize = 77;
        d->pTapeNumber = 2;
        d->pBlockOffset = 1234;
        entries.push_back(std::move(d));
    }
    const auto e = EntradasDaFita(entries);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_TRUE(e[0].ehPasta);
    EXPECT_EQ(e[1].nome, u"x.bin");
    EXPECT_EQ(e[1].modificado, 0);  // FILETIME 0: sem data
    TModeloListaDeArquivos m(e, TOrigemDasEntradas::Fita, false);
    const auto arquivos = ArquivosDaFitaEscolhidos(m.Resultado(), e, entries);
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_EQ(arquivos[0]->pFileName, u"C:\\d\\x.bin");
    EXPECT_EQ(arquivos[0]->pTapeNumber, 2);
    EXPECT_EQ(arquivos[0]->pBlockOffset, 1234);
    EXPECT_EQ(arquivos[0]->pFileSize, 77);
}

TEST(Adaptadores, VolumeDoCabecalho) {
    TBVHeader h;
    h.pTitle = u"Diario";
    h.pStatus = _BVParticionado;
    h.pTapeNumber = 2;
    h.pFilesCount = 9;
    h.pFilesSize = 4096;
    TModeloListaDeVolumes m({VolumeDoCabecalho(h)}, false, false, u"", true);
    EXPECT_EQ(m.Linhas()[0].nome, u"[particionado - fita #2] Diario");
    EXPECT_EQ(m.Linhas()[0].totalKB, u"4");
}

}  // namespace
