// Layout em bytes, conferido à mão, de arquivos pequenos.
#include <gtest/gtest.h>

#include "ApoioGera.h"
#include "gera/FluxoBackup.h"
#include "gera/ZipCifra.h"

using namespace gera;

namespace {

EntradaZip ArquivoAbc() {
    EntradaZip e = ArquivoZip(W("a.txt"), "abc", MetodoZip::Armazenado);
    e.dataHoraDos = DataHoraDos(2024, 1, 2, 3, 4, 6);  // data 0x5822, hora 0x1883
    return e;
}

TEST(ZipLayout, ArquivoPequenoArmazenadoByteAByte) {
    // clang-format off
    const std::vector<uint8_t> esperado = {
        // cabeçalho local (0)
        0x50, 0x4B, 0x03, 0x04, 0x0A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x83, 0x18, 0x22, 0x58,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x05, 0x00, 0x00, 0x00, 'a', '.', 't', 'x', 't',
        // dados (35)
        'a', 'b', 'c',
        // descritor (38): CRC-32 de "abc", tamanhos
        0xC2, 0x41, 0x24, 0x35, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
        // entrada central (50)
        0x50, 0x4B, 0x01, 0x02, 0x0A, 0x00, 0x0A, 0x00, 0x08, 0x00, 0x00, 0x00, 0x83, 0x18,
        0x22, 0x58, 0xC2, 0x41, 0x24, 0x35, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,
        0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 'a', '.', 't', 'x', 't',
        // fim (101): disco 0, diretório no 0, 1 e 1 entrada, 51 bytes em 50, marcador
        0x50, 0x4B, 0x05, 0x06, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
        0x33, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x06, 0x00,
        'K', 'A', 'P', 0x01, 0x00, 0x00,
    };
    // clang-format on
    MapaZip mapa;
    EXPECT_EQ(ZipNaMemoria({ArquivoAbc()}, {}, &mapa), esperado);
    EXPECT_EQ(mapa.entradas[0].dados, 35u);
    EXPECT_EQ(mapa.entradas[0].descritor, 38u);
    EXPECT_EQ(mapa.diretorio, 50u);
    EXPECT_EQ(mapa.fim, 101u);
}

TEST(ZipLayout, Zip64ForcadoComNtfsEComentario) {
    EntradaZip e = ArquivoAbc();
    e.ntfs = TemposNtfs{0x01D9000000000001ull, 0x01D9000000000002ull, 0x01D9000000000003ull};
    e.comentario = 1;
    OpcoesZip o;
    o.forcaZip64 = true;
    o.marcador.pathCompleto = true;
    o.marcador.unicode = false;
    MapaZip m;
    std::vector<uint8_t> b = ZipNaMemoria({e}, o, &m);

    EXPECT_EQ(LeLE(b, 4, 2), 45u);           // versão necessária
    EXPECT_EQ(LeLE(b, 14, 4), 0u);           // CRC no cabeçalho local
    EXPECT_EQ(LeLE(b, 18, 4), 0xFFFFFFFFu);  // compactado
    EXPECT_EQ(LeLE(b, 22, 4), 0xFFFFFFFFu);  // original
    EXPECT_EQ(LeLE(b, 28, 2), 0u);           // sem extra no local
    ASSERT_EQ(m.entradas[0].tamanhoDescritor, 20u);
    EXPECT_EQ(LeLE(b, 38, 4), 0x352441C2u);
    EXPECT_EQ(LeLE(b, 42, 8), 3u);
    EXPECT_EQ(LeLE(b, 50, 8), 3u);

    size_t c = m.entradas[0].entradaCentral;
    ASSERT_EQ(c, 58u);
    EXPECT_EQ(LeLE(b, c + 4, 2), 45u);
    EXPECT_EQ(LeLE(b, c + 6, 2), 45u);
    EXPECT_EQ(LeLE(b, c + 20, 4), 0xFFFFFFFFu);
    EXPECT_EQ(LeLE(b, c + 24, 4), 0xFFFFFFFFu);
    EXPECT_EQ(LeLE(b, c + 30, 2), 28u + 36u);  // ZIP64 (4+8+8+8) + NTFS
    EXPECT_EQ(LeLE(b, c + 32, 2), 1u);         // comentário de 1 byte
    EXPECT_EQ(LeLE(b, c + 34, 2), 0u);         // disco não saturado
    EXPECT_EQ(LeLE(b, c + 42, 4), 0xFFFFFFFFu);
    size_t x = c + 46 + 5;
    EXPECT_EQ(LeLE(b, x, 2), 1u);
    EXPECT_EQ(LeLE(b, x + 2, 2), 24u);
    EXPECT_EQ(LeLE(b, x + 4, 8), 3u);   // original
    EXPECT_EQ(LeLE(b, x + 12, 8), 3u);  // compactado
    EXPECT_EQ(LeLE(b, x + 20, 8), 0u);  // deslocamento
    size_t n = x + 28;
    EXPECT_EQ(LeLE(b, n, 2), 0x000Au);
    EXPECT_EQ(LeLE(b, n + 2, 2), 32u);
    EXPECT_EQ(LeLE(b, n + 4, 4), 0u);
    EXPECT_EQ(LeLE(b, n + 8, 2), 1u);
    EXPECT_EQ(LeLE(b, n + 10, 2), 24u);
    EXPECT_EQ(LeLE(b, n + 12, 8), 0x01D9000000000001ull);
    EXPECT_EQ(LeLE(b, n + 20, 8), 0x01D9000000000002ull);
    EXPECT_EQ(LeLE(b, n + 28, 8), 0x01D9000000000003ull);
    EXPECT_EQ(b.at(n + 36), 1u);  // byte de comentário

    // Fim ZIP64 (56), localizador (20) e fim com marcador (28), nesta ordem, no fim.
    ASSERT_EQ(b.size(), n + 37 + 56 + 20 + 28);
    size_t f64 = n + 37;
    EXPECT_EQ(*m.fim64, f64);
    EXPECT_EQ(LeLE(b, f64, 4), 0x06064B50u);
    EXPECT_EQ(LeLE(b, f64 + 4, 8), 44u);
    EXPECT_EQ(LeLE(b, f64 + 12, 2), 45u);
    EXPECT_EQ(LeLE(b, f64 + 32, 8), 1u);
    EXPECT_EQ(LeLE(b, f64 + 40, 8), n + 37 - c);  // tamanho do diretório
    EXPECT_EQ(LeLE(b, f64 + 48, 8), c);
    size_t loc = b.size() - 48;
    EXPECT_EQ(LeLE(b, loc, 4), 0x07064B50u);
    EXPECT_EQ(LeLE(b, loc + 4, 4), 0u);
    EXPECT_EQ(LeLE(b, loc + 8, 8), f64);
    EXPECT_EQ(LeLE(b, loc + 16, 4), 1u);
    size_t fim = b.size() - 28;
    EXPECT_EQ(LeLE(b, fim, 4), 0x06054B50u);
    EXPECT_EQ(LeLE(b, fim + 4, 4), 0u);  // números de disco reais
    EXPECT_EQ(LeLE(b, fim + 8, 4), 0xFFFFFFFFu);
    EXPECT_EQ(LeLE(b, fim + 12, 8), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(std::string(b.begin() + fim + 22, b.begin() + fim + 25), "KAP");
    EXPECT_EQ(LeLE(b, fim + 25, 2), 1u);
    EXPECT_EQ(b.at(fim + 27), 0x01);
}

TEST(ZipLayout, SwitchDeSegurancaAcrescentaBlocoAposCadaEntrada) {
    EntradaZip arq = ArquivoAbc();
    arq.conteudo = FluxoBackup().Dados("abc").ComoConteudo();
    arq.seguranca = BlocoDeSegurancaExemplo();
    EntradaZip pasta = PastaZip(W("p/"));
    OpcoesZip o;
    o.marcador.backupACL = true;
    MapaZip m;
    std::vector<uint8_t> b = ZipNaMemoria({arq, pasta}, o, &m);

    size_t c = m.entradas[0].entradaCentral;
    size_t bloco = c + 46 + 5;
    EXPECT_EQ(LeLE(b, bloco, 4), arq.seguranca.size());
    EXPECT_TRUE(std::equal(arq.seguranca.begin(), arq.seguranca.end(), b.begin() + bloco + 4));
    EXPECT_EQ(m.entradas[1].entradaCentral, bloco + 4 + arq.seguranca.size());
    size_t c2 = m.entradas[1].entradaCentral;
    EXPECT_EQ(LeLE(b, c2 + 46 + 2, 4), 0u);  // pasta sem bloco: comprimento 0
    EXPECT_EQ(LeLE(b, m.fim + 12, 4), m.tamanhoDiretorio);
    EXPECT_EQ(m.tamanhoDiretorio, (c2 + 46 + 2 + 4) - c);
    EXPECT_EQ(b.at(m.fim + 27), 0x02);
    // O membro é o fluxo de backup: registro de dados com 20 bytes de cabeçalho.
    EXPECT_EQ(m.entradas[0].tamanhoOriginal, 23u);
}

TEST(ZipLayout, NomesUnicodeEmUtf16) {
    OpcoesZip o;
    o.marcador.unicode = true;
    MapaZip m;
    std::vector<uint8_t> b = ZipNaMemoria({ArquivoZip(W("ç€/"), "")}, o, &m);
    EXPECT_EQ(LeLE(b, 26, 2), 6u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 30, b.begin() + 36),
              (std::vector<uint8_t>{0xE7, 0x00, 0xAC, 0x20, '/', 0x00}));
    EXPECT_EQ(b.at(m.fim + 27), 0x04);
}

TEST(ZipLayout, NomesDe8BitsUsamPagina850ParaAsLetrasDaTabela) {
    // ç 0x87, ã 0xC6, Ÿ 0x98 (falta na 850); º e € fora da tabela: Windows-1252.
    std::vector<uint8_t> b = ZipNaMemoria({ArquivoZip(W("Açãoº€Ÿ"), "")});
    EXPECT_EQ(LeLE(b, 26, 2), 7u);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 30, b.begin() + 37),
              (std::vector<uint8_t>{'A', 0x87, 0xC6, 'o', 0xBA, 0x80, 0x98}));
}

