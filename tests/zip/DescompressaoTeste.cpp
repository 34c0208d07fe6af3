// Descompressores sobre fontes e destinos em memória: deflate (pela ISA-L e pela
// zlib, numa thread e em duas), guardado e implode, entrada em pedaços de todo
// tamanho, cortada, corrompida, e as paradas da entrada e da saída com o seu motivo.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/EstadoGlobal.h"
#include "gera/Implode.h"
#include "nucleo/Descompressao.h"
#include "nucleo/EstadoDaRestauracao.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kTudo = std::numeric_limits<size_t>::max();

// Metade texto repetitivo, metade pseudoaleatória: compressão média.
Bytes Mistura(size_t n, uint32_t semente = 1) {
    Bytes r(n);
    uint32_t x = semente;
    const char* texto = "restauracao de arquivos do backup; ";
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        r[i] = ((i / 4096) % 2 == 0) ? static_cast<uint8_t>(texto[i % 35])
                                     : static_cast<uint8_t>(x >> 16);
    }
    return r;
}

// Deflate cru (sem cabeçalho zlib), pelo próprio zlib.
Bytes Deflate(const Bytes& dados, int nivel = 6) {
    z_stream z{};
    if (deflateInit2(&z, nivel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    Bytes saida(deflateBound(&z, dados.size()));
    z.next_in = const_cast<uint8_t*>(dados.data());
    z.avail_in = static_cast<uInt>(dados.size());
    z.next_out = saida.data();
    z.avail_out = static_cast<uInt>(saida.size());
    const int r = deflate(&z, Z_FINISH);
    saida.resize(z.total_out);
    deflateEnd(&z);
    if (r != Z_STREAM_END) {
        throw std::runtime_error("deflate");
    }
    return saida;
}

// Fonte que entrega no máximo `pedaco` bytes por leitura; conta as leituras. Na
// leitura número `paraNa` (0: nunca) entrega 0 com o motivo dado, como as
// entradas do programa num cancelamento ou num erro de leitura.
struct Fonte : TEntradaDecodificador {
    Fonte(Bytes b, size_t p = kTudo, int para = 0,
          TStatusDecodificacao m = TStatusDecodificacao::Cancelada)
        : bytes(std::move(b)), pedaco(p), paraNa(para), motivoDaParada(m) {}
    Bytes bytes;
    size_t pedaco;
    int paraNa;
    TStatusDecodificacao motivoDaParada;
    TStatusDecodificacao motivo = TStatusDecodificacao::Concluida;
    size_t pos = 0;
    int leituras = 0;
    size_t Le(uint8_t* buf, size_t n) override {
        if (++leituras == paraNa) {
            motivo = motivoDaParada;
            return 0;
        }
        const size_t k = std::min({n, pedaco, bytes.size() - pos});
        if (k > 0) {
            std::memcpy(buf, bytes.data() + pos, k);
        }
        pos += k;
        return k;
    }
    TStatusDecodificacao Motivo() const override { return motivo; }
};

// Destino que junta tudo; na gravação número `paraNa` (0: nunca) recusa os bytes
// com o motivo dado.
struct Destino : TSaidaDecodificador {
    explicit Destino(int para = 0, TStatusDecodificacao m = TStatusDecodificacao::ErroDeEscrita)
        : paraNa(para), motivoDaParada(m) {}
    Bytes bytes;
    int gravacoes = 0;
    int paraNa;
    TStatusDecodificacao motivoDaParada;
    bool Grava(const uint8_t* buf, size_t n) override {
        EXPECT_GT(n, 0u);
        if (++gravacoes == paraNa) {
            return false;
        }
        bytes.insert(bytes.end(), buf, buf + n);
        return true;
    }
    TStatusDecodificacao Motivo() const override { return motivoDaParada; }
};

class Descompressao : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }
};

}  // namespace

// Cada implementação do inflate desta construção, numa thread só, em duas desde o
// primeiro byte e em duas a partir do meio do fluxo: os mesmos bytes e os mesmos
// status em todos os modos.
struct ModoInflate {
    TImplementacaoInflate implementacao;
    uint64_t limiar;
};

std::vector<ModoInflate> ModosInflate() {
    std::vector<ModoInflate> modos;
    for (TImplementacaoInflate i : ImplementacoesDeInflate()) {
        for (uint64_t limiar :
             {std::numeric_limits<uint64_t>::max(), uint64_t{0}, uint64_t{5000}}) {
            modos.push_back({i, limiar});
        }
    }
    return modos;
}

