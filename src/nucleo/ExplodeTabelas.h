// Tabelas fixas do formato "implode" da DCL (método 10), montadas em tempo de compilação.
//
// Os três códigos (literais, comprimentos, distâncias) são prefixos canônicos com os bits
// invertidos: ordenando os símbolos por (tamanho do código, símbolo), cada um recebe o
// próximo valor canônico e o fluxo grava o complemento, do bit mais alto ao mais baixo,
// a partir do bit menos significativo de cada byte. As tabelas de decodificação são
// indexadas pelos próximos bits do fluxo (o primeiro lido no bit 0).
#pragma once

#include <array>
#include <cstdint>

namespace explode {

// Tamanho do código de cada literal (modo de literais codificados), símbolos 0..255.
// Pares (quantidade, tamanho), em ordem de símbolo.
inline constexpr uint8_t kLiteraisEmSequencia[][2] = {
    {1, 11}, {8, 12},  {1, 8},   {1, 7},  {2, 12}, {1, 7},  {12, 12}, {1, 13}, {5, 12}, {1, 4},
    {1, 10}, {1, 8},   {1, 12},  {1, 10}, {1, 12}, {1, 10}, {1, 8},   {2, 7},  {1, 8},  {1, 9},
    {1, 7},  {1, 6},   {1, 7},   {1, 8},  {1, 7},  {1, 6},  {4, 7},   {1, 8},  {2, 7},  {2, 8},
    {1, 12}, {1, 11},  {1, 7},   {1, 9},  {1, 11}, {1, 12}, {1, 6},   {1, 7},  {2, 6},  {1, 5},
    {1, 7},  {2, 8},   {1, 6},   {1, 11}, {1, 9},  {1, 6},  {1, 7},   {2, 6},  {1, 7},  {1, 11},
    {3, 6},  {1, 7},   {1, 9},   {1, 8},  {2, 9},  {1, 11}, {1, 8},   {1, 11}, {1, 9},  {1, 12},
    {1, 8},  {1, 12},  {1, 5},   {3, 6},  {1, 5},  {3, 6},  {1, 5},   {1, 11}, {1, 7},  {1, 5},
    {1, 6},  {2, 5},   {1, 6},   {1, 10}, {4, 5},  {1, 8},  {1, 7},   {2, 8},  {1, 10}, {2, 11},
    {3, 12}, {48, 13}, {48, 12}, {1, 13}, {1, 12}, {3, 13}, {1, 12},  {3, 13}, {1, 12}, {4, 13},
    {1, 12}, {3, 13},  {3, 12},  {11, 13}};

// Comprimentos: símbolo i vale kBaseComprimento[i] + os próximos kExtraComprimento[i] bits.
inline constexpr uint8_t kTamanhoCodigoComprimento[16] = {3, 2, 3, 3, 4, 4, 4, 5,
                                                          5, 5, 5, 6, 6, 6, 7, 7};
inline constexpr uint16_t kBaseComprimento[16] = {2,  3,  4,  5,  6,  7,  8,   9,
                                                  10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr uint8_t kExtraComprimento[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// O maior comprimento representável não é cópia: marca o fim do fluxo.
inline constexpr unsigned kComprimentoFim = 264 + 255;

// Distâncias: o código dá os 6 bits altos de (distância - 1); os baixos vêm crus
// (2 bits para comprimento 2, senão os bits do dicionário do cabeçalho).
inline constexpr uint8_t kDistanciasEmSequencia[][2] = {{1, 2},  {2, 4},  {4, 5},
                                                        {15, 6}, {26, 7}, {16, 8}};

inline constexpr unsigned kMaiorCodigoLiteral = 13;
inline constexpr unsigned kMaiorCodigoComprimento = 7;
inline constexpr unsigned kMaiorCodigoDistancia = 8;

// Entrada da tabela: símbolo e quantos bits o código ocupa.
struct TEntradaCodigo {
    uint8_t simbolo;
    uint8_t bits;
};

template <size_t N>
constexpr std::array<uint8_t, N> ExpandeSequencia(const uint8_t (*pares)[2], size_t nPares) {
    std::array<uint8_t, N> tamanhos{};
    size_t s = 0;
    for (size_t p = 0; p < nPares; ++p) {
        for (unsigned k = 0; k < pares[p][0]; ++k) {
            tamanhos[s++] = pares[p][1];
        }
    }
    return s == N ? tamanhos : throw "sequência com número errado de símbolos";
}

// Tabela de 2^MaxBits entradas, a partir do tamanho do código de cada símbolo.
template <size_t NSimbolos, unsigned MaxBits>
constexpr std::array<TEntradaCodigo, (1u << MaxBits)> MontaTabela(
    const std::array<uint8_t, NSimbolos>& tamanhos) {
    std::array<TEntradaCodigo, (1u << MaxBits)> tabela{};
    unsigned canonico = 0;
    unsigned preenchidas = 0;
    for (unsigned tam = 1; tam <= MaxBits; ++tam) {
        for (unsigned s = 0; s < NSimbolos; ++s) {
            if (tamanhos[s] != tam) {
                continue;
            }
            // Bits como aparecem no fluxo: complemento, o mais alto primeiro.
            unsigned noFluxo = 0;
            for (unsigned b = 0; b < tam; ++b) {
                unsigned bit = ((canonico >> (tam - 1 - b)) & 1u) ^ 1u;
                noFluxo |= bit << b;
            }
            for (unsigned i = noFluxo; i < (1u << MaxBits); i += (1u << tam)) {
                tabela[i] = TEntradaCodigo{static_cast<uint8_t>(s), static_cast<uint8_t>(tam)};
                ++preenchidas;
            }
            ++canonico;
        }
        canonico <<= 1;
    }
    // Código completo: todo padrão de bits decodifica.
    return preenchidas == (1u << MaxBits) ? tabela : throw "código incompleto";
}

inline constexpr auto kTabelaLiteral = MontaTabela<256, kMaiorCodigoLiteral>(
    ExpandeSequencia<256>(kLiteraisEmSequencia, std::size(kLiteraisEmSequencia)));

inline constexpr auto kTabelaComprimento =
    MontaTabela<16, kMaiorCodigoComprimento>(std::to_array(kTamanhoCodigoComprimento));

inline constexpr auto kTabelaDistancia = MontaTabela<64, kMaiorCodigoDistancia>(
    ExpandeSequencia<64>(kDistanciasEmSequencia, std::size(kDistanciasEmSequencia)));

}  // namespace explode