TEST(ZipLayout, NomeBrutoVaiComoDado) {
    EntradaZip e = ArquivoZip(W("ignorado"), "");
    e.nomeBruto = std::string("a\0b", 3);
    std::vector<uint8_t> b = ZipNaMemoria({e});
    EXPECT_EQ(LeLE(b, 26, 2), 3u);
    EXPECT_EQ(b.at(31), 0u);
}

TEST(ZipLayout, VersoesEFlagsPorTipoDeEntrada) {
    struct Caso {
        EntradaZip entrada;
        bool senha;
        uint16_t versao, flags, metodo;
        uint64_t compactado;  // com os 12 bytes da cifra
    };
    std::vector<Caso> casos = {
        {PastaZip(W("p/")), false, 10, 8, 0, 0},
        {PastaZip(W("p/")), true, 10, 8, 0, 0},  // pastas nunca cifradas
        {ArquivoZip(W("a"), "x", MetodoZip::Armazenado), false, 10, 8, 0, 1},
        {ArquivoZip(W("a"), "x", MetodoZip::Armazenado), true, 20, 9, 0, 13},
        {ArquivoZip(W("a"), "x", MetodoZip::Deflate), false, 20, 8, 8, 3},
        {ArquivoZip(W("a"), "x", MetodoZip::Deflate), true, 20, 9, 8, 15},
    };
    for (const Caso& caso : casos) {
        OpcoesZip o;
        if (caso.senha) {
            o.senha = W("s");
        }
        MapaZip m;
        std::vector<uint8_t> b = ZipNaMemoria({caso.entrada}, o, &m);
        size_t c = m.entradas[0].entradaCentral;
        EXPECT_EQ(LeLE(b, 4, 2), caso.versao);
        EXPECT_EQ(LeLE(b, 6, 2), caso.flags);
        EXPECT_EQ(LeLE(b, 8, 2), caso.metodo);
        EXPECT_EQ(LeLE(b, c + 4, 2), caso.versao);
        EXPECT_EQ(LeLE(b, c + 6, 2), caso.versao);
        EXPECT_EQ(LeLE(b, c + 8, 2), caso.flags);
        EXPECT_EQ(LeLE(b, c + 20, 4), caso.compactado);
        EXPECT_EQ(LeLE(b, c + 38, 4), caso.entrada.EhPasta() ? 0x10u : 0x20u);
    }
}

