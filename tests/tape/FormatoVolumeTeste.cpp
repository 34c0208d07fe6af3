// Fitas inteiras feitas pelo gerador e lidas pelo leitor: blocos de controle,
// volumes simples em cada versão, marcas de arquivo e contas de blocos.
#include <gtest/gtest.h>

#include <zlib.h>
#include <sstream>

#include "FormatoFonteDeTeste.h"
#include "gera/BlocosDeFita.h"
#include "gera/VolumeFita.h"
#include "tape/format/CabecalhoDoVolume.h"
#include "tape/format/DiretorioDoVolume.h"
#include "tape/format/MarcasDeArquivo.h"

namespace {

using Tipo = gera::ObjetoDeFita::Tipo;

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Rótulo ABC gravado, sem setmarks e sem media manager, conferido byte a byte.
TEST(FormatoVolume, BlocoDeValidacaoComRotulo) {
    gera::ValidacaoGerada v;
    v.usaSetmarks = false;
    v.rotulo = "ABC";
    const auto bloco = gera::BlocoDeValidacao(v, 512);
    ASSERT_EQ(bloco.size(), 512u);
    std::vector<uint8_t> esperado(512, 0);
    const auto assinatura = Bytes("K.A.P. Backup");
    std::copy(assinatura.begin(), assinatura.end(), esperado.begin());
    esperado[13] = 5;
    esperado[16] = 'A';
    esperado[17] = 'B';
    esperado[18] = 'C';
    EXPECT_EQ(bloco, esperado);
}

// Media manager "MM" (N = 2) e pool "P": o pool começa 2N bytes depois da contagem do nome.
TEST(FormatoVolume, BlocoDeValidacaoComMediaManager) {
    gera::ValidacaoGerada v;
    v.usaMediaManager = true;
    v.nomeMediaManager = "MM";
    v.nomeMediaPool = std::u16string(1, u'P');
    const auto b = gera::BlocoDeValidacao(v, 64);
    EXPECT_EQ(b[15], 1);
    EXPECT_EQ(b[24], 1);
    const std::vector<uint8_t> campos(b.begin() + 25, b.begin() + 39);
    EXPECT_EQ(campos, (std::vector<uint8_t>{2, 0, 0, 0, 'M', 'M', 0, 0, 1, 0, 0, 0, 'P', 0}));
    EXPECT_TRUE(std::all_of(b.begin() + 39, b.end(), [](uint8_t x) { return x == 0; }));
}

TEST(FormatoVolume, BlocosDeFimDeParticaoEDeVolume) {
    const auto particao = gera::BlocoDeFimDeParticao(43);
    EXPECT_EQ(particao, Bytes("K.A.P. Backup - backup volume partition end"));
    const auto volume = gera::BlocoDeFimDeVolume(100);
    EXPECT_EQ(std::vector<uint8_t>(volume.begin(), volume.begin() + 33),
              Bytes("K.A.P. Backup - backup volume end"));
    EXPECT_TRUE(std::all_of(volume.begin() + 33, volume.end(), [](uint8_t x) { return x == 0; }));
    EXPECT_THROW(gera::BlocoDeFimDeParticao(42), std::length_error);
}

std::vector<uint8_t> Conteudo(size_t n, uint8_t semente) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(semente + i * 7);
    }
    return v;
}

constexpr int32_t kBloco = 512;

gera::VolumeGerado Volume(uint16_t versaoCabecalho, const std::u16string& titulo) {
    gera::VolumeGerado v;
    v.cabecalho.versao = versaoCabecalho;
    v.cabecalho.titulo = titulo;
    v.cabecalho.dataHora = 45000.25;
    v.itens = {
        ItemDeTeste(u"C:\\d\\", {}, 0x10),
        ItemDeTeste(u"C:\\d\\a.txt", Conteudo(1000, 1)),
        ItemDeTeste(u"C:\\d\\vazio.txt"),
        ItemDeTeste(u"C:\\d\\exato.bin", Conteudo(3 * kBloco, 2)),
        ItemDeTeste(u"C:\\d\\último.bin", Conteudo(kBloco - 20, 3)),
    };
    return v;
}

