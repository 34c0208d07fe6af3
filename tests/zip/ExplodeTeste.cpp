// Explode: o núcleo retomável e TExplodeDCL, com fluxos pequenos montados aqui e com o
// compressor de exemplos (conferido à parte contra descompressores de fora).
#include <gtest/gtest.h>

#include <tuple>

#include "ExplodeTesteApoio.h"
#include "foundation/Erros.h"
#include "gera/Implode.h"
#include "nucleo/Explode.h"
#include "nucleo/ExplodeDCL.h"

using namespace explode_teste;

namespace {

// Fluxo publicado com a descrição do formato: literais crus, dicionário de 1 KiB,
// 'A', 'I', cópia de 11 à distância 2, fim.
const Bytes kAIAIA = {0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f};
// 13 characters: two literals plus 11 copied. The distance (2) is shorter than the length, so the
// copy must reread bytes it has just written itself.
const std::string kAIAIATexto = "AIAIAIAIAIAIA";

// The two settings come back as the first two bytes of the stream: 1 or 0 for codificados, then
// bits (4 to 6 in these tests).
Bytes Implode(const Bytes& dados, bool codificados, unsigned bits) {
    return gera::Implode(dados.data(), dados.size(), codificados, bits);
}

// Monta fluxos à mão, bit a bit (o primeiro bit no bit 0 de cada byte).
class TBits {
  public:
    TBits& Byte(uint8_t b) { return Crus(b, 8); }
    // Lowest bit first, the opposite of how Codigo reads its string: Crus(1, 2) writes 1 and then
    // 0. Nothing is aligned, so a literal after its one-bit flag straddles two bytes.
    TBits& Crus(unsigned valor, unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            Bit((valor >> i) & 1u);
        }
        return *this;
    }
    // Código escrito como no formato: o primeiro bit à esquerda.
    TBits& Codigo(const char* c) {
        for (; *c; ++c) {
            Bit(*c == '1');
        }
        return *this;
    }
    // The end code takes 16 bits: the copy flag, seven zeros and eight ones. The unused high bits
    // of the last byte stay 0.
    Bytes Fim() {
        Bit(1).Codigo("0000000").Crus(255, 8);
        return pBytes;
    }

  private:
    // b must be 0 or 1, which all callers ensure; a larger value would spill into neighbouring
    // bits. Since |= can set bits but not clear them, a new byte has to start as 0.
    TBits& Bit(unsigned b) {
        if (pN % 8 == 0) {
            pBytes.push_back(0);
        }
        pBytes.back() |= static_cast<uint8_t>(b << (pN % 8));
        ++pN;
        return *this;
    }
    Bytes pBytes;
    // Bits written so far. pBytes holds this count divided by 8, rounded up, which is how Bit
    // knows when to open a new byte.
    unsigned pN = 0;
};

std::string ComoTexto(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

}  // namespace

TEST(Explode, FluxoPublicadoDaDescricaoDoFormato) {
    const TDescompressao d = Descomprime(kAIAIA);
    EXPECT_EQ(d.ultimo, TResultadoExplode::Fim);
    EXPECT_EQ(ComoTexto(d.saida), kAIAIATexto);
    EXPECT_EQ(d.naoUsados, 0u);
    EXPECT_EQ(d.consumidos, kAIAIA.size());
}

// The header announces 6 low distance bits, yet a copy of length 2 takes two: high part 0, low
// part 1, distance 0 * 4 + 1 + 1 = 2. Taking six would swallow the first four bits of the end code
// and the stream would no longer finish.
TEST(Explode, CopiaDeComprimentoDoisUsaDoisBitsBaixos) {
    // 'a' 'b', cópia de 2 à distância 2 (código "11" + 2 bits baixos = 1), fim.
    const Bytes fluxo = TBits()
                            .Byte(0)
                            .Byte(6)
                            .Crus(0, 1)
                            .Byte('a')
                            .Crus(0, 1)
                            .Byte('b')
                            .Crus(1, 1)
                            .Codigo("101")
                            .Codigo("11")
                            .Crus(1, 2)
                            .Fim();
    const TDescompressao d = Descomprime(fluxo);
    EXPECT_EQ(d.ultimo, TResultadoExplode::Fim);
    EXPECT_EQ(ComoTexto(d.saida), "abab");
}