TEST(ZipCifra, SenhaVaziaDeixaAsChavesIniciais) {
    CifraZip c("");
    EXPECT_EQ(c.Chave(0), 0x12345678u);
    EXPECT_EQ(c.Chave(1), 0x23456789u);
    EXPECT_EQ(c.Chave(2), 0x34567890u);
}

TEST(ZipCifra, DecifraDevolveOClaroEmQualquerCorte) {
    std::vector<uint8_t> claro = BytesDe(ConteudoAleatorio(1000, 5));
    std::vector<uint8_t> cifrado = claro;
    CifraZip(texto::ParaAnsi(W("sênha"))).CifraBuffer(cifrado.data(), cifrado.size());
    EXPECT_NE(cifrado, claro);
    CifraZip d(texto::ParaAnsi(W("sênha")));
    std::vector<uint8_t> volta;
    for (size_t i = 0; i < cifrado.size(); ++i) {
        volta.push_back(d.Decifra(cifrado[i]));
    }
    EXPECT_EQ(volta, claro);
}

TEST(ZipCifra, CabecalhoTerminaNoByteAltoDaHoraDos) {
    OpcoesZip o;
    o.senha = W("abc");
    EntradaZip e = ArquivoAbc();
    MapaZip m;
    std::vector<uint8_t> b = ZipNaMemoria({e}, o, &m);
    CifraZip d("abc");
    uint8_t ultimo = 0;
    for (size_t i = 0; i < 12; ++i) {
        ultimo = d.Decifra(b.at(m.entradas[0].dados + i));
    }
    EXPECT_EQ(ultimo, 0x18);  // hora DOS 0x1883
    std::string resto;
    for (size_t i = 12; i < 15; ++i) {
        resto.push_back(static_cast<char>(d.Decifra(b.at(m.entradas[0].dados + i))));
    }
    EXPECT_EQ(resto, "abc");
}