TBVHeader LeCabecalho(FonteDeTeste& fonte, int64_t posicao) {
    fonte.posicao = posicao;
    fonte.operacao = _ReadingBVHeader;
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    TBVHeader h;
    h.Load(r);
    return h;
}

// Lê um arquivo como a restauração fará; devolve quantos blocos ele ocupou.
int64_t ConfereArquivo(FonteDeTeste& fonte, const TBVHeader& h, const TBVDirReader& d,
                       const TBVDirEntryReader& e, const std::vector<uint8_t>& dados) {
    fonte.posicao = d.pPosFirstFile + e.pBlockOffset;
    fonte.operacao = _ReadingFiles;
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    int64_t bytesDeMarcas = 0;
    if (h.UsesStartEndFileFlags()) {
        TStartFileFlag inicio;
        inicio.Load(r);
        EXPECT_EQ(inicio.pFileName, e.pFileName);
        EXPECT_EQ(inicio.pFileSize, e.pFileSize);
        bytesDeMarcas += inicio.Size();
    }
    std::vector<uint8_t> lidos(static_cast<size_t>(e.pTapeFileSize));
    r.Read(lidos.data(), static_cast<int32_t>(lidos.size()));
    EXPECT_EQ(lidos, dados);
    const auto crc =
        static_cast<uint32_t>(crc32(0L, lidos.data(), static_cast<uInt>(lidos.size())));
    EXPECT_EQ(static_cast<uint32_t>(e.pCRC32), crc);
    if (h.UsesStartEndFileFlags()) {
        TEndFileFlag fim;
        fim.Load(r);
        EXPECT_EQ(fim.pCRC32, e.pCRC32);
        bytesDeMarcas += TEndFileFlag::Size();
    }
    const int64_t total = bytesDeMarcas + e.pTapeFileSize;
    EXPECT_EQ(fonte.posicao - (d.pPosFirstFile + e.pBlockOffset),
              (total + kBloco - 1) / kBloco);  // o leitor parou no último bloco usado
    return (total + kBloco - 1) / kBloco;
}

struct CasoDeFita {
    uint16_t versaoCabecalho;
    uint16_t versaoDiretorio;
    uint16_t versaoEntradas;
    bool setmarks;
};

class FormatoVolumeInteiro : public ::testing::TestWithParam<CasoDeFita> {};