// Cabeçalhos e campos inválidos: o erro, a mensagem e o byte em que foi percebido.
struct TCasoCorrompido {
    // Becomes part of the test name, so it must be unique and use letters, digits and underscores.
    const char* nome;
    Bytes fluxo;
    size_t saidaAntes;  // bytes descomprimidos antes do defeito
    // Zero-based index of the byte with the last bit of the bad field. In copia_sem_dados the
    // header takes 16 bits and the copy 1 + 2 + 2 + 4, so the last one is bit 24, in byte 3. In
    // distancia_alem_do_inicio 45 bits are read, and bit 44 lies in byte 5.
    uint64_t offset;
};

class ExplodeCorrompido : public testing::TestWithParam<TCasoCorrompido> {};

TEST_P(ExplodeCorrompido, DaErroDeDadosQuePersisteAteReiniciar) {
    const TCasoCorrompido& caso = GetParam();
    // Sem folga a decodificação vai campo a campo; com folga de entrada e de saída,
    // token a token. O erro e o lugar dele são os mesmos.
    for (size_t folga : {size_t{0}, size_t{64}}) {
        Bytes fluxo = caso.fluxo;
        // The zeros come after the defect, so they may change the decoding route but not the
        // result.
        fluxo.insert(fluxo.end(), folga, 0);
        TNucleoExplode nucleo;
        Bytes saida(folga == 0 ? 100 : 4096);
        TFluxoExplode f{fluxo.data(), fluxo.size(), saida.data(), saida.size()};
        ASSERT_EQ(nucleo.Descomprime(f), TResultadoExplode::DadosInvalidos) << folga;
        EXPECT_EQ(f.total_out, caso.saidaAntes) << folga;
        EXPECT_EQ(nucleo.OffsetDoErro(), caso.offset) << folga;
        ASSERT_NE(nucleo.MensagemDoErro(), nullptr);
        EXPECT_STRNE(nucleo.MensagemDoErro(), "");

        // Mesmo com um fluxo bom depois, nada anda até Reinicia.
        TFluxoExplode bom{kAIAIA.data(), kAIAIA.size(), saida.data(), saida.size()};
        // The refused call must leave bom untouched, pointers included, because the same structure
        // is passed again after Reinicia and has to decode from its first byte.
        EXPECT_EQ(nucleo.Descomprime(bom), TResultadoExplode::DadosInvalidos);
        EXPECT_EQ(bom.total_in, 0u);
        EXPECT_EQ(bom.total_out, 0u);
        nucleo.Reinicia();
        EXPECT_EQ(nucleo.Descomprime(bom), TResultadoExplode::Fim);
        EXPECT_EQ(std::string(saida.begin(), saida.begin() + 13), kAIAIATexto);
    }
}

// The header cases fail before a token is read. In the two hand-built copies the low distance bits
// are 0 and 2, giving distances 1 and 3 against 0 and 2 bytes of output: one too many in both.
INSTANTIATE_TEST_SUITE_P(
    Casos, ExplodeCorrompido,
    testing::Values(
        TCasoCorrompido{"tipo_2", {0x02, 0x06, 0x00}, 0, 0},
        TCasoCorrompido{"tipo_ff", {0xff, 0x06}, 0, 0},
        TCasoCorrompido{"dicionario_3", {0x00, 0x03, 0x00}, 0, 1},
        TCasoCorrompido{"dicionario_7", {0x01, 0x07}, 0, 1},
        TCasoCorrompido{"dicionario_0", {0x00, 0x00}, 0, 1},
        // Cópia logo no começo: nada para trás.
        TCasoCorrompido{
            "copia_sem_dados",
            TBits().Byte(0).Byte(4).Crus(1, 1).Codigo("11").Codigo("11").Crus(0, 4).Fim(), 0, 3},
        // Dois literais e distância 3: um byte além do início.
        TCasoCorrompido{"distancia_alem_do_inicio",
                        TBits()
                            .Byte(0)
                            .Byte(6)
                            .Crus(0, 1)
                            .Byte('x')
                            .Crus(0, 1)
                            .Byte('y')
                            .Crus(1, 1)
                            .Codigo("11")
                            .Codigo("11")
                            .Crus(2, 6)
                            .Fim(),
                        2, 5}),
    [](const testing::TestParamInfo<TCasoCorrompido>& i) { return std::string(i.param.nome); });

