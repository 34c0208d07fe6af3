// ZIP64 automático por tamanho e por deslocamento, sem gravar os 4 GiB: a saída
// guarda só a cauda do fluxo (dados do membro grande, diretório e fins).
#include <gtest/gtest.h>

#include <cstring>

#include "ApoioGera.h"
#include "gera/ZipEscritor.h"

using namespace gera;

namespace {

class DestinoCauda : public DestinoDiscos {
  public:
    explicit DestinoCauda(uint64_t _desde) : desde(_desde) {}
    void AbreDisco(uint32_t) override {}
    void Escreve(const uint8_t* p, size_t n) override {
        for (size_t i = 0; i < n; ++i, ++pos) {
            if (pos >= desde) {
                cauda.push_back(p[i]);
            }
        }
    }
    void FechaDisco() override {}
    uint64_t desde;
    uint64_t pos = 0;
    std::vector<uint8_t> cauda;
};

TEST(ZipGrande, MembroDeMaisDe4GiBEDeslocamentoAlemDe4GiBViramZip64) {
    constexpr uint64_t kGrande = 0x100000000ull + 1000;
    EntradaZip grande;
    grande.nome = W("grande.bin");
    grande.metodo = MetodoZip::Armazenado;
    grande.conteudo.tamanho = kGrande;
    grande.conteudo.gera = [](uint64_t, uint8_t* d, size_t n) { std::memset(d, 0, n); };
    EntradaZip pequeno = ArquivoZip(W("depois.txt"), "xyz", MetodoZip::Armazenado);

    // Cabeçalho local do grande: 30 + 10 bytes; o resto da cauda vem depois dos dados.
    DestinoCauda destino(40 + kGrande);
    SaidaZip saida(destino, {});
    MapaZip m = EscreveZip(saida, {grande, pequeno}, {});
    ASSERT_EQ(m.entradas[0].dados, 40u);
    ASSERT_TRUE(m.entradas[0].zip64Local);
    EXPECT_FALSE(m.entradas[1].zip64Local);
    const std::vector<uint8_t>& c = destino.cauda;
    auto em = [&](uint64_t logica) { return static_cast<size_t>(logica - destino.desde); };

    // Descritor de 20 bytes do grande, com CRC-32 de 2^32 + 1000 zeros.
    EXPECT_EQ(m.entradas[0].tamanhoDescritor, 20u);
    EXPECT_EQ(LeLE(c, em(m.entradas[0].descritor) + 4, 8), kGrande);
    EXPECT_EQ(LeLE(c, em(m.entradas[0].descritor) + 12, 8), kGrande);

    // Entrada central do grande: tamanhos saturados, deslocamento 0 cabe em 32 bits.
    size_t e0 = em(m.entradas[0].entradaCentral);
    EXPECT_EQ(LeLE(c, e0 + 4, 2), 45u);
    EXPECT_EQ(LeLE(c, e0 + 20, 4), 0xFFFFFFFFu);
    EXPECT_EQ(LeLE(c, e0 + 30, 2), 20u);  // ZIP64 com os dois tamanhos
    EXPECT_EQ(LeLE(c, e0 + 42, 4), 0u);
    EXPECT_EQ(LeLE(c, e0 + 46 + 10 + 4, 8), kGrande);

    // Entrada central do pequeno: só o deslocamento vai para o campo ZIP64.
    size_t e1 = em(m.entradas[1].entradaCentral);
    EXPECT_EQ(LeLE(c, e1 + 4, 2), 45u);
    EXPECT_EQ(LeLE(c, e1 + 20, 4), 3u);
    EXPECT_EQ(LeLE(c, e1 + 30, 2), 12u);
    EXPECT_EQ(LeLE(c, e1 + 42, 4), 0xFFFFFFFFu);
    EXPECT_EQ(LeLE(c, e1 + 46 + 10 + 4, 8), m.entradas[1].cabecalhoLocal);

    // Fins: o início do diretório passa de 32 bits.
    ASSERT_TRUE(m.fim64.has_value());
    EXPECT_EQ(LeLE(c, em(*m.fim64) + 48, 8), m.diretorio);
    EXPECT_EQ(LeLE(c, em(m.fim) + 16, 4), 0xFFFFFFFFu);
    EXPECT_EQ(LeLE(c, em(m.fim) + 10, 2), 2u);  // contagens cabem: não saturam
}

}  // namespace
