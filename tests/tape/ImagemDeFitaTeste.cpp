// Gravador de imagens SIMH: os bytes de cada objeto, conferidos à mão.
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImagemDeFita.h"

namespace {

std::vector<uint8_t> Bytes(const std::function<void(gera::ImagemDeFita&)>& montagem) {
    std::ostringstream saida;
    gera::ImagemDeFita imagem(saida);
    montagem(imagem);
    const std::string s = saida.str();
    EXPECT_EQ(imagem.BytesGravados(), s.size());
    return std::vector<uint8_t>(s.begin(), s.end());
}

using V = std::vector<uint8_t>;

TEST(ImagemDeFitaTeste, CadaObjeto_TemOsBytesDoFormato) {
    struct Caso {
        const char* nome;
        std::function<void(gera::ImagemDeFita&)> montagem;
        V esperado;
    };
    const uint8_t tres[3] = {0xA1, 0xA2, 0xA3};
    const Caso casos[] = {
        {"registro par", [](auto& i) { i.Registro("ab"); }, V{2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0}},
        {"registro ímpar leva um zero", [](auto& i) { i.Registro("abc"); },
         V{3, 0, 0, 0, 'a', 'b', 'c', 0, 3, 0, 0, 0}},
        {"registro ilegível", [&](auto& i) { i.RegistroIlegivel(tres); },
         V{3, 0, 0, 0x80, 0xA1, 0xA2, 0xA3, 0, 3, 0, 0, 0x80}},
        {"filemark", [](auto& i) { i.Filemark(); }, V{0, 0, 0, 0}},
        {"setmark", [](auto& i) { i.Setmark(); }, V{1, 0, 0, 0xE0}},
        {"lacuna apagada", [](auto& i) { i.LacunaApagada(); }, V{0xFE, 0xFF, 0xFF, 0xFF}},
        {"fim da mídia", [](auto& i) { i.FimDaMidia(); }, V{0xFF, 0xFF, 0xFF, 0xFF}},
        {"palavra crua", [](auto& i) { i.PalavraCrua(0x01020304); }, V{4, 3, 2, 1}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Bytes(c.montagem), c.esperado);
    }
}

TEST(ImagemDeFitaTeste, MaiorRegistro_TemComprimento0xFFFFFF) {
    const std::vector<uint8_t> grande(0xFFFFFF, 0x5A);
    const auto bytes = Bytes([&](auto& i) { i.Registro(grande); });
    ASSERT_EQ(bytes.size(), 4u + 0xFFFFFF + 1 + 4);
    EXPECT_EQ(V(bytes.begin(), bytes.begin() + 4), (V{0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(V(bytes.end() - 5, bytes.end()), (V{0, 0xFF, 0xFF, 0xFF, 0}));
}

TEST(ImagemDeFitaTeste, ComprimentoForaDosLimites_Lanca) {
    std::ostringstream saida;
    gera::ImagemDeFita imagem(saida);
    EXPECT_THROW(imagem.Registro(std::string_view()), std::length_error);
    const std::vector<uint8_t> demais(0x1000000, 0);
    EXPECT_THROW(imagem.Registro(demais), std::length_error);
    EXPECT_TRUE(saida.str().empty());
}

}  // namespace