TEST(Explode, BytesDepoisDoFimFicamNaEntrada) {
    // Poucos bytes de sobra (campo a campo) e muitos (token a token).
    for (size_t sobra : {size_t{4}, size_t{40}}) {
        for (const Bytes& base : {kAIAIA, Implode(Texto(5000, 17), true, 6)}) {
            Bytes fluxo = base;
            fluxo.insert(fluxo.end(), sobra, 0x50);
            TNucleoExplode nucleo;
            // Larger than either output (13 and 5000 bytes), so a single call can reach Fim.
            Bytes saida(8192);
            TFluxoExplode f{fluxo.data(), fluxo.size(), saida.data(), saida.size()};
            ASSERT_EQ(nucleo.Descomprime(f), TResultadoExplode::Fim);
            EXPECT_EQ(f.avail_in, sobra);
            // next_in must stop right after the byte that holds the last bit of the end code, with
            // any bytes read ahead given back. A caller can then go on from there with whatever
            // follows the stream.
            EXPECT_EQ(f.next_in, fluxo.data() + base.size());
            EXPECT_EQ(f.total_in, base.size());
            // Depois do fim, nada mais é consumido.
            EXPECT_EQ(nucleo.Descomprime(f), TResultadoExplode::Fim);
            EXPECT_EQ(f.avail_in, sobra);
        }
    }
}

TEST(Explode, SemEntradaOuSemSaidaNaoEErro) {
    TNucleoExplode nucleo;
    Bytes saida(1);
    // No input is offered at first, though next_in already points to the stream; the single byte
    // of output space makes the other limit easy to reach.
    TFluxoExplode f{kAIAIA.data(), 0, saida.data(), 1};
    EXPECT_EQ(nucleo.Descomprime(f), TResultadoExplode::FaltaEntrada);
    f.avail_in = 3;  // cabeçalho e o primeiro literal incompleto
    // Ok means that something advanced, here the header. The third byte brings 8 of the 9 bits of
    // the first literal, so no output appears, and the next call, with nothing to consume, reports
    // FaltaEntrada.
    EXPECT_EQ(nucleo.Descomprime(f), TResultadoExplode::Ok);
    EXPECT_EQ(nucleo.Descomprime(f), TResultadoExplode::FaltaEntrada);
    // The three bytes already taken are kept inside the core and next_in has moved past them, so
    // the 5 remaining ones are offered and not the whole stream again.
    f.avail_in = kAIAIA.size() - 3;
    EXPECT_EQ(nucleo.Descomprime(f), TResultadoExplode::Ok);  // 'A' sai, a saída enche
    EXPECT_EQ(saida[0], 'A');
    EXPECT_EQ(nucleo.Descomprime(f), TResultadoExplode::FaltaSaida);
}

// Todo prefixo próprio de um fluxo válido pede mais entrada, e o que saiu é prefixo
// do original.
TEST(Explode, FluxoTruncadoPedeEntradaSemInventarDados) {
    const Bytes original = Texto(3000, 21);
    for (bool codificados : {false, true}) {
        const Bytes comprimido = Implode(original, codificados, 5);
        // Starts at the empty prefix and stops one byte short of the full stream, the hardest
        // case: everything may be there except the tail of the end code.
        for (size_t n = 0; n < comprimido.size(); ++n) {
            const Bytes prefixo(comprimido.begin(), comprimido.begin() + static_cast<long>(n));
            const TDescompressao d = DescomprimeEmPedacos(prefixo, 31, 1000);
            ASSERT_EQ(d.ultimo, TResultadoExplode::FaltaEntrada) << "prefixo de " << n;
            // Must come before std::equal, which reads as many bytes from original as d.saida
            // holds and would run past its end if the output were longer.
            ASSERT_LE(d.saida.size(), original.size());
            ASSERT_TRUE(std::equal(d.saida.begin(), d.saida.end(), original.begin()));
        }
    }
}

