// Somas de tamanhos e totais vindos de fora (registros de backup): nunca
// transbordam nem ficam negativas.
#pragma once

#include <cstdint>
#include <limits>

// a + b para tamanhos: um valor negativo conta como 0 e a soma para no maior
// int64_t em vez de transbordar.
inline int64_t SomaLimitada(int64_t a, int64_t b) {
    a = a < 0 ? 0 : a;
    b = b < 0 ? 0 : b;
    int64_t soma = 0;
    if (__builtin_add_overflow(a, b, &soma)) {
        return std::numeric_limits<int64_t>::max();
    }
    return soma;
}

// Acumula b em total com SomaLimitada.
inline void AcumulaLimitado(int64_t& total, int64_t b) {
    total = SomaLimitada(total, b);
}
