// Varredura da fita pelo leitor: lista de volumes, cabeçalho danificado pulado,
// fita só com o bloco de validação, último volume que continua em outra fita,
// fitas com setmarks e com o setmark alternativo.
#include "LeitorDeFitaApoio.h"

namespace {

// Builds synthetic tapes, loads them into a virtual unit and checks the volume list the reader
// holds once it is open. Volume describes one backup, Fita groups several on a single tape, and
// the gera functions lay them out; Titulos then reads the titles back from the reader. A tape has
// to be altered before Carrega, and Carrega has to come before Abre, because the tests expect the
// list to be ready when Abre returns. The reader numbers headers and directories from 1, while the
// generator's dispostos vector starts at 0.
constexpr int32_t kBloco = 16384;

// Item i is asked for 1000 + 7000 * i bytes, so n = 3 gives 1000, 8000 and 15000. The name takes
// its digit from u'0' + i, which stays a digit only up to n = 10.
gera::VolumeGerado Volume(std::u16string titulo, int n, uint16_t versao = 8) {
    gera::VolumeGerado v;
    v.cabecalho.titulo = std::move(titulo);
    v.cabecalho.versao = versao;
    for (int i = 0; i < n; ++i) {
        v.itens.push_back(Item(u"C:\\dados\\a" + std::u16string(1, u'0' + i) + u".txt",
                               ConteudoDeTeste(1000 + 7000 * i, static_cast<uint8_t>(i))));
    }
    return v;
}

gera::FitaSimples Fita(std::vector<gera::VolumeGerado> volumes, bool setmarks) {
    gera::FitaSimples f;
    f.tamanhoBloco = kBloco;
    f.validacao.usaSetmarks = setmarks;
    f.volumes = std::move(volumes);
    return f;
}

std::vector<std::u16string> Titulos(const TKAPTapeReader& leitor) {
    std::vector<std::u16string> t;
    // Entries are numbered from 1, so the loop includes BVHeaderCount() itself and an empty list
    // gives an empty vector.
    for (size_t i = 1; i <= leitor.BVHeaderCount(); ++i) {
        t.push_back(leitor.BVHeaderEntry(i).pTitle);
    }
    return t;
}

TEST(LeitorVarredura, ListaOsVolumesComOsDiretoriosSemEntradas) {
    for (bool setmarks : {true, false}) {
        SCOPED_TRACE(setmarks);
        UnidadeDeTeste u;
        std::vector<gera::VolumeDisposto> dispostos;
        u.Carrega(gera::MontaFitaSimples(
                      Fita({Volume(u"Segunda", 2), Volume(u"Terça", 3, 6), Volume(u"Quarta", 1)},
                           setmarks),
                      &dispostos),
                  setmarks);
        auto leitor = u.Abre(kBloco);
        EXPECT_EQ(Titulos(*leitor), (std::vector<std::u16string>{u"Segunda", u"Terça", u"Quarta"}));
        ASSERT_EQ(leitor->BVDirCount(), 3u);
        for (size_t i = 1; i <= 3; ++i) {
            // The scan records where a directory lies, not its contents: the count stays 0 until
            // ReadBVDirEntries is called for that volume.
            EXPECT_EQ(leitor->BVDirEntry(i).EntryCount(), 0u);
            EXPECT_EQ(leitor->BVDirEntry(i).pbvDirTapePosition, dispostos[i - 1].posDiretorio);
            EXPECT_EQ(leitor->BVHeaderEntry(i).pStatus, _BVCompleto);
        }
        // Volume 2 is "Terça", built with three files and header version 6, so its layout is
        // dispostos[1].
        leitor->ReadBVDirEntries(2);
        EXPECT_EQ(leitor->BVDirEntry(2).EntryCount(), 3u);
        EXPECT_EQ(leitor->BVDirEntry(2).pPosFirstFile, dispostos[1].posPrimeiroArquivo);
    }
}

TEST(LeitorVarredura, CabecalhoDanificadoPulaSoAqueleVolume) {
    for (bool setmarks : {true, false}) {
        SCOPED_TRACE(setmarks);
        UnidadeDeTeste u;
        std::vector<gera::VolumeDisposto> dispostos;
        gera::FitaGerada fita = gera::MontaFitaSimples(
            Fita({Volume(u"Um", 1), Volume(u"Dois", 2), Volume(u"Três", 1)}, setmarks), &dispostos);
        // Só a assinatura do primeiro cabeçalho muda.
        fita.Objetos()[static_cast<size_t>(dispostos[0].posCabecalho)].bytes[0] = 'X';
        u.Carrega(fita, setmarks);
        auto leitor = u.Abre(kBloco);
        EXPECT_EQ(Titulos(*leitor), (std::vector<std::u16string>{u"Dois", u"Três"}));
        // The directory of the damaged volume drops out together with its header, so the same
        // index still means the same volume in both lists.
        EXPECT_EQ(leitor->BVDirCount(), 2u);
    }
}

TEST(LeitorVarredura, FitaSoComOBlocoDeValidacaoNaoTemVolumes) {
    UnidadeDeTeste u;
    u.Carrega(gera::MontaFitaSimples(Fita({}, true)));
    auto leitor = u.Abre(kBloco);
    EXPECT_EQ(leitor->BVHeaderCount(), 0u);
    EXPECT_EQ(leitor->BVDirCount(), 0u);
}

TEST(LeitorVarredura, MensagensDeEsperaSemJanela) {
    UnidadeDeTeste u;
    u.Carrega(gera::MontaFitaSimples(Fita({Volume(u"Um", 1)}, true)));
    auto leitor = u.Abre(kBloco);
    EXPECT_EQ(leitor->MensagemDeEspera(), W("\rMontando a lista de volumes de backup da fita..."));
    EXPECT_GT(u.porta.MensagensProcessadas(), 0);
}

TEST(LeitorVarredura, UltimoVolumeContinuaEmOutraFita) {
    for (bool setmarks : {true, false}) {
        SCOPED_TRACE(setmarks);
        UnidadeDeTeste u;
        gera::FitasDoVolume f;
        f.tamanhoBloco = kBloco;
        f.validacao.usaSetmarks = setmarks;
        f.antes = {Volume(u"Antes", 2)};
        f.volume = Volume(u"Grande", 4);
        // A single cut after one block of "Grande" spreads it over two tapes.
        f.blocosPorFita = {1};
        const gera::FitasGeradas fitas = gera::MontaFitasDoVolume(f);
        ASSERT_EQ(fitas.fitas.size(), 2u);
        u.Carrega(fitas.fitas, setmarks);
        auto leitor = u.Abre(kBloco);
        EXPECT_EQ(Titulos(*leitor), (std::vector<std::u16string>{u"Antes", u"Grande"}));
        // Two headers but one directory: the directory of "Grande" is written on its last tape,
        // which the scan of tape 1 does not reach.
        EXPECT_EQ(leitor->BVDirCount(), 1u);
        EXPECT_EQ(leitor->BVHeaderEntry(2).pStatus, _BVParticionado);
        // Both tapes are in the unit, yet opening the reader must not move on to the second.
        EXPECT_EQ(leitor->NumeroDaFitaCorrente(), 1);
    }
}

TEST(LeitorVarredura, VolumeQueContinuaDeOutraFitaEOPrimeiro) {
    UnidadeDeTeste u;
    gera::FitasDoVolume f;
    f.tamanhoBloco = kBloco;
    f.volume = Volume(u"Grande", 3);
    f.blocosPorFita = {1};
    f.depois = {Volume(u"Depois", 1)};
    const gera::FitasGeradas fitas = gera::MontaFitasDoVolume(f);
    // Only the second tape is loaded, so the reader meets "Grande" first through its continuation.
    u.Carrega(std::vector<gera::FitaGerada>{fitas.fitas[1]});
    auto leitor = u.Abre(kBloco);
    EXPECT_EQ(Titulos(*leitor), (std::vector<std::u16string>{u"Grande", u"Depois"}));
    // Here "Grande" ends on the loaded tape, so its directory is found as well as that of
    // "Depois", although its status remains partitioned.
    EXPECT_EQ(leitor->BVDirCount(), 2u);
    EXPECT_EQ(leitor->BVHeaderEntry(1).pStatus, _BVParticionado);  // fita 2
    EXPECT_EQ(leitor->NumeroDaFitaCorrente(), 2);
}

}  // namespace

namespace {

TEST(LeitorVarredura, VolumeComSenhaTrazASenhaNoCabecalho) {
    UnidadeDeTeste u;
    gera::VolumeGerado v = Volume(u"Protegido", 1);
    v.cabecalho.temSenha = true;
    v.cabecalho.senha = u"Segredo!";
    gera::VolumeGerado semSenha = Volume(u"Aberto", 1, 3);  // versão 3 sem senha: sem a cadeia
    u.Carrega(gera::MontaFitaSimples(Fita({v, semSenha}, true)));
    auto leitor = u.Abre(kBloco);
    // The entries below are read by index, so a wrong count has to stop the test here.
    ASSERT_EQ(leitor->BVHeaderCount(), 2u);
    EXPECT_TRUE(leitor->BVHeaderEntry(1).pTemSenha);
    EXPECT_EQ(leitor->BVHeaderEntry(1).pSenha, u"Segredo!");
    EXPECT_FALSE(leitor->BVHeaderEntry(2).pTemSenha);
    EXPECT_TRUE(leitor->BVHeaderEntry(2).pSenha.empty());
}

}  // namespace