// Bits trocados ao acaso: erro de dados, pedido de entrada ou um fim qualquer, nunca
// acesso fora dos buffers (rodar também com -fsanitize=address).
TEST(Explode, BitsTrocadosNuncaQuebram) {
    const Bytes original = Texto(5000, 31);
    // Fixed seed: a failing round comes back identical on the next run.
    std::mt19937 gerador(1234);
    int erros = 0;
    for (bool codificados : {false, true}) {
        for (unsigned bits : {4u, 5u, 6u}) {
            const Bytes bom = Implode(original, codificados, bits);
            for (int rodada = 0; rodada < 150; ++rodada) {
                Bytes ruim = bom;
                // One to four flips. Two of them can hit the same bit and cancel out, or the
                // damage can still decode, so Fim is a valid result too.
                const int trocas = 1 + static_cast<int>(gerador() % 4);
                for (int t = 0; t < trocas; ++t) {
                    ruim[gerador() % ruim.size()] ^= static_cast<uint8_t>(1u << (gerador() % 8));
                }
                // Campo a campo (saída curta) e token a token (tudo de uma vez).
                const TDescompressao d = DescomprimeEmPedacos(ruim, 31, 97);
                // Ok and FaltaSaida are intermediate states: the piecewise helper has to go on
                // until the stream ends, fails or lacks input.
                ASSERT_NE(d.ultimo, TResultadoExplode::Ok);
                ASSERT_NE(d.ultimo, TResultadoExplode::FaltaSaida);
                erros += d.ultimo == TResultadoExplode::DadosInvalidos;
                const TDescompressao inteiro = Descomprime(ruim);
                // How the buffers are cut must not matter, even for damaged data: both routes end
                // in the same state with the same bytes.
                ASSERT_EQ(inteiro.ultimo, d.ultimo);
                ASSERT_TRUE(inteiro.saida == d.saida);
            }
        }
    }
    EXPECT_GT(erros, 0);  // as trocas no cabeçalho, pelo menos, têm de dar erro
}

TEST(Explode, LixoAleatorioNuncaQuebra) {
    for (uint32_t semente = 0; semente < 300; ++semente) {
        Bytes lixo = Aleatorios(200 + semente, semente);
        // Forces a valid header so that the noise reaches the token decoder instead of failing at
        // once. Seed 5, for instance, gives type 1 and dictionary 4 + 2 = 6.
        lixo[0] = static_cast<uint8_t>(semente % 2);
        lixo[1] = static_cast<uint8_t>(4 + semente % 3);
        // Input pieces of 1 to 40 bytes and output pieces of 1 to 50. The two cycles differ in
        // length, so the pairs vary: seed 45 gives 6 and 46.
        const TDescompressao d = DescomprimeEmPedacos(lixo, 1 + semente % 40, 1 + semente % 50);
        ASSERT_TRUE(d.ultimo == TResultadoExplode::Fim ||
                    d.ultimo == TResultadoExplode::FaltaEntrada ||
                    d.ultimo == TResultadoExplode::DadosInvalidos);
        const TDescompressao inteiro = Descomprime(lixo);
        ASSERT_EQ(inteiro.ultimo, d.ultimo);
        ASSERT_TRUE(inteiro.saida == d.saida);
    }
}

// Ida e volta com o compressor de exemplos, em todos os modos e pedaços.
class ExplodeIdaEVolta : public testing::TestWithParam<std::tuple<size_t, bool, unsigned>> {};

TEST_P(ExplodeIdaEVolta, DevolveOOriginal) {
    const auto [amostra, codificados, bits] = GetParam();
    const Bytes original = Amostras()[amostra].gera();
    const Bytes comprimido = Implode(original, codificados, bits);
    // ASSERT because the next two checks index the header bytes.
    ASSERT_GE(comprimido.size(), 2u);
    EXPECT_EQ(comprimido[0], codificados ? 1 : 0);
    EXPECT_EQ(comprimido[1], bits);
    const TDescompressao d = Descomprime(comprimido);
    EXPECT_EQ(d.ultimo, TResultadoExplode::Fim);
    EXPECT_EQ(d.naoUsados, 0u);
    EXPECT_TRUE(d.saida == original);
}

