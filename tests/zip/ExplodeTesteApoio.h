// Apoio dos testes do explode: amostras de dados e descompressão em pedaços incômodos.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "nucleo/Explode.h"

namespace explode_teste {

using Bytes = std::vector<uint8_t>;

inline Bytes Aleatorios(size_t n, uint32_t semente) {
    std::mt19937 gerador(semente);
    Bytes b(n);
    for (auto& x : b) {
        x = static_cast<uint8_t>(gerador());
    }
    return b;
}

inline Bytes Texto(size_t n, uint32_t semente) {
    static const char* const kPalavras[] = {
        "restauração", "backup", "arquivo", "fita", "de",   "do",    "o",     "a",   "para", "com",
        "volume",      "disco",  "senha",   "CRC",  "\r\n", "pasta", "K.A.P", "não", "é",    "em"};
    std::mt19937 gerador(semente);
    std::string s;
    while (s.size() < n) {
        s += kPalavras[gerador() % std::size(kPalavras)];
        s += gerador() % 9 == 0 ? ". " : " ";
    }
    return Bytes(s.begin(), s.begin() + static_cast<long>(n));
}

// Bloco aleatório repetido: casamentos exatamente à distância 'periodo'.
inline Bytes Periodico(size_t periodo, size_t repeticoes, uint32_t semente) {
    const Bytes bloco = Aleatorios(periodo, semente);
    Bytes b;
    for (size_t i = 0; i < repeticoes; ++i) {
        b.insert(b.end(), bloco.begin(), bloco.end());
    }
    return b;
}

// Sequências de um mesmo byte com comprimentos em volta do maior casamento (518).
inline Bytes CorridasNaFronteira() {
    Bytes b;
    const Bytes separador = Aleatorios(40, 7);
    for (size_t n : {2, 3, 9, 10, 263, 264, 517, 518, 519, 520, 521, 1036, 1037}) {
        b.insert(b.end(), n, static_cast<uint8_t>('z'));
        b.insert(b.end(), separador.begin(), separador.end());
    }
    return b;
}

// Cada valor de byte várias vezes, embaralhados (todos os códigos de literal).
inline Bytes TodosOsBytes() {
    Bytes b;
    for (int r = 0; r < 3; ++r) {
        for (int v = 0; v < 256; ++v) {
            b.push_back(static_cast<uint8_t>(v));
        }
    }
    std::shuffle(b.begin(), b.end(), std::mt19937(11));
    return b;
}

struct TAmostra {
    const char* nome;
    std::function<Bytes()> gera;
};

inline const std::vector<TAmostra>& Amostras() {
    static const std::vector<TAmostra> amostras = {
        {"vazio", [] { return Bytes(); }},
        {"um_byte", [] { return Bytes{'A'}; }},
        {"dois_bytes_iguais",
         [] {
             return Bytes{7, 7};
         }},
        {"repetitivo", [] { return Bytes(70000, 'x'); }},
        {"padrao_curto", [] { return Periodico(3, 5000, 1); }},
        {"aleatorio", [] { return Aleatorios(20000, 2); }},
        {"texto", [] { return Texto(30000, 3); }},
        {"todos_os_bytes", TodosOsBytes},
        {"corridas_na_fronteira", CorridasNaFronteira},
        {"periodo_1024", [] { return Periodico(1024, 4, 4); }},
        {"periodo_1025", [] { return Periodico(1025, 4, 5); }},
        {"periodo_2048", [] { return Periodico(2048, 3, 6); }},
        {"periodo_4096", [] { return Periodico(4096, 3, 8); }},
        {"periodo_4097", [] { return Periodico(4097, 3, 9); }},
        {"grande_misto",
         [] {
             Bytes b = Texto(150000, 10);
             const Bytes r = Aleatorios(40000, 12);
             b.insert(b.begin() + 70000, r.begin(), r.end());
             const Bytes p = Periodico(3000, 20, 13);
             b.insert(b.end(), p.begin(), p.end());
             return b;
         }},
    };
    return amostras;
}

struct TDescompressao {
    Bytes saida;
    TResultadoExplode ultimo = TResultadoExplode::Ok;
    size_t naoUsados = 0;     // entrada dada e não consumida quando parou
    uint64_t consumidos = 0;  // total_in
};

// Alimenta o núcleo com pedaços de até 'pedacoEntrada' bytes, cada um copiado para um
// buffer próprio do tamanho exato (leitura fora dele aparece no sanitizador), e oferece
// até 'pedacoSaida' bytes de saída por chamada. Para no fim, no erro ou sem entrada.
inline TDescompressao DescomprimeEmPedacos(const Bytes& comprimido, size_t pedacoEntrada,
                                           size_t pedacoSaida, size_t limiteSaida = 64u << 20) {
    TNucleoExplode nucleo;
    TFluxoExplode fluxo;
    TDescompressao d;
    size_t posicao = 0;
    std::unique_ptr<uint8_t[]> pedaco;
    std::unique_ptr<uint8_t[]> saida(new uint8_t[pedacoSaida]);
    for (;;) {
        if (fluxo.avail_in == 0 && posicao < comprimido.size()) {
            const size_t n = std::min(pedacoEntrada, comprimido.size() - posicao);
            pedaco.reset(new uint8_t[n]);
            if (n > 0) {  // vazio: data() pode ser nulo
                std::memcpy(pedaco.get(), comprimido.data() + posicao, n);
            }
            posicao += n;
            fluxo.next_in = pedaco.get();
            fluxo.avail_in = n;
        }
        fluxo.next_out = saida.get();
        fluxo.avail_out = pedacoSaida;
        d.ultimo = nucleo.Descomprime(fluxo);
        d.saida.insert(d.saida.end(), saida.get(), fluxo.next_out);
        const bool semEntrada =
            d.ultimo == TResultadoExplode::FaltaEntrada && posicao == comprimido.size();
        if (d.ultimo == TResultadoExplode::Fim || d.ultimo == TResultadoExplode::DadosInvalidos ||
            semEntrada || d.saida.size() > limiteSaida) {
            break;
        }
    }
    d.naoUsados = fluxo.avail_in + (comprimido.size() - posicao);
    d.consumidos = fluxo.total_in;
    return d;
}

inline TDescompressao Descomprime(const Bytes& comprimido) {
    return DescomprimeEmPedacos(comprimido, comprimido.size() + 1, 1u << 16);
}

}  // namespace explode_teste