std::string NomeDoModo(const ::testing::TestParamInfo<ModoInflate>& info) {
    const uint64_t l = info.param.limiar;
    return std::string(NomeDaImplementacao(info.param.implementacao)) == std::string("ISA-L")
               ? (l == 0      ? "IsalDuasThreads"
                  : l == 5000 ? "IsalTrocaNoMeio"
                              : "IsalUmaThread")
               : (l == 0      ? "ZlibDuasThreads"
                  : l == 5000 ? "ZlibTrocaNoMeio"
                              : "ZlibUmaThread");
}

class Inflate : public Descompressao, public ::testing::WithParamInterface<ModoInflate> {
  protected:
    TStatusDecodificacao Infla(TEntradaDecodificador& f, TSaidaDecodificador& d) {
        return InflateDCL(f, d, {GetParam().implementacao, GetParam().limiar});
    }
};

INSTANTIATE_TEST_SUITE_P(Modos, Inflate, ::testing::ValuesIn(ModosInflate()), NomeDoModo);

TEST_P(Inflate, EmPedacosDeTodoTamanho) {
    const Bytes dados = Mistura(200000);
    const Bytes comprimido = Deflate(dados);
    for (size_t pedaco :
         {size_t{1}, size_t{2}, size_t{31}, size_t{1000}, size_t{12595}, size_t{12596}, kTudo}) {
        Fonte f{comprimido, pedaco};
        Destino d;
        EXPECT_EQ(Infla(f, d), TStatusDecodificacao::Concluida) << pedaco;
        EXPECT_EQ(d.bytes, dados) << "pedaço " << pedaco;
    }
}

// Fluxos de vários megabytes, de blocos guardados e de códigos dinâmicos,
// comprimidos em níveis diferentes: os bytes exatos do original.
TEST_P(Inflate, FluxosGrandesGuardadosEDinamicos) {
    struct Caso {
        const char* nome;
        Bytes dados;
        int nivel;
    };
    const Caso casos[] = {
        {"misto, nível 1", Mistura(3 << 20, 11), 1},
        {"misto, nível 9", Mistura(3 << 20, 12), 9},
        {"só blocos guardados", Mistura(1 << 20, 13), 0},
        {"repetitivo", Bytes(5 << 20, 'k'), 6},
    };
    for (const auto& c : casos) {
        const Bytes comprimido = Deflate(c.dados, c.nivel);
        for (size_t pedaco : {size_t{4093}, kTudo}) {
            Fonte f{comprimido, pedaco};
            Destino d;
            ASSERT_EQ(Infla(f, d), TStatusDecodificacao::Concluida) << c.nome;
            ASSERT_TRUE(d.bytes == c.dados) << c.nome << ", pedaço " << pedaco;
        }
    }
}

TEST_P(Inflate, FluxoPequenoCortadoEmCadaPosicao) {
    const Bytes dados = Mistura(3000, 7);
    const Bytes comprimido = Deflate(dados);
    for (size_t k = 1; k <= comprimido.size(); ++k) {
        Fonte f{comprimido, k};
        Destino d;
        ASSERT_EQ(Infla(f, d), TStatusDecodificacao::Concluida) << k;
        ASSERT_EQ(d.bytes, dados) << k;
    }
    // Truncado em qualquer ponto: erro 2 e só um começo dos dados foi entregue.
    for (size_t n = 0; n < comprimido.size(); ++n) {
        Fonte f{Bytes(comprimido.begin(), comprimido.begin() + n), 5};
        Destino d;
        ASSERT_EQ(Infla(f, d), TStatusDecodificacao::PrecisaEntrada) << n;
        ASSERT_LE(d.bytes.size(), dados.size());
        ASSERT_TRUE(std::equal(d.bytes.begin(), d.bytes.end(), dados.begin())) << n;
    }
}