INSTANTIATE_TEST_SUITE_P(Amostras, ExplodeIdaEVolta,
                         testing::Combine(testing::Range<size_t>(0, Amostras().size()),
                                          testing::Bool(), testing::Values(4u, 5u, 6u)),
                         [](const auto& i) {
                             // Sample, mode and dictionary bits together keep the names unique, as
                             // in grande_misto_ascii_6.
                             return std::string(Amostras()[std::get<0>(i.param)].nome) +
                                    (std::get<1>(i.param) ? "_ascii_" : "_binario_") +
                                    std::to_string(std::get<2>(i.param));
                         });

// ---- TExplodeDCL: funções de leitura e gravação ----

namespace {

// Serves dados in pieces of at most pedaco bytes and returns 0 at the end. The tests pass it
// through std::ref so that the counters they check afterwards are those of this very object.
struct TFonte {
    Bytes dados;
    size_t pedaco;
    size_t posicao = 0;
    int leituras = 0;
    int leiturasDepoisDoFim = 0;
    size_t operator()(uint8_t* buffer, size_t tamanho) {
        ++leituras;
        const size_t n = std::min({pedaco, tamanho, dados.size() - posicao});
        // Judged before posicao moves, so the read that delivers the last bytes is not counted.
        // The first read is left out as well, since on an empty source it is the one that
        // discovers the end.
        leiturasDepoisDoFim += n == 0 && posicao == dados.size() && leituras > 1;
        if (n > 0) {  // vazio: data() pode ser nulo
            std::memcpy(buffer, dados.data() + posicao, n);
        }
        posicao += n;
        return n;
    }
};

}  // namespace

TEST(ExplodeDCL, EntregaTudoEmPedacosDoBuffer) {
    // Chosen by position, so reordering the samples affects this test: it needs more than 4096
    // bytes of output to fill the buffer at least once.
    const Bytes original = Amostras()[14].gera();  // grande_misto
    TFonte fonte{Implode(original, true, 6), 5000};
    Bytes saida;
    size_t maiorPedaco = 0;
    bool pedacoVazio = false;
    TExplodeDCL explode(4096);
    const TResultadoExplodeDCL r =
        explode.Descomprime(std::ref(fonte), [&](const uint8_t* b, size_t n) {
            saida.insert(saida.end(), b, b + n);
            maiorPedaco = std::max(maiorPedaco, n);
            pedacoVazio |= n == 0;
            return true;
        });
    EXPECT_TRUE(r.completo);
    EXPECT_EQ(r.bytesNaoUsados, 0u);
    EXPECT_EQ(r.bytesLidos, fonte.dados.size());
    EXPECT_EQ(r.bytesGravados, original.size());
    EXPECT_TRUE(saida == original);
    // Exactly the buffer size: a full buffer is handed over whole, and no call receives more.
    EXPECT_EQ(maiorPedaco, 4096u);
    EXPECT_FALSE(pedacoVazio);
}

TEST(ExplodeDCL, ParaNoFimSemLerMaisEContaOQueSobrou) {
    Bytes fluxo = kAIAIA;
    fluxo.insert(fluxo.end(), 5, 0xEE);
    // A piece of 1000 exceeds the 13 bytes available, so the first read brings the stream and the
    // 5 extra bytes together; those 5 are then reported as unused.
    TFonte fonte{fluxo, 1000};
    std::string saida;
    const TResultadoExplodeDCL r =
        TExplodeDCL().Descomprime(std::ref(fonte), [&](const uint8_t* b, size_t n) {
            saida.append(b, b + n);
            return true;
        });
    EXPECT_TRUE(r.completo);
    EXPECT_EQ(r.bytesNaoUsados, 5u);
    EXPECT_EQ(saida, kAIAIATexto);
    EXPECT_EQ(fonte.leituras, 1);
}

