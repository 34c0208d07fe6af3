// Conteúdo de compressibilidade realista: blocos de 4 KiB de texto (palavras
// sorteadas) ou de registros binários (contadores, campos pequenos, um pouco de
// ruído), escolhidos por bloco. Determinístico e de acesso livre pela posição.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "zip_bench.h"

namespace benchzip {

namespace {

constexpr size_t kBloco = 4096;
// Em 10 blocos, quantos são texto.
constexpr uint64_t kBlocosDeTexto = 6;

uint64_t Mistura(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

struct Sorteio {
    uint64_t s;
    uint64_t Proximo() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
};

constexpr std::array<const char*, 64> kPalavras = {
    "backup",     "arquivo",  "pasta",     "cliente", "valor",   "data",      "nota",
    "fiscal",     "de",       "para",      "com",     "o",       "a",         "os",
    "as",         "em",       "um",        "uma",     "total",   "registro",  "pedido",
    "saldo",      "conta",    "produto",   "estoque", "entrada", "saida",     "janeiro",
    "fevereiro",  "marco",    "relatorio", "sistema", "usuario", "senha",     "servidor",
    "rede",       "copia",    "fita",      "disco",   "volume",  "restaurar", "item",
    "quantidade", "preco",    "unitario",  "imposto", "cidade",  "estado",    "rua",
    "numero",     "telefone", "email",     "empresa", "filial",  "matriz",    "codigo",
    "descricao",  "status",   "ativo",     "inativo", "pago",    "aberto",    "fechado",
    "vencido"};

void BlocoDeTexto(uint8_t* p, Sorteio& r) {
    size_t i = 0;
    int palavras = 0;
    while (i < kBloco) {
        const uint64_t x = r.Proximo();
        const char* w = kPalavras[x & 63];
        if ((x >> 8) % 9 == 0) {
            // Um número no meio do texto.
            char num[16];
            const int n =
                std::snprintf(num, sizeof num, "%u", static_cast<unsigned>((x >> 16) % 100000));
            for (int k = 0; k < n && i < kBloco; ++k) {
                p[i++] = static_cast<uint8_t>(num[k]);
            }
        } else {
            for (const char* c = w; *c && i < kBloco; ++c) {
                p[i++] = static_cast<uint8_t>(*c);
            }
        }
        if (i < kBloco) {
            p[i++] = ++palavras % 11 == 0 ? '\n' : ' ';
        }
    }
}

void BlocoBinario(uint8_t* p, uint64_t bloco, Sorteio& r) {
    // Registros de 16 bytes: contador, campo pequeno, marcas e 4 bytes de ruído.
    for (size_t i = 0; i < kBloco; i += 16) {
        const uint64_t x = r.Proximo();
        const uint32_t contador = static_cast<uint32_t>(bloco * (kBloco / 16) + i / 16);
        const uint32_t pequeno = static_cast<uint32_t>(x & 0x3FF);
        const uint32_t marca = 0x00010000u | static_cast<uint32_t>((x >> 10) & 3);
        const uint32_t ruido = static_cast<uint32_t>(x >> 32);
        std::memcpy(p + i, &contador, 4);
        std::memcpy(p + i + 4, &pequeno, 4);
        std::memcpy(p + i + 8, &marca, 4);
        std::memcpy(p + i + 12, &ruido, 4);
    }
}

void GeraBloco(uint64_t bloco, uint32_t semente, uint8_t* p) {
    const uint64_t h = Mistura((static_cast<uint64_t>(semente) << 40) ^ bloco);
    Sorteio r{h | 1};
    if (h % 10 < kBlocosDeTexto) {
        BlocoDeTexto(p, r);
    } else {
        BlocoBinario(p, bloco, r);
    }
}

}  // namespace

gera::Conteudo ConteudoMisto(uint64_t tamanho, uint32_t semente) {
    gera::Conteudo c;
    c.tamanho = tamanho;
    c.gera = [semente](uint64_t pos, uint8_t* destino, size_t n) {
        std::array<uint8_t, kBloco> bloco;
        while (n > 0) {
            const uint64_t k = pos / kBloco;
            const size_t dentro = static_cast<size_t>(pos % kBloco);
            const size_t parte = std::min(n, kBloco - dentro);
            GeraBloco(k, semente, bloco.data());
            std::memcpy(destino, bloco.data() + dentro, parte);
            destino += parte;
            pos += parte;
            n -= parte;
        }
    };
    return c;
}

}  // namespace benchzip
