// Marcas de início e fim de arquivo.
#include <gtest/gtest.h>

#include "gera/VolumeRegistros.h"
#include "tape/format/LeitorDeBlocosEmMemoria.h"
#include "tape/format/MarcasDeArquivo.h"

namespace {

TEST(FormatoMarcas, MarcaDeInicioLidaComoFoiGravada) {
    const gera::MarcaDeInicioGerada g{.nome = u"C:\\x\\relatório.doc",
                                      .tamanho = 1'234'567'890'123,
                                      .numero = 77,
                                      .usarBackupWrite = true,
                                      .copiarACLs = true};
    const auto bytes = gera::BytesDaMarcaDeInicio(g);
    for (int32_t bloco : {1, 31, 512}) {
        TLeitorDeBlocosEmMemoria r(bytes, bloco);
        TStartFileFlag m;
        m.Load(r);
        EXPECT_EQ(m.pFileName, g.nome);
        EXPECT_EQ(m.pFileSize, g.tamanho);
        EXPECT_EQ(m.pFileNumber, 77u);
        EXPECT_TRUE(m.pUsarBackupWrite);
        EXPECT_TRUE(m.pCopiarACLs);
        EXPECT_EQ(m.Size(), static_cast<int32_t>(bytes.size()));
    }
}

TEST(FormatoMarcas, TamanhosDasMarcas) {
    TStartFileFlag m;
    m.pFileName = u"a.txt";
    EXPECT_EQ(m.Size(), 36);
    EXPECT_EQ(gera::BytesDaMarcaDeInicio({.nome = u"a.txt"}).size(), 36u);
    EXPECT_EQ(TEndFileFlag::Size(), 12);
}

// Montada à mão: "KAPEFF", versão 1, CRC 0xCBF43926.
TEST(FormatoMarcas, BytesFixadosDaMarcaDeFim) {
    const std::vector<uint8_t> bytes = {'K',  'A',  'P',  'E',  'F',  'F',
                                        0x01, 0x00, 0x26, 0x39, 0xF4, 0xCB};
    EXPECT_EQ(gera::BytesDaMarcaDeFim({.crc32 = static_cast<int32_t>(0xCBF43926u)}), bytes);
    TLeitorDeBlocosEmMemoria r(bytes, 5);
    TEndFileFlag m;
    m.Load(r);
    EXPECT_EQ(static_cast<uint32_t>(m.pCRC32), 0xCBF43926u);
}

struct CasoDeMarca {
    const char* nome;
    std::vector<uint8_t> bytes;
    bool inicio;      // marca de início ou de fim
    bool versaoNova;  // espera EBVNewerVersion
};

std::vector<CasoDeMarca> CasosDanificados() {
    const auto inicio = gera::BytesDaMarcaDeInicio({.nome = u"arq.dat", .tamanho = 5});
    const auto fim = gera::BytesDaMarcaDeFim({.crc32 = 5});
    auto inicioTrocado = inicio;
    inicioTrocado[3] = 'E';  // "KAPEFF" onde se espera "KAPSFF"
    auto fimTrocado = fim;
    fimTrocado[3] = 'S';
    gera::MarcaDeInicioGerada inicioNovo;
    inicioNovo.versao = 2;
    gera::MarcaDeFimGerada fimNovo;
    fimNovo.versao = 2;
    auto nomeLongo = inicio;
    nomeLongo[10] = 0x7F;  // contagem do nome além dos dados
    return {
        {"início com assinatura de fim", inicioTrocado, true, false},
        {"fim com assinatura de início", fimTrocado, false, false},
        {"início truncado", {inicio.begin(), inicio.end() - 1}, true, false},
        {"fim truncado", {fim.begin(), fim.end() - 2}, false, false},
        {"nome além dos dados", nomeLongo, true, false},
        {"início versão 2", gera::BytesDaMarcaDeInicio(inicioNovo), true, true},
        {"fim versão 2", gera::BytesDaMarcaDeFim(fimNovo), false, true},
    };
}

TEST(FormatoMarcas, MarcasDanificadasEVersoesNovas) {
    for (const auto& c : CasosDanificados()) {
        SCOPED_TRACE(c.nome);
        TLeitorDeBlocosEmMemoria r(c.bytes, 16384);
        try {
            if (c.inicio) {
                TStartFileFlag().Load(r);
            } else {
                TEndFileFlag().Load(r);
            }
            ADD_FAILURE() << "devia recusar";
        } catch (const EBVNewerVersion& e) {
            EXPECT_TRUE(c.versaoNova);
            EXPECT_EQ(e.pMsg, u"Esta fita foi gravada com uma versão mais nova do K.A.P Backup.");
        } catch (const EBVException& e) {
            EXPECT_FALSE(c.versaoNova);
            EXPECT_EQ(e.pMsg, u"Problemas ao ler um " +
                                  WideString(c.inicio ? u"StartFileBlock" : u"EndFileBlock") +
                                  u" - esta fita não foi gerada pelo K.A.P Backup ou está "
                                  u"corrompida.");
        }
    }
}

}  // namespace
