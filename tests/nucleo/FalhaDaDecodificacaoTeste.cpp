// A exceção de uma entrada cuja decodificação parou, a mesma para o ZIP e a fita:
// cada status, com a saída ainda aceitando ou já parada, dá a exceção e o texto
// certos (o CRC só quando foi o descompressor que achou o fluxo ruim).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "nucleo/FalhaDaDecodificacao.h"
#include "nucleo/SaidaDeEntrada.h"
#include "nucleo/SaidaNula.h"

namespace {

const WideString kDestino = u"Z:\\destino\\x.bin";

struct TLancada {
    std::string tipo;  // vazio: nada lançado
    WideString texto;
};

TLancada Lanca(TStatusDecodificacao status, TSaidaDeEntrada& saida,
               const std::function<void()>& erroDeLeitura) {
    try {
        LancaFalhaDaDecodificacao(status, saida, erroDeLeitura, u"danificado", u"membro.txt");
    } catch (const EUserCancel&) {
        return {"cancelado", WideString()};
    } catch (const EDCLCRC& e) {
        return {"crc", e.Message()};
    } catch (const EDCLExplode& e) {
        return {"danificado", e.Message()};
    } catch (const EDCLEOD& e) {
        return {"fim", e.Message()};
    } catch (const EFileWrite& e) {
        return {"gravacao", e.FileName()};
    } catch (const EFileRead& e) {
        return {"leitura", e.FileName()};
    }
    return {};
}

class FalhaDaDecodificacao : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }
};

}  // namespace

TEST_F(FalhaDaDecodificacao, CadaStatusDaSuaExcecao) {
    const WideString crc = MensagemDeCrc(u"membro.txt");
    struct Caso {
        TStatusDecodificacao status;
        bool saidaParada;  // a saída recusou bytes além do declarado
        const char* tipo;
        WideString texto;
    };
    const Caso casos[] = {
        {TStatusDecodificacao::Concluida, false, "", WideString()},
        {TStatusDecodificacao::Cancelada, false, "cancelado", WideString()},
        {TStatusDecodificacao::ErroDeEscrita, false, "gravacao", kDestino},
        {TStatusDecodificacao::ErroDeLeitura, false, "fim", u"fonte.zip"},
        {TStatusDecodificacao::DadosInvalidos, false, "crc", crc},
        {TStatusDecodificacao::PrecisaEntrada, false, "crc", crc},
        {TStatusDecodificacao::PrecisaSaida, false, "crc", crc},
        {TStatusDecodificacao::DadosInvalidos, true, "danificado", u"danificado"},
        {TStatusDecodificacao::PrecisaEntrada, true, "danificado", u"danificado"},
        {TStatusDecodificacao::PrecisaSaida, true, "danificado", u"danificado"},
    };
    for (const Caso& c : casos) {
        TOpcoesDaSaida opcoes;
        opcoes.tamanhoDeclarado = 1;
        TSaidaNula saida(kDestino, opcoes);
        const uint8_t bytes[2] = {1, 2};
        ASSERT_EQ(saida.Grava(bytes, c.saidaParada ? 2 : 1), !c.saidaParada);
        const TLancada r = Lanca(c.status, saida, [] { throw EDCLEOD(u"fonte.zip"); });
        EXPECT_EQ(r.tipo, c.tipo) << static_cast<int>(c.status) << ' ' << c.saidaParada;
        EXPECT_TRUE(r.texto == c.texto) << static_cast<int>(c.status) << ' ' << c.saidaParada;
    }
}

// O erro de leitura é o da fonte do motor (o ZIP); sem um (a fita), o do destino.
TEST_F(FalhaDaDecodificacao, ErroDeLeituraSemExcecaoDaFonte) {
    TSaidaNula saida(kDestino, TOpcoesDaSaida());
    const TLancada r = Lanca(TStatusDecodificacao::ErroDeLeitura, saida, nullptr);
    EXPECT_EQ(r.tipo, "leitura");
    EXPECT_TRUE(r.texto == kDestino);
}
