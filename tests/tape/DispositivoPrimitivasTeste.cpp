// Primitivas de fita: metades das posições, abertura exclusiva, repetição única
// da consulta do drive em 1110 e a conversão de códigos em EKAPTape.
#include <gtest/gtest.h>

#include "DispositivoFalsoTeste.h"
#include "foundation/Erros.h"
#include "tape/device/Primitivas.h"

using namespace plataforma;

namespace {

class Primitivas : public TesteDeDispositivo {};

TEST(PrimitivasDePosicao, DivideEJunta) {
    struct Caso {
        int64_t valor;
        uint32_t baixo;
        int32_t alto;
    };
    const Caso casos[] = {
        {5, 5, 0},
        {-1, 0xFFFFFFFFu, 0},  // espaçar um setmark para trás
        {int64_t(1) << 32, 0, 1},
        {(int64_t(1) << 32) + 7, 7, 1},
        {-(int64_t(1) << 32) + 1, 1, 0},  // |valor| < 2^32: alto 0
        {0x7FFFFFFF, 0x7FFFFFFF, 0},
    };
    for (const auto& c : casos) {
        const MetadesDePosicao m = DividePosicao64(c.valor);
        EXPECT_EQ(m.baixo, c.baixo) << c.valor;
        EXPECT_EQ(m.alto, c.alto) << c.valor;
    }
    EXPECT_EQ(JuntaPosicao64(0, 1), 4294967296);
    EXPECT_EQ(JuntaPosicao64(0xFFFFFFFFu, 0), 4294967295);  // baixo sem sinal
    EXPECT_EQ(JuntaPosicao64(5, 0), 5);
}

TEST_F(Primitivas, AbreSemDispositivoNaoLanca) {
    TTapeHandle h;
    EXPECT_NO_THROW(h = OpenTapeDevice(3));
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(OpenTapeDevice(-1), nullptr);
}

TEST_F(Primitivas, AberturaExclusiva) {
    UnidadesDeFita::Global().RegistraVirtual(3, Configuracao({}));
    TTapeHandle primeira = OpenTapeDevice(3);
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(OpenTapeDevice(3), nullptr);  // o programa já segura o drive
    primeira.reset();
    EXPECT_NE(OpenTapeDevice(3), nullptr);
}

TEST_F(Primitivas, ConsultaDoDriveRepeteUmaVezEm1110) {
    struct Caso {
        std::deque<uint32_t> respostas;
        uint32_t esperado;
        int consultas;
    };
    const Caso casos[] = {
        {{}, 0, 1},
        {{erro::kMidiaTrocada}, 0, 2},  // 1110 e depois 0: sucesso
        {{erro::kMidiaTrocada, erro::kMidiaTrocada}, erro::kMidiaTrocada, 2},  // nunca mais de uma
        {{erro::kErroDeEntradaSaida}, erro::kErroDeEntradaSaida, 1},
    };
    for (const auto& c : casos) {
        auto fita = RegistraFalsa(2, Configuracao({}));
        fita->respostasDeParametros = c.respostas;
        TTapeHandle h = OpenTapeDevice(2);
        ASSERT_NE(h, nullptr);
        uint8_t buffer[32] = {};
        EXPECT_EQ(QueryDriveParameters(*h, 32, buffer), c.esperado);
        EXPECT_EQ(fita->consultasDeParametros, c.consultas);
        if (c.esperado == 0) {
            EXPECT_EQ(DeBytes(buffer).DefaultBlockSize, 16384u);
            EXPECT_EQ(DeBytes(buffer).MaximumBlockSize, 16777215u);
        }
    }
}

TEST_F(Primitivas, CheckTapeResult) {
    EXPECT_NO_THROW(CheckTapeResult(0, u"Problemas ao rebobinar a fita."));
    try {
        CheckTapeResult(erro::kSemDados, u"Problemas ao rebobinar a fita.");
        FAIL();
    } catch (const EKAPTape& e) {
        EXPECT_EQ(e.pError, erro::kSemDados);
        EXPECT_EQ(e.pMsg, u"Problemas ao rebobinar a fita." + TextoErroWindows(erro::kSemDados));
        EXPECT_NE(e.pMsg.find(u" Erro #1104 - "), WideString::npos);
    }
}

}  // namespace
