// Membros com o método 10: os dados são o fluxo do compressor implode, como dado.
#include <gtest/gtest.h>

#include "ApoioGera.h"
#include "gera/ZipCifra.h"

#ifdef KAP_GERA_COM_IMPLODE
#include "gera/Implode.h"

using namespace gera;

namespace {

TEST(ZipImplode, MembroLevaOFluxoDoCompressorComMetodo10) {
    struct Caso {
        bool literais;
        unsigned bits;
        bool cifra;
    };
    const Caso casos[] = {{false, 6, false}, {true, 4, false}, {false, 5, true}};
    std::vector<uint8_t> claro = BytesDe(ConteudoRepetitivo(9000, 8));
    for (const Caso& caso : casos) {
        EntradaZip e;
        e.nome = W("i.txt");
        e.conteudo = ConteudoDeBytes(claro);
        e.metodo = MetodoZip::Implode;
        e.implodeLiteraisCodificados = caso.literais;
        e.implodeBitsDicionario = caso.bits;
        OpcoesZip o;
        if (caso.cifra) {
            o.senha = W("imp");
        }
        MapaZip m;
        std::vector<uint8_t> b = ZipNaMemoria({e}, o, &m);
        std::vector<uint8_t> esperado =
            Implode(claro.data(), claro.size(), caso.literais, caso.bits);
        const MapaEntradaZip& me = m.entradas[0];
        EXPECT_EQ(LeLE(b, 8, 2), 10u);
        EXPECT_EQ(LeLE(b, me.entradaCentral + 10, 2), 10u);
        EXPECT_EQ(LeLE(b, me.entradaCentral + 4, 2), 20u);
        EXPECT_EQ(me.tamanhoOriginal, claro.size());
        EXPECT_EQ(me.tamanhoCompactado, esperado.size() + (caso.cifra ? 12u : 0u));
        std::vector<uint8_t> dados(
            b.begin() + static_cast<ptrdiff_t>(me.dados),
            b.begin() + static_cast<ptrdiff_t>(me.dados + me.tamanhoCompactado));
        if (caso.cifra) {
            CifraZip d("imp");
            for (uint8_t& x : dados) {
                x = d.Decifra(x);
            }
            dados.erase(dados.begin(), dados.begin() + 12);
        }
        EXPECT_EQ(dados, esperado) << "literais " << caso.literais << " bits " << caso.bits;
    }
}

}  // namespace
#endif
