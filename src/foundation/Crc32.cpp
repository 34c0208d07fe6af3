#include "foundation/Crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KAP_CRC_DOBRA 1
#endif

namespace crc32detalhe {

uint32_t PorTabela(uint32_t crc, const void* dados, size_t n) {
    return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(dados), n));
}

#ifdef KAP_CRC_DOBRA
namespace {

// Restos de potências de x módulo o polinômio (refletidos, com um bit a mais) que
// deslocam um bloco de 128 bits por 512 (k1, k2) e por 128 bits (k3, k4); k5 reduz
// 64 bits a 32; P e mu são o polinômio e o quociente da redução de Barrett.
alignas(16) constexpr uint64_t kK1K2[2] = {0x0154442bd4, 0x01c6e41596};
alignas(16) constexpr uint64_t kK3K4[2] = {0x01751997d0, 0x00ccaa009e};
alignas(16) constexpr uint64_t kK5[2] = {0x0163cd6124, 0};
alignas(16) constexpr uint64_t kPMu[2] = {0x01db710641, 0x01f7011641};

// Um passo de dobra: x·k (metades baixas e altas) somado (xor) ao próximo bloco.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Dobra(__m128i x, __m128i k,
                                                              __m128i proximo) {
    const __m128i baixo = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i alto = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(alto, baixo), proximo);
}

// O estado (já invertido) depois de n bytes; n >= 64 e múltiplo de 16.
__attribute__((target("pclmul,sse4.1"))) uint32_t DobraBlocos(uint32_t estado, const uint8_t* p,
                                                              size_t n) {
    auto carrega = [](const uint8_t* q) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    };
    __m128i x1 = _mm_xor_si128(carrega(p), _mm_cvtsi32_si128(static_cast<int>(estado)));
    __m128i x2 = carrega(p + 16), x3 = carrega(p + 32), x4 = carrega(p + 48);
    p += 64;
    n -= 64;

    // Quatro acumuladores de 128 bits, cada um dobrado 512 bits adiante.
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kK1K2));
    while (n >= 64) {
        x1 = Dobra(x1, k, carrega(p));
        x2 = Dobra(x2, k, carrega(p + 16));
        x3 = Dobra(x3, k, carrega(p + 32));
        x4 = Dobra(x4, k, carrega(p + 48));
        p += 64;
        n -= 64;
    }

    // Os quatro num só, depois os blocos de 16 bytes que sobram.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kK3K4));
    x1 = Dobra(x1, k, x2);
    x1 = Dobra(x1, k, x3);
    x1 = Dobra(x1, k, x4);
    while (n >= 16) {
        x1 = Dobra(x1, k, carrega(p));
        p += 16;
        n -= 16;
    }

    // 128 -> 64 bits.
    const __m128i mascara32 = _mm_setr_epi32(-1, 0, -1, 0);
    __m128i x2b = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2b);
    const __m128i k5 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kK5));
    x2b = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, mascara32);
    x1 = _mm_clmulepi64_si128(x1, k5, 0x00);
    x1 = _mm_xor_si128(x1, x2b);

    // Redução de Barrett: 64 -> 32 bits.
    const __m128i pmu = _mm_load_si128(reinterpret_cast<const __m128i*>(kPMu));
    x2b = _mm_and_si128(x1, mascara32);
    x2b = _mm_clmulepi64_si128(x2b, pmu, 0x10);
    x2b = _mm_and_si128(x2b, mascara32);
    x2b = _mm_clmulepi64_si128(x2b, pmu, 0x00);
    x1 = _mm_xor_si128(x1, x2b);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool DetectaDobra() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

}  // namespace

bool UsaDobra() {
    static const bool usa = DetectaDobra();
    return usa;
}
#else
bool UsaDobra() {
    return false;
}
#endif

}  // namespace crc32detalhe

uint32_t Crc32(uint32_t crc, const void* dados, size_t n) {
#ifdef KAP_CRC_DOBRA
    // Abaixo disso a preparação da dobra não compensa.
    constexpr size_t kMinimoParaDobra = 256;
    if (n >= kMinimoParaDobra && crc32detalhe::UsaDobra()) {
        const size_t dobrados = n & ~static_cast<size_t>(15);
        const auto* p = static_cast<const uint8_t*>(dados);
        crc = ~crc32detalhe::DobraBlocos(~crc, p, dobrados);
        return crc32detalhe::PorTabela(crc, p + dobrados, n - dobrados);
    }
#endif
    return crc32detalhe::PorTabela(crc, dados, n);
}
