// CRC-32: a da ISA-L dá o mesmo valor da tabela (zlib) em todo tamanho em torno
// das fronteiras de 16 e 64 bytes, em todo alinhamento, e encadeada em pedaços; e
// os valores conhecidos do polinômio.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/Crc32.h"

namespace {

std::vector<uint8_t> Aleatorios(size_t n, uint32_t semente) {
    std::mt19937 gerador(semente);
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        b = static_cast<uint8_t>(gerador());
    }
    return v;
}

TEST(Crc32, ValoresConhecidos) {
    const struct {
        std::string dados;
        uint32_t crc;
    } casos[] = {
        {"", 0x00000000},
        {"123456789", 0xCBF43926},
        {std::string(1024, '\0'), 0xEFB5AF2E},
        {std::string(4096, 'a'), 0x9C99DC73},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dados.size());
        EXPECT_EQ(c.crc, Crc32(0, c.dados.data(), c.dados.size()));
        EXPECT_EQ(c.crc, crc32detalhe::PorTabela(0, c.dados.data(), c.dados.size()));
    }
}

TEST(Crc32, IgualATabelaEmTodoTamanhoEAlinhamento) {
    if (!crc32detalhe::UsaIsal()) {
        GTEST_SKIP() << "construção sem a ISA-L: só há a tabela";
    }
    const std::vector<uint8_t> dados = Aleatorios(70000, 1);
    std::vector<size_t> tamanhos;
    for (size_t n = 0; n <= 600; ++n) {
        tamanhos.push_back(n);
    }
    for (size_t n : {1023u, 1024u, 1025u, 4095u, 65536u, 65537u, 69990u}) {
        tamanhos.push_back(n);
    }
    for (size_t alinhamento = 0; alinhamento < 16; ++alinhamento) {
        for (size_t n : tamanhos) {
            const uint8_t* p = dados.data() + alinhamento;
            const uint32_t semente = static_cast<uint32_t>(n * 2654435761u);
            ASSERT_EQ(crc32detalhe::PorTabela(semente, p, n), Crc32(semente, p, n))
                << "tamanho " << n << ", alinhamento " << alinhamento;
        }
    }
}

TEST(Crc32, EncadeadoEmPedacosDaOValorDoTodo) {
    const std::vector<uint8_t> dados = Aleatorios(300000, 2);
    const uint32_t todo = crc32detalhe::PorTabela(0, dados.data(), dados.size());
    std::mt19937 gerador(3);
    for (int rodada = 0; rodada < 20; ++rodada) {
        uint32_t crc = 0;
        for (size_t feito = 0; feito < dados.size();) {
            const size_t n = std::min<size_t>(dados.size() - feito, gerador() % 70000);
            crc = Crc32(crc, dados.data() + feito, n);
            feito += n;
        }
        ASSERT_EQ(todo, crc) << "rodada " << rodada;
    }
}

}  // namespace
