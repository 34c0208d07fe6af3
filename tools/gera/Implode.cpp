#include "gera/Implode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <string_view>

namespace gera {
namespace {

// Códigos como aparecem no fluxo, o primeiro bit à esquerda.
constexpr std::string_view kCodigosComprimento[16] = {
    "101",   "11",    "100",   "011",    "0101",   "0100",   "0011",    "00101",
    "00100", "00011", "00010", "000011", "000010", "000001", "0000001", "0000000"};
constexpr unsigned kPrimeiroComprimento[17] = {2,  3,  4,  5,  6,  7,   8,   9,  10,
                                               12, 16, 24, 40, 72, 136, 264, 520};

constexpr std::string_view kCodigosDistancia[64] = {
    "11",       "1011",     "1010",     "10011",    "10010",    "10001",    "10000",    "011111",
    "011110",   "011101",   "011100",   "011011",   "011010",   "011001",   "011000",   "010111",
    "010110",   "010101",   "010100",   "010011",   "010010",   "010001",   "0100001",  "0100000",
    "0011111",  "0011110",  "0011101",  "0011100",  "0011011",  "0011010",  "0011001",  "0011000",
    "0010111",  "0010110",  "0010101",  "0010100",  "0010011",  "0010010",  "0010001",  "0010000",
    "0001111",  "0001110",  "0001101",  "0001100",  "0001011",  "0001010",  "0001001",  "0001000",
    "00001111", "00001110", "00001101", "00001100", "00001011", "00001010", "00001001", "00001000",
    "00000111", "00000110", "00000101", "00000100", "00000011", "00000010", "00000001", "00000000"};

// Tamanho do código de cada byte no modo de literais codificados.
constexpr uint8_t kBitsLiteral[256] = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  // 0x00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  // 0x10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   // 0x20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  // 0x30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   // 0x40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   // 0x50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   // 0x60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  // 0x70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0x80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0x90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0xA0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 0xB0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 0xC0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // 0xD0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  // 0xE0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 0xF0
};

constexpr unsigned kMaiorComprimento = 518;  // 519 é o código de fim
constexpr unsigned kElosPorBusca = 96;

// Um código pronto para gravar: bits na ordem do fluxo (o primeiro no bit 0).
struct TCodigo {
    uint32_t bits = 0;
    unsigned tamanho = 0;
};

TCodigo DeTexto(std::string_view texto) {
    TCodigo c;
    for (char ch : texto) {
        c.bits |= static_cast<uint32_t>(ch == '1') << c.tamanho++;
    }
    return c;
}

// Canônico por (tamanho, byte), gravado complementado e do bit alto para o baixo.
std::array<TCodigo, 256> CodigosLiterais() {
    std::array<uint16_t, 256> ordem;
    for (unsigned i = 0; i < 256; ++i) {
        ordem[i] = static_cast<uint16_t>(i);
    }
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](uint16_t a, uint16_t b) { return kBitsLiteral[a] < kBitsLiteral[b]; });
    std::array<TCodigo, 256> codigos;
    uint32_t proximo = 0;
    unsigned tamanhoAnterior = kBitsLiteral[ordem[0]];
    for (uint16_t simbolo : ordem) {
        const unsigned tamanho = kBitsLiteral[simbolo];
        proximo <<= (tamanho - tamanhoAnterior);
        tamanhoAnterior = tamanho;
        std::string texto;
        for (unsigned b = tamanho; b-- > 0;) {
            texto += ((proximo >> b) & 1u) ? '0' : '1';
        }
        codigos[simbolo] = DeTexto(texto);
        ++proximo;
    }
    return codigos;
}

class TGravadorDeBits {
  public:
    void Grava(uint32_t bits, unsigned n) {
        pAcumulador |= static_cast<uint64_t>(bits) << pQuantos;
        pQuantos += n;
        while (pQuantos >= 8) {
            pSaida.push_back(static_cast<uint8_t>(pAcumulador));
            pAcumulador >>= 8;
            pQuantos -= 8;
        }
    }
    void Grava(const TCodigo& c) { Grava(c.bits, c.tamanho); }
    std::vector<uint8_t> Termina() {
        if (pQuantos > 0) {
            pSaida.push_back(static_cast<uint8_t>(pAcumulador));
        }
        return std::move(pSaida);
    }

  private:
    std::vector<uint8_t> pSaida;
    uint64_t pAcumulador = 0;
    unsigned pQuantos = 0;
};

class TCompressor {
  public:
    TCompressor(const uint8_t* dados, size_t n, bool literaisCodificados, unsigned bitsDicionario)
        : pDados(dados),
          pN(n),
          pCodificados(literaisCodificados),
          pBitsDicionario(bitsDicionario),
          pJanela(size_t{64} << bitsDicionario),
          pLiterais(CodigosLiterais()),
          pCabeca3(1u << 15, -1),
          pCabeca2(1u << 16, -1),
          pAnterior(n, -1) {}

