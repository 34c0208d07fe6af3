// Cabeçalho do volume: cada versão lida de blocos feitos pelo gerador, bytes
// fixados à mão, registros danificados e versões mais novas.
#include <gtest/gtest.h>

#include "FormatoFonteDeTeste.h"
#include "gera/BlocosDeFitaBytes.h"
#include "gera/VolumeRegistros.h"
#include "tape/format/CabecalhoDoVolume.h"
#include "tape/format/LeitorDeBlocosEmMemoria.h"

namespace {

const WideString kMensagem =
    u"Problemas ao ler um BVHeader - esta fita não foi gerada pelo K.A.P Backup ou está "
    u"corrompida.";

gera::CabecalhoGerado CabecalhoCompleto(uint16_t versao) {
    gera::CabecalhoGerado c;
    c.versao = versao;
    c.titulo = u"Diário – servidor";
    c.arquivos = 42;
    c.tamanho = 5'000'000'000;
    c.dataHora = 45291.5;
    c.fita = 1;
    c.fileOffset = 0xA1B2C3D4;
    c.pathCompleto = true;
    c.temSenha = true;
    c.senha = u"s3nh@";
    c.compressao = 2;
    c.algoritmo = 8;
    c.mediaPool = u"Conjunto A";
    c.retencaoMediaPool = 30;
    return c;
}

TBVHeader Carrega(const std::vector<uint8_t>& bytes, int32_t tamanhoBloco = 31) {
    TLeitorDeBlocosEmMemoria r(bytes, tamanhoBloco);
    TBVHeader h;
    h.Load(r);
    return h;
}

// O que cada versão guarda; os campos ausentes ficam no padrão.
TEST(FormatoCabecalho, CadaVersaoLeOsCamposPresentesEPadraoNosAusentes) {
    for (uint16_t versao = 1; versao <= 8; ++versao) {
        SCOPED_TRACE(versao);
        const auto g = CabecalhoCompleto(versao);
        for (int32_t bloco : {1, 31, 16384}) {
            const TBVHeader h = Carrega(gera::BytesDoCabecalho(g), bloco);
            EXPECT_EQ(h.versionNumber, versao);
            EXPECT_EQ(h.pTitle, g.titulo);
            EXPECT_EQ(h.pFilesCount, 42u);
            EXPECT_EQ(h.pFilesSize, 5'000'000'000);
            EXPECT_EQ(h.pDateTime, 45291.5);
            EXPECT_EQ(h.pTapeNumber, 1);
            EXPECT_EQ(h.pFileOffset, 0xA1B2C3D4u);
            EXPECT_EQ(h.pPathCompleto, versao >= 2);
            EXPECT_EQ(h.pTemSenha, versao >= 3);
            EXPECT_EQ(h.pSenha, versao >= 3 ? u"s3nh@" : u"");
            EXPECT_EQ(h.pCompressao, versao >= 4 ? _ComprimePorSoftware : _NaoDeterminada);
            EXPECT_EQ(h.pAlgoritmo, versao >= 6 ? 8 : 10);
            EXPECT_EQ(h.pnameMediaPool, versao >= 8 ? u"Conjunto A" : u"");
            EXPECT_EQ(h.pPeriodoRetencaoMediaPool, versao >= 8 ? 30 : 0);
            EXPECT_EQ(h.pStatus, _BVCompleto);
            EXPECT_EQ(h.UsesStartEndFileFlags(), versao >= 7);
        }
    }
}

// Versão 1, montada à mão byte a byte.
TEST(FormatoCabecalho, BytesFixadosDeUmCabecalhoVersao1) {
    gera::BytesDeFita b;
    b.Ascii("K.A.P. Backup - BVHeader");
    const std::vector<uint8_t> resto = {
        0x01, 0x00,                                      // versão 1
        0x01, 0x00, 0x00, 0x00, 0x54, 0x00,              // título "T"
        0x03, 0x00, 0x00, 0x00,                          // 3 arquivos
        0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 1024 bytes
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // data 1.0
        0x02, 0x00,                                      // fita 2
        0x07, 0x00, 0x00, 0x00,                          // fileOffset 7
    };
    b.Bytes(resto);
    gera::CabecalhoGerado g;
    g.versao = 1;
    g.titulo = u"T";
    g.arquivos = 3;
    g.tamanho = 1024;
    g.dataHora = 1.0;
    g.fita = 2;
    g.fileOffset = 7;
    EXPECT_EQ(gera::BytesDoCabecalho(g), b.Dados());

    const TBVHeader h = Carrega(b.Dados());
    EXPECT_EQ(h.pTitle, u"T");
    EXPECT_EQ(h.pFilesSize, 1024);
    EXPECT_EQ(h.pTapeNumber, 2);
    EXPECT_EQ(h.pStatus, _BVParticionado);
    EXPECT_EQ(h.pCompressao, _NaoDeterminada);
    EXPECT_EQ(h.pAlgoritmo, 10);
}

// Sem senha, a versão 3 não grava cadeia nenhuma (nem vazia): o registro acaba ali.
TEST(FormatoCabecalho, Versao3SemSenhaNaoTemCadeiaDeSenha) {
    auto g = CabecalhoCompleto(3);
    g.temSenha = false;
    const auto bytes = gera::BytesDoCabecalho(g);
    EXPECT_EQ(bytes.size(), 24u + 2 + (4 + 2 * g.titulo.size()) + 4 + 8 + 8 + 2 + 4 + 1 + 1);
    TLeitorDeBlocosEmMemoria r(bytes, 7);
    TBVHeader h;
    h.Load(r);
    EXPECT_FALSE(h.pTemSenha);
    EXPECT_EQ(h.pSenha, u"");
    EXPECT_THROW(r.ReadByte(), EBVRegistroInvalido);  // tudo consumido
}

TEST(FormatoCabecalho, NumeroDeFitaAcimaDe1EhParticionado) {
    auto g = CabecalhoCompleto(8);
    g.fita = 2;
    EXPECT_EQ(Carrega(gera::BytesDoCabecalho(g)).pStatus, _BVParticionado);
}

TEST(FormatoCabecalho, NovoCabecalhoEhCompletoVersao8) {
    TBVHeader h;
    EXPECT_EQ(h.versionNumber, 8);
    EXPECT_EQ(h.pStatus, _BVCompleto);
}

// Cada fixture danificada muda uma coisa só.
TEST(FormatoCabecalho, RegistrosDanificadosLevantamEBVExceptionComAMensagemDoCabecalho) {
    const auto bom = gera::BytesDoCabecalho(CabecalhoCompleto(8));
    const size_t posTitulo = 24 + 2;
    struct Caso {
        const char* nome;
        std::vector<uint8_t> bytes;
    };
    std::vector<Caso> casos;
    auto assinatura = bom;
    assinatura[9] = 'b';
    casos.push_back({"assinatura com uma letra trocada", assinatura});
    casos.push_back({"só metade da assinatura", {bom.begin(), bom.begin() + 12}});
    casos.push_back({"truncado no título", {bom.begin(), bom.begin() + posTitulo + 6}});
    casos.push_back({"truncado no último byte", {bom.begin(), bom.end() - 1}});
    auto tituloLongo = bom;
    tituloLongo[posTitulo + 1] = 0x10;  // contagem 4096+n: além do bloco
    casos.push_back({"contagem do título além dos dados", tituloLongo});
    auto compressao = CabecalhoCompleto(4);
    compressao.compressao = 7;
    casos.push_back({"compressão fora da enumeração", gera::BytesDoCabecalho(compressao)});
    casos.push_back({"vazio", {}});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EsperaRegistroDanificado([&] { Carrega(c.bytes); }, kMensagem);
    }
}

TEST(FormatoCabecalho, VersaoMaisNovaLevantaEBVNewerVersion) {
    for (uint16_t versao : {9, 0xFFFF}) {
        auto g = CabecalhoCompleto(8);
        g.versao = versao;
        try {
            Carrega(gera::BytesDoCabecalho(g));
            ADD_FAILURE();
        } catch (const EBVNewerVersion& e) {
            EXPECT_EQ(e.pMsg, u"Esta fita foi gravada com uma versão mais nova do K.A.P Backup.");
        }
    }
}

TEST(FormatoCabecalho, ComparacaoUsaSoOsCamposDeConteudo) {
    const TBVHeader base = Carrega(gera::BytesDoCabecalho(CabecalhoCompleto(8)));
    struct Caso {
        const char* nome;
        void (*muda)(TBVHeader&);
        bool igual;
        bool mesmoBackup;  // outra fita do mesmo backup: também versão e retenção
    };
    const Caso casos[] = {
        {"número da fita", [](TBVHeader& h) { h.pTapeNumber = 5; }, true, true},
        {"versão", [](TBVHeader& h) { h.versionNumber = 3; }, true, false},
        {"estado", [](TBVHeader& h) { h.pStatus = _BVParticionado; }, true, true},
        {"retenção", [](TBVHeader& h) { h.pPeriodoRetencaoMediaPool = 1; }, true, false},
        {"título em outra caixa", [](TBVHeader& h) { h.pTitle = u"DIÁRIO – SERVIDOR"; }, false,
         false},
        {"compressão", [](TBVHeader& h) { h.pCompressao = _NaoComprime; }, false, false},
        {"algoritmo", [](TBVHeader& h) { h.pAlgoritmo = 10; }, false, false},
        {"data", [](TBVHeader& h) { h.pDateTime += 1e-9; }, false, false},
        {"fileOffset", [](TBVHeader& h) { h.pFileOffset = 0; }, false, false},
        {"arquivos", [](TBVHeader& h) { h.pFilesCount = 41; }, false, false},
        {"tamanho", [](TBVHeader& h) { h.pFilesSize = 1; }, false, false},
        {"caminho completo", [](TBVHeader& h) { h.pPathCompleto = false; }, false, false},
        {"senha", [](TBVHeader& h) { h.pSenha = u"S3NH@"; }, false, false},
        {"tem senha", [](TBVHeader& h) { h.pTemSenha = false; }, false, false},
        {"media pool", [](TBVHeader& h) { h.pnameMediaPool = u"B"; }, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TBVHeader outro = base;
        c.muda(outro);
        EXPECT_EQ(base.IsEqual(outro), c.igual);
        EXPECT_EQ(outro.IsEqual(base), c.igual);
        EXPECT_EQ(outro.MesmoBackup(base), c.mesmoBackup);
        EXPECT_EQ(base.MesmoBackup(outro), c.mesmoBackup);
    }
}

TEST(FormatoCabecalho, ContinuacaoSoDaFitaMaiorParaAMenor) {
    TBVHeader fita1 = Carrega(gera::BytesDoCabecalho(CabecalhoCompleto(8)));
    TBVHeader fita2 = fita1;
    fita2.pTapeNumber = 2;
    EXPECT_TRUE(fita2.IsAContinuation(fita1));
    EXPECT_FALSE(fita1.IsAContinuation(fita2));
    EXPECT_FALSE(fita1.IsAContinuation(fita1));
    fita2.pTitle = u"outro";
    EXPECT_FALSE(fita2.IsAContinuation(fita1));
}

}  // namespace
