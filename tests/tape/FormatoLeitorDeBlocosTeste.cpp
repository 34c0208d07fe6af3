// Leitor de blocos: codificações primitivas, fronteiras de bloco, comprimentos
// hostis e o leitor sobre a fita (erros de leitura, fim de partição).
#include <gtest/gtest.h>

#include <cstring>

#include "FormatoFonteDeTeste.h"
#include "gera/BlocosDeFita.h"
#include "gera/BlocosDeFitaBytes.h"
#include "tape/format/LeitorDeBlocosEmMemoria.h"

namespace {

// Tamanhos de bloco incômodos: um byte, 31 bytes (primo) e um bloco comum.
const int32_t kTamanhos[] = {1, 2, 3, 31, 512};

TEST(FormatoLeitorDeBlocos, PrimitivasLidasComoForamGravadasEmQualquerTamanhoDeBloco) {
    gera::BytesDeFita b;
    b.Word(0xBEEF).Integer(-123456).Cardinal(0xFEDCBA98u).Int64(-(int64_t(1) << 40));
    b.Boolean(true).Boolean(false).Byte(7).DataHora(45000.75).FileTime(0x01D9ABCDEF012345ull);
    b.Cadeia(u"Relatório \\ 2024").Cadeia(u"").Ascii("SIG");
    for (int32_t tamanho : kTamanhos) {
        SCOPED_TRACE(tamanho);
        TLeitorDeBlocosEmMemoria r(b.Dados(), tamanho);
        EXPECT_EQ(r.ReadWord(), 0xBEEF);
        EXPECT_EQ(r.ReadInteger(), -123456);
        EXPECT_EQ(r.ReadCardinal(), 0xFEDCBA98u);
        EXPECT_EQ(r.ReadInt64(), -(int64_t(1) << 40));
        EXPECT_TRUE(r.ReadBoolean());
        EXPECT_FALSE(r.ReadBoolean());
        EXPECT_EQ(r.ReadByte(), 7);
        EXPECT_EQ(r.ReadDateTime(), 45000.75);
        EXPECT_EQ(r.ReadFileTime(), 0x01D9ABCDEF012345ull);
        EXPECT_EQ(r.ReadWideString(), u"Relatório \\ 2024");
        EXPECT_EQ(r.ReadString(), u"");
        EXPECT_TRUE(r.ReadSignature("SIG"));
        EXPECT_THROW(r.ReadByte(), EBVRegistroInvalido);
    }
}

// Bytes conferidos à mão: little-endian, sem alinhamento, cadeia sem terminador.
TEST(FormatoLeitorDeBlocos, BytesFixadosDasCodificacoes) {
    const std::vector<uint8_t> bytes = {
        0x34, 0x12,                                      // Word 0x1234
        0xFE, 0xFF, 0xFF, 0xFF,                          // Integer -2
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F,  // date-time 1.5
        0x02, 0x00, 0x00, 0x00, 0x41, 0x00, 0xE9, 0x00,  // cadeia "Aé"
        0x01,                                            // Boolean verdadeiro
    };
    TLeitorDeBlocosEmMemoria r(bytes, 5);
    EXPECT_EQ(r.ReadWord(), 0x1234);
    EXPECT_EQ(r.ReadInteger(), -2);
    EXPECT_EQ(r.ReadDateTime(), 1.5);
    EXPECT_EQ(r.ReadWideString(), u"Aé");
    EXPECT_TRUE(r.ReadBoolean());

    gera::BytesDeFita g;
    g.Word(0x1234).Integer(-2).DataHora(1.5).Cadeia(u"Aé").Boolean(true);
    EXPECT_EQ(g.Dados(), bytes);
}

TEST(FormatoLeitorDeBlocos, LeituraDeZeroBytesNaoBuscaBloco) {
    TLeitorDeBlocosEmMemoria r({1, 2, 3}, 2, 10);
    uint8_t x = 0xAA;
    r.Read(&x, 0);
    r.Read(&x, -5);
    EXPECT_EQ(r.PhysicalCurrentPosition(), 10);
    EXPECT_EQ(x, 0xAA);
    EXPECT_EQ(r.BlockUsed(), r.BlockSize());
}

// Contagem 0 ou negativa: só os 4 bytes da contagem são consumidos.
TEST(FormatoLeitorDeBlocos, CadeiaComContagemZeroOuNegativaConsomeSoAContagem) {
    for (int32_t contagem : {0, -1, -70000}) {
        SCOPED_TRACE(contagem);
        gera::BytesDeFita b;
        b.Integer(contagem).Word(0x5151);
        TLeitorDeBlocosEmMemoria r(b.Dados(), 3);
        EXPECT_EQ(r.ReadWideString(), u"");
        EXPECT_EQ(r.ReadWord(), 0x5151);
    }
}

TEST(FormatoLeitorDeBlocos, LerExatamenteOQueRestaNoBlocoSoBuscaNaProximaLeitura) {
    TLeitorDeBlocosEmMemoria r({1, 2, 3, 4, 5, 6, 7, 8}, 4, 100);
    EXPECT_EQ(r.ReadInteger(), 0x04030201);
    EXPECT_EQ(r.PhysicalCurrentPosition(), 101);  // só o primeiro bloco foi buscado
    EXPECT_EQ(r.BlockUsed(), 4);
    EXPECT_EQ(r.ReadByte(), 5);
    EXPECT_EQ(r.PhysicalCurrentPosition(), 102);
}

TEST(FormatoLeitorDeBlocos, RegistroQueComecaDoisBytesAntesDoFimDoBlocoEMontadoDeDoisBlocos) {
    gera::BytesDeFita b;
    b.Bytes(std::vector<uint8_t>(6, 0xCC)).Integer(0x11223344);
    TLeitorDeBlocosEmMemoria r(b.Dados(), 8);
    std::vector<uint8_t> inicio(6);
    r.Read(inicio.data(), 6);
    EXPECT_EQ(r.ReadInteger(), 0x11223344);
    EXPECT_EQ(r.PhysicalCurrentPosition(), 2);
}

// Pedaços de todo tamanho, de um byte a vários blocos (estes vão direto ao
// destino): o fluxo sai igual e cada bloco é buscado uma vez só.
TEST(FormatoLeitorDeBlocos, PedacosDeQualquerTamanhoReproduzemOFluxo) {
    std::vector<uint8_t> fluxo(5000);
    for (size_t i = 0; i < fluxo.size(); ++i) {
        fluxo[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    const std::vector<std::vector<int32_t>> pedacos = {
        {1, 512, 1024, 3, 509, 1, 2950},  // alinhados e desalinhados ao bloco
        {600, 600, 600, 3200},
        {5000},
        {511, 1, 1536, 2, 1022, 1928},
    };
    for (int32_t bloco : {1, 31, 512}) {
        for (const auto& tamanhos : pedacos) {
            SCOPED_TRACE(testing::Message()
                         << "bloco " << bloco << ", " << tamanhos.size() << " pedaços");
            TLeitorDeBlocosEmMemoria r(fluxo, bloco, 0);
            std::vector<uint8_t> lidos(fluxo.size());
            size_t feito = 0;
            for (int32_t n : tamanhos) {
                r.Read(lidos.data() + feito, n);
                feito += static_cast<size_t>(n);
            }
            ASSERT_EQ(feito, fluxo.size());
            EXPECT_EQ(lidos, fluxo);
            EXPECT_EQ(r.PhysicalCurrentPosition(), (5000 + bloco - 1) / bloco);
        }
    }
}

// Comprimentos hostis: nada é copiado nem alocado pelo tamanho declarado.
TEST(FormatoLeitorDeBlocos, ComprimentosAlemDosDadosSaoRecusados) {
    struct Caso {
        const char* nome;
        std::vector<uint8_t> bytes;
    };
    const Caso casos[] = {
        {"cadeia maior que os dados", gera::BytesDeFita().Integer(10).Word('a').Tira()},
        {"cadeia acima do limite", gera::BytesDeFita().Integer(0x7FFFFFFF).Tira()},
        {"cadeia no limite mais um", gera::BytesDeFita().Integer(32768).Tira()},
        {"contagem truncada", {0x05, 0x00}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TLeitorDeBlocosEmMemoria r(c.bytes, 31);
        try {
            r.ReadWideString();
            ADD_FAILURE() << "devia recusar";
        } catch (const EBVRegistroInvalido& e) {
            EXPECT_EQ(e.pMsg, u"Registro da fita incompleto ou com comprimento inválido.");
        }
    }
}

TEST(FormatoLeitorDeBlocos, LeituraAlemDoFimNaoConsomeNada) {
    TLeitorDeBlocosEmMemoria r({1, 2, 3}, 2);
    EXPECT_THROW(r.ReadInteger(), EBVRegistroInvalido);
    EXPECT_EQ(r.ReadByte(), 1);  // a leitura recusada não andou
    EXPECT_THROW(r.Skip(3), EBVRegistroInvalido);
    r.Skip(2);
    EXPECT_THROW(r.ReadByte(), EBVRegistroInvalido);
}

TEST(FormatoLeitorDeBlocos, CadeiaNoLimiteEAceita) {
    gera::BytesDeFita b;
    b.Cadeia(std::u16string(kMaximoUnidadesDaCadeia, u'x'));
    TLeitorDeBlocosEmMemoria r(b.Dados(), 16384);
    EXPECT_EQ(r.ReadWideString().size(), static_cast<size_t>(kMaximoUnidadesDaCadeia));
}

TEST(FormatoLeitorDeBlocos, TamanhoDeBlocoInvalido) {
    for (int32_t tamanho : {0, -1}) {
        try {
            TLeitorDeBlocosEmMemoria r({}, tamanho);
            ADD_FAILURE();
        } catch (const EKAPInvalidTapeBlockSize& e) {
            EXPECT_EQ(e.pMsg, u"Tamanho de bloco inválido.");
        }
    }
}

// ---- leitor sobre a fita ----

constexpr int32_t kBloco = 64;

std::vector<uint8_t> Sequencia(size_t n, uint8_t inicio) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(inicio + i);
    }
    return v;
}

TEST(FormatoLeitorDeBlocosDaFita, LeBlocosEmSequenciaEInformaPosicaoEFita) {
    const auto dados = Sequencia(150, 0);
    FonteDeTeste fonte(kBloco, {FitaDeBytes(dados, kBloco)});
    fonte.numeroDaFita = 3;
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    EXPECT_EQ(r.BlockSize(), kBloco);
    std::vector<uint8_t> lidos(150);
    r.Read(lidos.data(), 150);
    EXPECT_EQ(lidos, dados);
    EXPECT_EQ(r.PhysicalCurrentPosition(), 3);
    EXPECT_EQ(r.TapeNumber(), 3);
    EXPECT_EQ(fonte.leituras, 3);  // uma leitura por bloco
}

TEST(FormatoLeitorDeBlocosDaFita, FalhaDeLeituraNomeiaAOperacaoETrazOCodigo) {
    struct Caso {
        TBVReaderOperation operacao;
        uint32_t codigo;
        const char16_t* texto;
    };
    const Caso casos[] = {
        {_ReadingBVHeader, 1104, u"problemas ao ler um bloco da fita (_ReadingBVHeader)."},
        {_ReadingFiles, 1101, u"problemas ao ler um bloco da fita (_ReadingFiles)."},
        {_ReadingBVDir, 23, u"problemas ao ler um bloco da fita (_ReadingBVDir)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        FonteDeTeste fonte(kBloco, {{}});
        fonte.operacao = c.operacao;
        fonte.falhaNaLeitura = c.codigo;
        TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
        try {
            r.ReadByte();
            ADD_FAILURE();
        } catch (const EKAPReadTape& e) {
            EXPECT_EQ(e.pError, c.codigo);
            EXPECT_EQ(e.pMsg, WideString(c.texto) + TextoErroWindows(c.codigo));
        }
    }
}

// Um bloco curto deixaria sobras do anterior no buffer: vira 1106.
TEST(FormatoLeitorDeBlocosDaFita, BlocoMaisCurtoQueOTamanhoEhRecusado) {
    gera::FitaGerada fita(kBloco);
    fita.Blocos(Sequencia(kBloco, 1));
    fita.Objetos().push_back({gera::ObjetoDeFita::Tipo::Bloco, {9, 9, 9}});
    FonteDeTeste fonte(kBloco, {fita.Objetos()});
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    std::vector<uint8_t> lidos(kBloco);
    r.Read(lidos.data(), kBloco);
    try {
        r.ReadByte();
        ADD_FAILURE();
    } catch (const EKAPReadTape& e) {
        EXPECT_EQ(e.pError, 1106u);
    }
}

// Fita 1: um bloco de dados e o bloco de fim de partição; fita 2: cabeçalho
// (bloco 0), filemark, e os dados continuam no bloco 2, que por acaso tem os
// mesmos bytes do bloco de fim de partição, e depois um bloco comum.
std::vector<std::vector<gera::ObjetoDeFita>> FitasParticionadas() {
    gera::FitaGerada fita1(kBloco);
    fita1.Blocos(Sequencia(kBloco, 0));
    fita1.Blocos(gera::BlocoDeFimDeParticao(kBloco));
    gera::FitaGerada fita2(kBloco);
    fita2.Blocos(std::vector<uint8_t>(kBloco, 0xEE));
    fita2.Filemark();
    fita2.Blocos(gera::BlocoDeFimDeParticao(kBloco));
    fita2.Blocos(Sequencia(kBloco, 100));
    return {fita1.Objetos(), fita2.Objetos()};
}

// O bloco lido logo depois da troca não é comparado de novo com o de fim de partição.
TEST(FormatoLeitorDeBlocosDaFita, FimDeParticaoNosArquivosPedeAProximaFitaEContinua) {
    FonteDeTeste fonte(kBloco, FitasParticionadas());
    fonte.posicaoAposTroca = 2;
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    std::vector<uint8_t> lidos(3 * kBloco);
    r.Read(lidos.data(), static_cast<int32_t>(lidos.size()));
    EXPECT_EQ(fonte.pedidosDeFita, 1);
    std::vector<uint8_t> esperado = Sequencia(kBloco, 0);
    const auto fim = gera::BlocoDeFimDeParticao(kBloco);
    esperado.insert(esperado.end(), fim.begin(), fim.end());
    const auto depois = Sequencia(kBloco, 100);
    esperado.insert(esperado.end(), depois.begin(), depois.end());
    EXPECT_EQ(lidos, esperado);
    EXPECT_EQ(r.TapeNumber(), 2);
    EXPECT_EQ(r.PhysicalCurrentPosition(), 4);
}

TEST(FormatoLeitorDeBlocosDaFita, FimDeParticaoNoDiretorioEhErro) {
    FonteDeTeste fonte(kBloco, FitasParticionadas());
    fonte.operacao = _ReadingBVDir;
    fonte.posicao = 1;
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    try {
        r.ReadByte();
        ADD_FAILURE();
    } catch (const EKAPReadTape& e) {
        EXPECT_EQ(e.pMsg, u"problemas ao ler um bloco da fita (_ReadingBVDir).");
        EXPECT_EQ(fonte.pedidosDeFita, 0);
    }
}

TEST(FormatoLeitorDeBlocosDaFita, DesistenciaNaTrocaDeFitaPassaPelaLeitura) {
    FonteDeTeste fonte(kBloco, FitasParticionadas());
    fonte.cancelaTroca = true;
    fonte.posicao = 1;
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    EXPECT_THROW(r.ReadByte(), EUserCancel);
}

// Depois da troca a operação é nomeada como leitura de arquivos.
TEST(FormatoLeitorDeBlocosDaFita, FalhaNaFitaNovaNomeiaLeituraDeArquivos) {
    FonteDeTeste fonte(kBloco, FitasParticionadas());
    fonte.operacao = _ReadingBVHeader;
    fonte.posicao = 1;
    fonte.posicaoAposTroca = 99;
    TTapeBlockReader r(fonte, gera::BlocoDeFimDeParticao(kBloco));
    try {
        r.ReadByte();
        ADD_FAILURE();
    } catch (const EKAPReadTape& e) {
        EXPECT_EQ(e.pMsg,
                  u"problemas ao ler um bloco da fita (_ReadingFiles)." + TextoErroWindows(1104));
    }
}

}  // namespace