// Dados muito repetitivos: a última leitura traz o resto do fluxo, e a saída
// pendente passa de vários buffers depois que a entrada acabou.
TEST_P(Inflate, EntregaASaidaPendenteDepoisDaUltimaLeitura) {
    for (size_t n = 12596 * 3 - 40; n < 12596 * 3 + 600; n += 7) {
        const Bytes dados(n, 'z');
        const Bytes comprimido = Deflate(dados, 9);
        for (size_t pedaco : {size_t{1}, size_t{3}, kTudo}) {
            Fonte f{comprimido, pedaco};
            Destino d;
            ASSERT_EQ(Infla(f, d), TStatusDecodificacao::Concluida)
                << n << " bytes, pedaço " << pedaco;
            ASSERT_EQ(d.bytes.size(), n);
        }
    }
}

TEST_P(Inflate, DadosInvalidosERestosDepoisDoFim) {
    struct Caso {
        const char* nome;
        Bytes fluxo;
        TStatusDecodificacao esperado;
    };
    Bytes corrompidoNoMeio = Deflate(Mistura(300000, 5));
    // Um bloco dinâmico depois de ~100 KiB de saída, com a árvore estragada.
    for (size_t i = corrompidoNoMeio.size() / 2; i < corrompidoNoMeio.size() / 2 + 64; ++i) {
        corrompidoNoMeio[i] = 0xFF;
    }
    const Caso casos[] = {
        {"bloco de tipo 3", {0x07, 0x00, 0x00}, TStatusDecodificacao::DadosInvalidos},
        // Bloco guardado com LEN 5 e NLEN que não é o complemento.
        {"tamanhos de bloco guardado",
         {0x01, 0x05, 0x00, 0x00, 0x00, 'a'},
         TStatusDecodificacao::DadosInvalidos},
        // Bloco de códigos fixos que começa copiando 3 bytes de 1 atrás: antes do
        // começo da saída.
        {"distância antes do começo", {0x03, 0x02, 0x00}, TStatusDecodificacao::DadosInvalidos},
        {"64 bytes 0xFF no meio", corrompidoNoMeio, TStatusDecodificacao::DadosInvalidos},
        {"vazio", {}, TStatusDecodificacao::PrecisaEntrada},
    };
    for (const auto& c : casos) {
        Fonte f{c.fluxo};
        Destino d;
        EXPECT_EQ(Infla(f, d), c.esperado) << c.nome;
    }
    // Bytes depois do fim do fluxo não atrapalham.
    Bytes comprimido = Deflate(Mistura(500));
    comprimido.insert(comprimido.end(), {1, 2, 3});
    Fonte f{comprimido};
    Destino d;
    EXPECT_EQ(Infla(f, d), TStatusDecodificacao::Concluida);
    EXPECT_EQ(d.bytes, Mistura(500));
}

TEST_P(Inflate, ParaQuandoASaidaRecusa) {
    // Dados pouco compressíveis: cada buffer de entrada dá cerca de um de saída.
    const Bytes dados = Mistura(400000, 3);
    const Bytes comprimido = Deflate(dados, 1);
    for (TStatusDecodificacao motivo :
         {TStatusDecodificacao::Cancelada, TStatusDecodificacao::ErroDeEscrita,
          TStatusDecodificacao::PrecisaSaida, TStatusDecodificacao::DadosInvalidos}) {
        Fonte f{comprimido, 4000};
        Destino d{3, motivo};
        EXPECT_EQ(Infla(f, d), motivo);
        EXPECT_EQ(d.gravacoes, 3);
        EXPECT_LT(d.bytes.size(), dados.size());
    }
}

TEST_P(Inflate, EntradaQueParaDizOMotivo) {
    const Bytes comprimido = Deflate(Mistura(100000));
    for (TStatusDecodificacao motivo :
         {TStatusDecodificacao::Cancelada, TStatusDecodificacao::ErroDeLeitura}) {
        Fonte f{comprimido, 1000, 3, motivo};
        Destino d;
        EXPECT_EQ(Infla(f, d), motivo);
        EXPECT_EQ(f.leituras, 3);
    }
}

// Uma exceção da saída (que roda na thread de quem chama) sai do InflateDCL e a
// trabalhadora, se havia, termina antes.
TEST_P(Inflate, ExcecaoDaSaidaPassaAdiante) {
    struct DestinoQueLanca : TSaidaDecodificador {
        int gravacoes = 0;
        bool Grava(const uint8_t*, size_t) override {
            if (++gravacoes == 2) {
                throw std::runtime_error("gravação");
            }
            return true;
        }
        TStatusDecodificacao Motivo() const override { return TStatusDecodificacao::Concluida; }
    };
    const Bytes comprimido = Deflate(Mistura(2 << 20, 8), 1);
    Fonte f{comprimido, 3000};
    DestinoQueLanca d;
    EXPECT_THROW(Infla(f, d), std::runtime_error);
    EXPECT_EQ(d.gravacoes, 2);
}

