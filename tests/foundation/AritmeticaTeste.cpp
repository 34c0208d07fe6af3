// Somas de tamanhos vindos de fora: nunca transbordam nem ficam negativas.
#include <gtest/gtest.h>

#include <limits>

#include "foundation/Aritmetica.h"

TEST(Aritmetica, SomaLimitada) {
    constexpr int64_t kMaior = std::numeric_limits<int64_t>::max();
    struct Caso {
        int64_t a, b, esperado;
    };
    const Caso casos[] = {
        {1, 2, 3},
        {0, 0, 0},
        {kMaior, 1, kMaior},
        {kMaior - 5, 10, kMaior},
        {kMaior, kMaior, kMaior},
        {-1, 7, 7},
        {7, std::numeric_limits<int64_t>::min(), 7},
        {-3, -4, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(SomaLimitada(c.a, c.b), c.esperado) << c.a << " + " << c.b;
    }
    int64_t total = 0;
    for (int i = 0; i < 4; ++i) {
        AcumulaLimitado(total, kMaior / 2);
    }
    EXPECT_EQ(total, kMaior);
}
