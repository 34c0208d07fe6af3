// Cada dano muda uma só coisa; os que o unzip deve perceber fazem `unzip -t` falhar.
#include <gtest/gtest.h>

#include <algorithm>

#include "ApoioGera.h"
#include "PastaTemporaria.h"
#include "foundation/Erros.h"
#include "gera/ZipDanos.h"

using namespace gera;

namespace {

struct Preparo {
    std::vector<EntradaZip> entradas;
    OpcoesZip opcoes;
    size_t entrada = 0;  // a danificada
};

Preparo PreparoPara(Dano d) {
    Preparo p;
    EntradaZip grande;
    grande.nome = W("dados.txt");
    grande.conteudo = ConteudoRepetitivo(20000, 4);
    p.entradas = {grande, ArquivoZip(W("b.txt"), "bbbbbbbbbb", MetodoZip::Armazenado)};
    if (d == Dano::ByteDeVerificacao) {
        p.opcoes.senha = W("senha");
    }
    if (d == Dano::AssinaturaFim64 || d == Dano::LocalizadorAntes) {
        p.opcoes.forcaZip64 = true;
    }
    if (d == Dano::MetodoDePasta) {
        p.entradas.push_back(PastaZip(W("pasta/")));
        p.entrada = 2;
    }
    if (d == Dano::TamanhoOriginalErrado || d == Dano::TamanhoCompactadoErrado) {
        // Num membro deflate o fluxo acaba sozinho; no armazenado o tamanho manda.
        p.entrada = 1;
    }
    return p;
}

// Quantos bytes diferem, para arquivos do mesmo tamanho.
size_t Diferencas(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

class ZipDanos : public ::testing::TestWithParam<DescricaoDano> {};

TEST_P(ZipDanos, MudaUmaCoisaEOUnzipPercebeQuandoDeve) {
    const DescricaoDano& d = GetParam();
    PastaDeTeste pasta;
    Preparo p = PreparoPara(d.dano);
    MapaZip mapa = GravaZip(pasta / "d.zip", p.entradas, p.opcoes);
    std::vector<uint8_t> bom = LeBytes(mapa.arquivos[0]);
    std::string senha = p.opcoes.senha ? texto::ParaAnsi(*p.opcoes.senha) : "";
    ASSERT_EQ(UnzipTeste(mapa.arquivos[0], senha).codigo, 0);

    AplicaDano(mapa, d.dano, p.entrada);
    std::vector<uint8_t> ruim = LeBytes(mapa.arquivos[0]);
    EXPECT_EQ(DanificaNaMemoria(bom, mapa, d.dano, p.entrada), ruim) << "memória e arquivo diferem";

    if (d.dano == Dano::MembroTruncado) {
        ASSERT_LT(ruim.size(), bom.size());
        EXPECT_TRUE(std::equal(ruim.begin(), ruim.end(), bom.begin()));
        EXPECT_EQ(ruim.size(), mapa.entradas[0].dados + mapa.entradas[0].tamanhoCompactado / 2);
    } else if (d.dano == Dano::DiretorioCortado) {
        const MapaEntradaZip& u = mapa.entradas.back();
        EXPECT_EQ(ruim.size(),
                  bom.size() - (u.tamanhoEntradaCentral - u.tamanhoEntradaCentral / 2));
    } else {
        ASSERT_EQ(ruim.size(), bom.size());
        size_t n = Diferencas(bom, ruim);
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, 8u);  // um campo, ou o mesmo valor no diretório e no descritor
    }

    ResultadoProcesso u = UnzipTeste(mapa.arquivos[0], senha);
    if (d.unzipDetecta) {
        EXPECT_NE(u.codigo, 0) << u.saida;
    } else {
        EXPECT_EQ(u.codigo, 0) << "o dano só vale para as regras do produto\n" << u.saida;
    }
}

INSTANTIATE_TEST_SUITE_P(Todos, ZipDanos, ::testing::ValuesIn(Danos()), [](const auto& info) {
    std::string n = info.param.nome;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

TEST(ZipDanosNomes, NomesUnicosEAchadosPeloNome) {
    for (const DescricaoDano& d : Danos()) {
        ASSERT_TRUE(DanoPeloNome(d.nome).has_value()) << d.nome;
        EXPECT_EQ(*DanoPeloNome(d.nome), d.dano);
    }
    EXPECT_FALSE(DanoPeloNome("inexistente").has_value());
}

TEST(ZipDanosNomes, DanoQueNaoSeAplicaEhRecusado) {
    MapaZip m;
    std::vector<uint8_t> b = ZipNaMemoria({ArquivoZip(W("a"), "x")}, {}, &m);
    EXPECT_THROW(DanificaNaMemoria(b, m, Dano::AssinaturaFim64), WideException);
    EXPECT_THROW(DanificaNaMemoria(b, m, Dano::ByteDeVerificacao), WideException);
    EXPECT_THROW(DanificaNaMemoria(b, m, Dano::CrcErrado, 5), WideException);
}

}  // namespace