TEST(ExplodeDCL, EntradaQueAcabaAntesDoFimDevolveIncompletoComOQueSaiu) {
    const Bytes original = Texto(50000, 41);
    Bytes comprimido = Implode(original, false, 6);
    // Half the stream is gone, end code included, so completo must be false while the bytes
    // already decoded still reach the output.
    comprimido.resize(comprimido.size() / 2);
    TFonte fonte{comprimido, 777};
    Bytes saida;
    const TResultadoExplodeDCL r =
        TExplodeDCL().Descomprime(std::ref(fonte), [&](const uint8_t* b, size_t n) {
            saida.insert(saida.end(), b, b + n);
            return true;
        });
    EXPECT_FALSE(r.completo);
    EXPECT_EQ(r.bytesGravados, saida.size());
    EXPECT_GT(saida.size(), 0u);
    EXPECT_TRUE(std::equal(saida.begin(), saida.end(), original.begin()));
    EXPECT_EQ(fonte.leiturasDepoisDoFim, 1);  // um só 0, sem insistir
}

TEST(ExplodeDCL, DadosCorrompidosLancamEDCLExplodeDepoisDeGravarOQueVeioAntes) {
    const Bytes fluxo = TBits()
                            .Byte(0)
                            .Byte(6)
                            .Crus(0, 1)
                            .Byte('x')
                            .Crus(1, 1)
                            .Codigo("11")
                            .Codigo("11")
                            .Crus(5, 6)
                            .Fim();
    // One byte per read, so the offset checked below has to be counted from the start of the
    // stream and not within the current piece.
    TFonte fonte{fluxo, 1};
    std::string saida;
    TExplodeDCL explode;
    EXPECT_THROW(explode.Descomprime(std::ref(fonte),
                                     [&](const uint8_t* b, size_t n) {
                                         saida.append(b, b + n);
                                         return true;
                                     }),
                 EDCLExplode);
    EXPECT_EQ(saida, "x");
    // One literal is out and the low bits 5 give distance 6. The header, the literal and the copy
    // take 16 + 9 + 11 = 36 bits, and bit 35 lies in byte 4.
    EXPECT_EQ(explode.OffsetDoErro(), 4u);
    EXPECT_NE(explode.MensagemDoErro(), nullptr);

    // O mesmo objeto serve para o fluxo seguinte.
    TFonte bom{kAIAIA, 3};
    saida.clear();
    // Unlike the core, which stays in error until Reinicia, this class starts afresh on each call
    // to Descomprime.
    EXPECT_TRUE(explode
                    .Descomprime(std::ref(bom),
                                 [&](const uint8_t* b, size_t n) {
                                     saida.append(b, b + n);
                                     return true;
                                 })
                    .completo);
    EXPECT_EQ(saida, kAIAIATexto);
}

TEST(ExplodeDCL, GravacaoQueRecusaParaSemLerMais) {
    const Bytes original = Texto(50000, 41);
    TFonte fonte{Implode(original, false, 6), 100};
    int gravacoes = 0;
    // The writer accepts two pieces of up to 1000 bytes and refuses the third. parado is what
    // tells this outcome from an input that ended early, as completo is false in both.
    const TResultadoExplodeDCL r = TExplodeDCL(1000).Descomprime(
        std::ref(fonte), [&](const uint8_t*, size_t) { return ++gravacoes < 3; });
    EXPECT_FALSE(r.completo);
    EXPECT_TRUE(r.parado);
    EXPECT_EQ(gravacoes, 3);
    const int leituras = fonte.leituras;
    // Reads times 100 is the most the source can have handed out; staying below the stream size
    // shows that the rest was left unread.
    EXPECT_LT(static_cast<size_t>(leituras) * 100, fonte.dados.size());
}

// The writer's exception must arrive with its own type, not turned into EDCLExplode. The lambda
// needs the explicit bool because its body has no return to deduce it from.
TEST(ExplodeDCL, ExcecaoDaGravacaoPassaAdiante) {
    TFonte fonte{kAIAIA, 100};
    EXPECT_THROW(
        TExplodeDCL().Descomprime(std::ref(fonte),
                                  [](const uint8_t*, size_t) -> bool { throw EFileWrite(u"x"); }),
        EFileWrite);
}
