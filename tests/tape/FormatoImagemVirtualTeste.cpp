// Do gerador à leitura pela unidade virtual: a imagem SIMH de uma fita com dois
// volumes é lida bloco a bloco pelo leitor de blocos da fita, como a restauração lê.
#include <gtest/gtest.h>

#include "FormatoFonteDeTeste.h"
#include "PastaTemporaria.h"
#include "gera/VolumeFita.h"
#include "platform/FitaVirtual.h"
#include "tape/format/CabecalhoDoVolume.h"
#include "tape/format/DiretorioDoVolume.h"
#include "tape/format/LeitorDeBlocosDaFita.h"
#include "tape/format/MarcasDeArquivo.h"

namespace {

constexpr int32_t kBloco = 1024;

// Fonte de blocos sobre a unidade virtual, com posição lógica.
class FonteSobreUnidade : public TFonteDeBlocosDeFita {
  public:
    explicit FonteSobreUnidade(plataforma::Fita& fita) : pFita(fita) {}
    uint32_t LeBlocoDaFita(uint8_t* buffer, uint32_t length, uint32_t& lidos) override {
        return pFita.LeBloco(buffer, length, lidos);
    }
    int32_t TamanhoDoBloco() override { return kBloco; }
    int64_t PosicaoCorrente() override {
        uint32_t particao = 0, baixo = 0, alto = 0;
        EXPECT_EQ(pFita.LePosicao(plataforma::TipoDePosicao::Logica, particao, baixo, alto), 0u);
        return (static_cast<int64_t>(alto) << 32) | baixo;
    }
    int32_t NumeroDaFitaCorrente() override { return 1; }
    TBVReaderOperation OperacaoCorrente() override { return operacao; }
    void ProximaFitaParticionamento(TKAPThread*) override { ADD_FAILURE() << "fita única"; }

    void Posiciona(int64_t bloco) {
        ASSERT_EQ(
            pFita.DefinePosicao(plataforma::MetodoDePosicao::BlocoLogico, 0,
                                static_cast<uint32_t>(bloco), static_cast<uint32_t>(bloco >> 32)),
            0u);
    }

    TBVReaderOperation operacao = _ReadingFiles;

  private:
    plataforma::Fita& pFita;
};

std::vector<uint8_t> Conteudo(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(i * 31 + 5);
    }
    return v;
}

TEST(FormatoImagemVirtual, VolumesDaImagemLidosPelaUnidadeVirtual) {
    for (bool setmarks : {true, false}) {
        SCOPED_TRACE(setmarks);
        PastaDeTeste pasta;
        gera::FitaSimples f;
        f.tamanhoBloco = kBloco;
        f.validacao.usaSetmarks = setmarks;
        for (uint16_t versao : {8, 6}) {
            gera::VolumeGerado v;
            v.cabecalho.versao = versao;
            v.cabecalho.titulo = versao == 8 ? u"novo" : u"antigo";
            v.itens = {ItemDeTeste(u"pasta\\", {}),
                       ItemDeTeste(u"pasta\\grande.bin", Conteudo(5000)),
                       ItemDeTeste(u"pasta\\pequeno.txt", Conteudo(3))};
            f.volumes.push_back(v);
        }
        std::vector<gera::VolumeDisposto> dispostos;
        const auto imagem = pasta / "fita.tap";
        gera::GravaImagemSimh(gera::MontaFitaSimples(f, &dispostos), imagem);

        plataforma::ConfiguracaoFitaVirtual cfg;
        cfg.imagens = {imagem.string()};
        cfg.setmarks = setmarks;
        plataforma::FitaVirtual unidade(cfg);
        ASSERT_EQ(unidade.DefineTamanhoDoBloco(kBloco), 0u);
        FonteSobreUnidade fonte(unidade);

        for (size_t iv = 0; iv < dispostos.size(); ++iv) {
            SCOPED_TRACE(iv);
            fonte.Posiciona(dispostos[iv].posCabecalho);
            fonte.operacao = _ReadingBVHeader;
            TBVHeader h;
            {
                TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
                h.Load(r);
            }
            EXPECT_EQ(h.pTitle, f.volumes[iv].cabecalho.titulo);

            fonte.Posiciona(dispostos[iv].posDiretorio);
            fonte.operacao = _ReadingBVDir;
            TBVDirReader d;
            {
                TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
                d.Load(r, true);
            }
            EXPECT_EQ(d.pbvDirTapePosition, dispostos[iv].posDiretorio);
            ASSERT_EQ(d.EntryCount(), 3u);

            for (size_t i : {2u, 3u}) {
                const auto& e = d.Entry(i);
                fonte.Posiciona(d.pPosFirstFile + e.pBlockOffset);
                fonte.operacao = _ReadingFiles;
                TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
                if (h.UsesStartEndFileFlags()) {
                    TStartFileFlag().Load(r);
                }
                std::vector<uint8_t> dados(static_cast<size_t>(e.pTapeFileSize));
                r.Read(dados.data(), static_cast<int32_t>(dados.size()));
                EXPECT_EQ(dados, f.volumes[iv].itens[i - 1].dados);
                if (h.UsesStartEndFileFlags()) {
                    TEndFileFlag fim;
                    fim.Load(r);
                    EXPECT_EQ(fim.pCRC32, e.pCRC32);
                }
            }
        }
    }
}

}  // namespace