TEST_P(FormatoVolumeInteiro, CadaParteDoVolumeEstaOndeODiretorioDiz) {
    const auto c = GetParam();
    gera::FitaSimples f;
    f.tamanhoBloco = kBloco;
    f.validacao.usaSetmarks = c.setmarks;
    for (const std::u16string titulo : {u"primeiro", u"segundo"}) {
        auto v = Volume(c.versaoCabecalho, titulo);
        v.versaoDiretorio = c.versaoDiretorio;
        v.versaoEntradas = c.versaoEntradas;
        f.volumes.push_back(v);
    }
    std::vector<gera::VolumeDisposto> dispostos;
    const auto fita = gera::MontaFitaSimples(f, &dispostos);
    const auto& objetos = fita.Objetos();
    EXPECT_EQ(objetos[0].bytes, gera::BlocoDeValidacao(f.validacao, kBloco));
    EXPECT_EQ(dispostos[0].posCabecalho, 1);

    FonteDeTeste fonte(kBloco, {objetos});
    for (size_t iv = 0; iv < dispostos.size(); ++iv) {
        SCOPED_TRACE(iv);
        const auto& disposto = dispostos[iv];
        const TBVHeader h = LeCabecalho(fonte, disposto.posCabecalho);
        EXPECT_EQ(h.pTitle, f.volumes[iv].cabecalho.titulo);
        EXPECT_EQ(h.pFilesCount, 5u);
        EXPECT_EQ(h.pFilesSize, 1000 + 3 * kBloco + kBloco - 20);
        EXPECT_EQ(objetos[disposto.posPrimeiroArquivo - 1].tipo, Tipo::Filemark);

        fonte.posicao = disposto.posDiretorio;
        fonte.operacao = _ReadingBVDir;
        TTapeBlockReader leitorDir(fonte, gera::BlocoDeFimDeParticao(kBloco));
        TBVDirReader d;
        d.Load(leitorDir, true);
        const auto fimDir = static_cast<size_t>(fonte.posicao);  // bloco seguinte ao diretório
        EXPECT_EQ(d.pbvDirTapePosition, disposto.posDiretorio);
        EXPECT_EQ(d.pPosFirstFile, disposto.posPrimeiroArquivo);
        EXPECT_EQ(objetos[disposto.posDiretorio - 1].tipo, Tipo::Filemark);
        ASSERT_EQ(d.EntryCount(), 5u);

        // Arquivos em sequência: cada um começa onde o anterior terminou.
        int64_t proximo = 0;
        for (size_t i = 1; i <= d.EntryCount(); ++i) {
            const auto& e = d.Entry(i);
            if (e.IsDir()) {
                continue;
            }
            EXPECT_EQ(e.pBlockOffset, proximo) << texto::ParaUtf8(e.pFileName);
            proximo += ConfereArquivo(fonte, h, d, e, f.volumes[iv].itens[i - 1].dados);
        }
        // Um arquivo de 0 byte ocupa um bloco (as marcas) só com marcas.
        const auto& vazio = d.Entry(3);
        const auto& exato = d.Entry(4);
        EXPECT_EQ(exato.pBlockOffset - vazio.pBlockOffset, h.UsesStartEndFileFlags() ? 1 : 0);
        EXPECT_EQ(disposto.posPrimeiroArquivo + proximo + 1, disposto.posDiretorio);

        // Fim do volume depois do diretório: setmark, ou filemark e bloco de fim de volume.
        if (c.setmarks) {
            EXPECT_EQ(objetos[fimDir].tipo, Tipo::Setmark);
        } else {
            EXPECT_EQ(objetos[fimDir].tipo, Tipo::Filemark);
            EXPECT_EQ(objetos[fimDir + 1].bytes, gera::BlocoDeFimDeVolume(kBloco));
        }
    }
    EXPECT_EQ(dispostos[1].posCabecalho,
              dispostos[0].posDiretorio + (c.setmarks ? 2 : 3));  // diretório de um bloco
}

INSTANTIATE_TEST_SUITE_P(Versoes, FormatoVolumeInteiro,
                         ::testing::Values(CasoDeFita{8, 6, 3, true}, CasoDeFita{8, 6, 3, false},
                                           CasoDeFita{7, 5, 2, true}, CasoDeFita{6, 4, 2, false},
                                           CasoDeFita{1, 1, 1, true}));

// A imagem SIMH: palavra de controle antes e depois de cada bloco, marcas com a sua palavra.
TEST(FormatoVolume, ImagemSimhDaFita) {
    gera::FitaSimples f;
    f.tamanhoBloco = kBloco;
    f.validacao.usaSetmarks = true;
    f.volumes.push_back(Volume(8, u"v"));
    const auto fita = gera::MontaFitaSimples(f);
    std::ostringstream saida;
    gera::GravaImagemSimh(fita, saida);
    const std::string imagem = saida.str();
    size_t p = 0;
    auto palavra = [&] {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) {
            w |= static_cast<uint32_t>(static_cast<uint8_t>(imagem.at(p + i))) << (8 * i);
        }
        p += 4;
        return w;
    };
    for (const auto& objeto : fita.Objetos()) {
        const uint32_t w = palavra();
        switch (objeto.tipo) {
            case Tipo::Filemark:
                EXPECT_EQ(w, 0u);
                break;
            case Tipo::Setmark:
                EXPECT_EQ(w, 0xE0000001u);
                break;
            case Tipo::Bloco:
                ASSERT_EQ(w, static_cast<uint32_t>(kBloco));
                EXPECT_TRUE(std::equal(objeto.bytes.begin(), objeto.bytes.end(),
                                       reinterpret_cast<const uint8_t*>(imagem.data() + p)));
                p += kBloco;
                EXPECT_EQ(palavra(), static_cast<uint32_t>(kBloco));
                break;
        }
    }
    EXPECT_EQ(p, imagem.size());
    EXPECT_EQ(fita.Objetos().back().tipo, Tipo::Setmark);
}

}  // namespace