TEST_F(Descompressao, CopiaParaQuandoAEntradaPara) {
    for (TStatusDecodificacao motivo :
         {TStatusDecodificacao::Cancelada, TStatusDecodificacao::ErroDeLeitura}) {
        Fonte g{Mistura(50000), 1000, 3, motivo};
        Destino d;
        EXPECT_EQ(CopiaSemCompressao(g, d), motivo);
        EXPECT_EQ(g.leituras, 3);
    }
}

TEST_F(Descompressao, CopiaSemCompressaoEmPedacos) {
    const Bytes dados = Mistura(40000);
    for (size_t pedaco : {size_t{1}, size_t{31}, size_t{12596}, kTudo}) {
        Fonte f{dados, pedaco};
        Destino d;
        EXPECT_EQ(CopiaSemCompressao(f, d), TStatusDecodificacao::Concluida);
        EXPECT_EQ(d.bytes, dados) << pedaco;
    }
    Fonte vazia{{}};
    Destino d;
    EXPECT_EQ(CopiaSemCompressao(vazia, d), TStatusDecodificacao::Concluida);
    EXPECT_EQ(d.gravacoes, 0);
}

TEST_F(Descompressao, ExplodeEmPedacosDeTodoTamanho) {
    const Bytes dados = Mistura(60000, 9);
    for (bool literais : {false, true}) {
        for (unsigned bits : {4u, 5u, 6u}) {
            const Bytes comprimido = gera::Implode(dados.data(), dados.size(), literais, bits);
            for (size_t pedaco : {size_t{1}, size_t{31}, size_t{12596}, kTudo}) {
                Fonte f{comprimido, pedaco};
                Destino d;
                ASSERT_EQ(ExplodeDCL(f, d), TStatusDecodificacao::Concluida)
                    << literais << " " << bits << " " << pedaco;
                ASSERT_EQ(d.bytes, dados);
            }
        }
    }
}

TEST_F(Descompressao, ExplodeCortadoCorrompidoEInterrompido) {
    const Bytes dados = Mistura(30000, 4);
    const Bytes comprimido = gera::Implode(dados.data(), dados.size(), false, 6);
    {
        Fonte f{Bytes(comprimido.begin(), comprimido.begin() + comprimido.size() / 2)};
        Destino d;
        EXPECT_EQ(ExplodeDCL(f, d), TStatusDecodificacao::PrecisaEntrada);
    }
    {
        // Cabeçalho com tipo de literais 2 (só 0 e 1 existem).
        Bytes ruim = comprimido;
        ruim[0] = 2;
        Fonte f{ruim};
        Destino d;
        EXPECT_EQ(ExplodeDCL(f, d), TStatusDecodificacao::DadosInvalidos);
    }
    {
        Fonte f{comprimido, 100, 4, TStatusDecodificacao::ErroDeLeitura};
        Destino d;
        EXPECT_EQ(ExplodeDCL(f, d), TStatusDecodificacao::ErroDeLeitura);
        EXPECT_EQ(f.leituras, 4);
    }
    {
        Fonte f{comprimido};
        Destino d{2, TStatusDecodificacao::PrecisaSaida};
        EXPECT_EQ(ExplodeDCL(f, d), TStatusDecodificacao::PrecisaSaida);
        EXPECT_EQ(d.gravacoes, 2);
    }
}

TEST_F(Descompressao, EstadoReiniciaTudo) {
    restauracao.cancelamentoPedido = true;
    restauracao.bytesRestaurados = 10;
    restauracao.totalProcessado = 11;
    restauracao.arquivosRestaurados = 2;
    restauracao.restaurandoACL = true;
    restauracao.naoUsarBackupWrite = true;
    estado::ReiniciaTudo();
    EXPECT_FALSE(restauracao.cancelamentoPedido);
    EXPECT_EQ(restauracao.bytesRestaurados, 0);
    EXPECT_EQ(restauracao.totalProcessado, 0);
    EXPECT_EQ(restauracao.arquivosRestaurados, 0);
    EXPECT_FALSE(restauracao.restaurandoACL);
    EXPECT_FALSE(restauracao.naoUsarBackupWrite);
}