    std::vector<uint8_t> Executa() {
        pSaida.Grava(pCodificados ? 1 : 0, 8);
        pSaida.Grava(pBitsDicionario, 8);
        size_t i = 0;
        while (i < pN) {
            size_t distancia = 0;
            const size_t comprimento = MelhorCasamento(i, distancia);
            if (comprimento >= 2) {
                GravaCopia(comprimento, distancia);
            } else {
                GravaLiteral(pDados[i]);
            }
            const size_t avanco = comprimento >= 2 ? comprimento : 1;
            for (size_t k = 0; k < avanco; ++k) {
                Insere(i + k);
            }
            i += avanco;
        }
        // Fim: cópia com o maior comprimento do último símbolo.
        pSaida.Grava(1, 1);
        pSaida.Grava(DeTexto(kCodigosComprimento[15]));
        pSaida.Grava(255, 8);
        return pSaida.Termina();
    }

  private:
    unsigned Hash3(size_t i) const {
        const uint32_t v = pDados[i] | (pDados[i + 1] << 8) | (pDados[i + 2] << 16);
        return (v * 2654435761u) >> 17;
    }
    unsigned Hash2(size_t i) const { return pDados[i] | (pDados[i + 1] << 8); }

    void Insere(size_t i) {
        if (i + 2 < pN) {
            const unsigned h = Hash3(i);
            pAnterior[i] = pCabeca3[h];
            pCabeca3[h] = static_cast<long>(i);
        }
        if (i + 1 < pN) {
            pCabeca2[Hash2(i)] = static_cast<long>(i);
        }
    }

    size_t Igual(size_t a, size_t b) const {
        const size_t limite = std::min<size_t>(kMaiorComprimento, pN - b);
        size_t k = 0;
        while (k < limite && pDados[a + k] == pDados[b + k]) {
            ++k;
        }
        return k;
    }

    size_t MelhorCasamento(size_t i, size_t& distancia) const {
        size_t melhor = 0;
        if (i + 2 < pN) {
            long candidato = pCabeca3[Hash3(i)];
            for (unsigned elos = 0; candidato >= 0 && elos < kElosPorBusca; ++elos) {
                const size_t d = i - static_cast<size_t>(candidato);
                if (d > pJanela) {
                    break;
                }
                const size_t k = Igual(static_cast<size_t>(candidato), i);
                if (k > melhor) {
                    melhor = k;
                    distancia = d;
                }
                candidato = pAnterior[static_cast<size_t>(candidato)];
            }
        }
        if (melhor < 3 && i + 1 < pN) {
            // Comprimento 2 só alcança 256 bytes para trás.
            const long c = pCabeca2[Hash2(i)];
            if (c >= 0 && i - static_cast<size_t>(c) <= 256) {
                melhor = 2;
                distancia = i - static_cast<size_t>(c);
            } else {
                melhor = 0;
            }
        }
        return melhor;
    }

    void GravaLiteral(uint8_t byte) {
        pSaida.Grava(0, 1);
        if (pCodificados) {
            pSaida.Grava(pLiterais[byte]);
        } else {
            pSaida.Grava(byte, 8);
        }
    }

    void GravaCopia(size_t comprimento, size_t distancia) {
        pSaida.Grava(1, 1);
        unsigned s = 0;
        while (kPrimeiroComprimento[s + 1] <= comprimento) {
            ++s;
        }
        const unsigned extra = static_cast<unsigned>(
            std::bit_width(kPrimeiroComprimento[s + 1] - kPrimeiroComprimento[s]) - 1);
        pSaida.Grava(DeTexto(kCodigosComprimento[s]));
        pSaida.Grava(static_cast<uint32_t>(comprimento - kPrimeiroComprimento[s]), extra);
        const unsigned baixos = comprimento == 2 ? 2 : pBitsDicionario;
        const size_t d = distancia - 1;
        pSaida.Grava(DeTexto(kCodigosDistancia[d >> baixos]));
        pSaida.Grava(static_cast<uint32_t>(d & ((size_t{1} << baixos) - 1)), baixos);
    }

    const uint8_t* pDados;
    size_t pN;
    bool pCodificados;
    unsigned pBitsDicionario;
    size_t pJanela;
    std::array<TCodigo, 256> pLiterais;
    std::vector<long> pCabeca3;
    std::vector<long> pCabeca2;
    std::vector<long> pAnterior;
    TGravadorDeBits pSaida;
};

}  // namespace

std::vector<uint8_t> Implode(const uint8_t* dados, size_t n, bool literaisCodificados,
                             unsigned bitsDicionario) {
    if (bitsDicionario < 4 || bitsDicionario > 6) {
        throw std::invalid_argument("Implode: bits do dicionário devem ser 4, 5 ou 6");
    }
    return TCompressor(dados, n, literaisCodificados, bitsDicionario).Executa();
}

}  // namespace gera
