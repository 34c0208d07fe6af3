// Anel entre as threads de cópia: ordem, limite de 10 cheios, espaço entregue
// preservado, fim dos dados e parada acordando quem espera.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "tape/format/BoundedBuffer.h"

namespace {

using namespace std::chrono_literals;

std::vector<uint8_t> Bloco(uint32_t n, uint8_t semente) {
    std::vector<uint8_t> v(n);
    for (uint32_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(semente + i * 7);
    }
    return v;
}

TEST(BufferLimitado, EntregaNaOrdemAteAEntradaVazia) {
    struct Caso {
        uint32_t maximo;
        std::vector<uint32_t> tamanhos;
    };
    const std::vector<Caso> casos = {
        {64, {64, 64, 1, 63}},
        {16, std::vector<uint32_t>(40, 16)},  // dá várias voltas no anel
        {8, {}},                              // só o fim
    };
    for (const auto& c : casos) {
        TBoundedBuffer anel(c.maximo);
        std::thread produtor([&] {
            uint8_t semente = 0;
            for (uint32_t t : c.tamanhos) {
                auto b = Bloco(t, semente++);
                EXPECT_TRUE(anel.PutEntry(b.data(), t));
            }
            EXPECT_TRUE(anel.PutEntry(nullptr, 0));
            anel.NoMoreEntries();
        });
        uint8_t semente = 0;
        for (uint32_t t : c.tamanhos) {
            const TBoundedBufferEntry e = anel.GetEntry();
            ASSERT_EQ(e.usedSize, t);
            EXPECT_EQ(std::vector<uint8_t>(e.entry, e.entry + t), Bloco(t, semente++));
        }
        EXPECT_EQ(anel.GetEntry().usedSize, 0u);
        produtor.join();
        EXPECT_EQ(anel.GetEntry().usedSize, 0u);  // fim marcado e anel vazio: sem esperar
    }
}

TEST(BufferLimitado, EntradaMaiorQueOEspacoECortada) {
    TBoundedBuffer anel(4);
    const auto b = Bloco(10, 1);
    ASSERT_TRUE(anel.PutEntry(b.data(), 10));
    EXPECT_EQ(anel.GetEntry().usedSize, 4u);
}

TEST(BufferLimitado, DezCheiosSeguramODecimoPrimeiroAteUmaRetirada) {
    TBoundedBuffer anel(4);
    const auto b = Bloco(4, 3);
    for (int i = 0; i < TBoundedBuffer::kCheiosNoMaximo; ++i) {
        ASSERT_TRUE(anel.PutEntry(b.data(), 4));
    }
    std::atomic<bool> colocou{false};
    std::thread produtor([&] {
        EXPECT_TRUE(anel.PutEntry(b.data(), 4));
        colocou = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(colocou.load());
    EXPECT_EQ(anel.GetEntry().usedSize, 4u);
    produtor.join();
    EXPECT_TRUE(colocou.load());
}

TEST(BufferLimitado, EspacoEntregueNaoESobrescritoAteOProximoPedido) {
    TBoundedBuffer anel(8);
    const auto primeiro = Bloco(8, 100);
    ASSERT_TRUE(anel.PutEntry(primeiro.data(), 8));
    const TBoundedBufferEntry guardado = anel.GetEntry();
    const auto outro = Bloco(8, 200);
    for (int i = 0; i < TBoundedBuffer::kCheiosNoMaximo; ++i) {
        ASSERT_TRUE(anel.PutEntry(outro.data(), 8));  // enche tudo o que pode
    }
    EXPECT_EQ(std::vector<uint8_t>(guardado.entry, guardado.entry + 8), primeiro);
}

TEST(BufferLimitado, ParadaAcordaQuemEsperaDosDoisLados) {
    {
        TBoundedBuffer anel(4);
        std::thread consumidor([&] { EXPECT_EQ(anel.GetEntry().usedSize, 0u); });
        std::this_thread::sleep_for(50ms);
        anel.StopForError();
        consumidor.join();
    }
    {
        TBoundedBuffer anel(4);
        const auto b = Bloco(4, 0);
        for (int i = 0; i < TBoundedBuffer::kCheiosNoMaximo; ++i) {
            ASSERT_TRUE(anel.PutEntry(b.data(), 4));
        }
        std::thread produtor([&] { EXPECT_FALSE(anel.PutEntry(b.data(), 4)); });
        std::this_thread::sleep_for(50ms);
        anel.StopForError();
        produtor.join();
        EXPECT_EQ(anel.GetEntry().usedSize, 0u);  // parado: nada mais sai
    }
}

}  // namespace