TEST(FluxoBackupLayout, RegistrosComCabecalhoDe20BytesENomeUtf16) {
    std::vector<uint8_t> b =
        FluxoBackup().Dados("xy").Alternativo(W("z"), {7}).Esparso(0x1000, {1, 2}).Bytes();
    // dados: id 1, atributos 0, tamanho 2, nome 0
    EXPECT_EQ(LeLE(b, 0, 4), 1u);
    EXPECT_EQ(LeLE(b, 4, 4), 0u);
    EXPECT_EQ(LeLE(b, 8, 8), 2u);
    EXPECT_EQ(LeLE(b, 16, 4), 0u);
    EXPECT_EQ(b.at(20), 'x');
    // alternativo: ":z:$DATA" em UTF-16 (16 bytes), 1 byte de dado
    size_t a = 22;
    EXPECT_EQ(LeLE(b, a, 4), 4u);
    EXPECT_EQ(LeLE(b, a + 8, 8), 1u);
    EXPECT_EQ(LeLE(b, a + 16, 4), 16u);
    EXPECT_EQ(LeLE(b, a + 20, 2), ':');
    EXPECT_EQ(LeLE(b, a + 22, 2), 'z');
    EXPECT_EQ(b.at(a + 36), 7);
    // esparso: id 9, tamanho 8 + 2, deslocamento e dados
    size_t e = a + 37;
    EXPECT_EQ(LeLE(b, e, 4), 9u);
    EXPECT_EQ(LeLE(b, e + 8, 8), 10u);
    EXPECT_EQ(LeLE(b, e + 20, 8), 0x1000u);
    EXPECT_EQ(b.size(), e + 30);
}

TEST(FluxoBackupLayout, FluxoDeDadosEmVoltaDeConteudoGrande) {
    Conteudo c = FluxoDeDados(ConteudoRepetitivo(100000, 1));
    ASSERT_EQ(c.tamanho, 100020u);
    std::vector<uint8_t> b = BytesDe(c);
    EXPECT_EQ(LeLE(b, 0, 4), 1u);
    EXPECT_EQ(LeLE(b, 8, 8), 100000u);
    std::vector<uint8_t> interno = BytesDe(ConteudoRepetitivo(100000, 1));
    EXPECT_TRUE(std::equal(interno.begin(), interno.end(), b.begin() + 20));
    // Um pedaço que cruza o cabeçalho.
    std::vector<uint8_t> meio(10);
    c.gera(15, meio.data(), meio.size());
    EXPECT_TRUE(std::equal(meio.begin(), meio.end(), b.begin() + 15));
}

}  // namespace
