// Diretório do volume e as suas entradas: versões, posição das entradas, dados de
// segurança, danos e versões mais novas.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "FormatoFonteDeTeste.h"
#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/VolumeRegistros.h"
#include "tape/format/DiretorioDoVolume.h"
#include "tape/format/LeitorDeBlocosEmMemoria.h"

namespace {

const WideString kMensagem =
    u"Problemas ao ler um BVDir - esta fita não foi gerada pelo K.A.P Backup ou está "
    u"corrompida.";

gera::EntradaGerada Entrada(uint16_t versao, std::u16string nome, int64_t tamanho, int64_t bloco) {
    gera::EntradaGerada e;
    e.versao = versao;
    e.nome = std::move(nome);
    e.criacao = 133000000000000001ull;
    e.ultimoAcesso = 133000000000000002ull;
    e.ultimaGravacao = 133000000000000003ull;
    e.atributos = e.nome.ends_with(u"\\") ? 0x10 : 0x21;
    e.tamanho = tamanho;
    e.crc32 = static_cast<int32_t>(0xCBF43926u);
    e.tamanhoNaFita = tamanho + 100;
    e.fita = 2;
    e.deslocamentoEmBlocos = bloco;
    if (versao >= 2 && e.nome.ends_with(u"\\")) {
        e.seguranca = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    }
    return e;
}

gera::DiretorioGerado Diretorio(uint16_t versao, uint16_t versaoEntradas) {
    gera::DiretorioGerado d;
    d.versao = versao;
    d.posPrimeiroArquivo = 123456789012;
    d.naoUsarBackupRead = true;
    d.tipoBackup = versao == 4 ? 4 : 24;
    d.copiarACLs = true;
    d.entradas = {Entrada(versaoEntradas, u"C:\\dados\\", 0, 0),
                  Entrada(versaoEntradas, u"C:\\dados\\a.txt", 10, 0),
                  Entrada(versaoEntradas, u"C:\\dados\\b.bin", 70000, 3)};
    return d;
}

TEST(FormatoDiretorio, CadaVersaoLeOsCamposPresentesEPadraoNosAusentes) {
    // Bytes do início do registro até a primeira entrada, por versão.
    const uint16_t posicaoDasEntradas[] = {0, 35, 35, 36, 37, 37, 38};
    for (uint16_t versao = 1; versao <= 6; ++versao) {
        SCOPED_TRACE(versao);
        TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(Diretorio(versao, 3)), 31, 500, 2);
        TBVDirReader d;
        d.Load(r, true);
        EXPECT_EQ(d.versionNumber, versao);
        EXPECT_EQ(d.pPosFirstFile, 123456789012);
        EXPECT_EQ(d.pNaoUsarBackupRead, versao >= 3);
        EXPECT_EQ(d.pTipoBackup, versao == 4   ? TIPO_EXCHANGE_SERVER_55
                                 : versao >= 5 ? TIPO_HYPERV
                                               : TIPO_GENERICO);
        EXPECT_EQ(d.pCopiarACLs, versao >= 6);
        EXPECT_EQ(d.pPodeConterDuplicados, versao == 1);
        EXPECT_EQ(d.bvEntriesPosition, posicaoDasEntradas[versao]);
        EXPECT_EQ(d.pbvDirTapePosition, 500);
        EXPECT_EQ(d.pbvTapeNumber, 2);
        ASSERT_EQ(d.EntryCount(), 3u);
        EXPECT_EQ(d.Entry(3).pFileName, u"C:\\dados\\b.bin");
    }
}

TEST(FormatoDiretorio, Versao4ComByteFalsoEhGenerico) {
    auto g = Diretorio(4, 3);
    g.tipoBackup = 0;
    TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(g), 16384);
    TBVDirReader d;
    d.Load(r, false);
    EXPECT_EQ(d.pTipoBackup, TIPO_GENERICO);
}

TEST(FormatoDiretorio, EntradasDeCadaVersao) {
    for (uint16_t versao = 1; versao <= 3; ++versao) {
        SCOPED_TRACE(versao);
        const auto g = Diretorio(6, versao);
        TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(g), 7);
        TBVDirReader d;
        d.Load(r, true);
        ASSERT_EQ(d.EntryCount(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const auto& e = d.Entry(i + 1);
            const auto& esperado = g.entradas[i];
            EXPECT_EQ(e.versionNumber, versao);
            EXPECT_EQ(e.pFileName, esperado.nome);
            EXPECT_EQ(e.pFileCreationTime, esperado.criacao);
            EXPECT_EQ(e.pFileLastAccessTime, esperado.ultimoAcesso);
            EXPECT_EQ(e.pFileLastWriteTime, esperado.ultimaGravacao);
            EXPECT_EQ(e.pFileAttr, esperado.atributos);
            EXPECT_EQ(e.pFileSize, esperado.tamanho);
            EXPECT_EQ(e.pCRC32, esperado.crc32);
            EXPECT_EQ(e.pTapeFileSize, esperado.tamanhoNaFita);
            EXPECT_EQ(e.pTapeNumber, 2);
            EXPECT_EQ(e.pBlockOffset, esperado.deslocamentoEmBlocos);
            // A carga comum pula os dados de segurança sem guardá-los.
            EXPECT_EQ(e.pACLSize, 0u);
            EXPECT_TRUE(e.pACL.empty());
        }
    }
}

// Entrada versão 2 montada à mão: pasta "D\" com 2 bytes de segurança.
TEST(FormatoDiretorio, BytesFixadosDeUmaEntradaComSeguranca) {
    gera::EntradaGerada g;
    g.versao = 2;
    g.nome = u"D\\";
    g.criacao = 1;
    g.ultimoAcesso = 2;
    g.ultimaGravacao = 3;
    g.atributos = 0x10;
    g.tamanho = 0;
    g.crc32 = -1;
    g.tamanhoNaFita = 0;
    g.fita = 1;
    g.deslocamentoEmBlocos = 0;
    g.seguranca = {0xAB, 0xCD};
    std::vector<uint8_t> bytes = {0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 'D', 0x00, '\\', 0x00};
    for (uint8_t t : {1, 2, 3}) {
        bytes.insert(bytes.end(), {t, 0, 0, 0, 0, 0, 0, 0});
    }
    bytes.insert(bytes.end(), {0x10, 0, 0, 0});                       // atributos
    bytes.insert(bytes.end(), 8, 0);                                  // tamanho
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});              // CRC -1
    bytes.insert(bytes.end(), 8, 0);                                  // tamanho na fita
    bytes.insert(bytes.end(), {0x01, 0x00});                          // fita 1
    bytes.insert(bytes.end(), 8, 0);                                  // deslocamento
    bytes.insert(bytes.end(), {0x02, 0x00, 0x00, 0x00, 0xAB, 0xCD});  // segurança
    EXPECT_EQ(gera::BytesDaEntrada(g), bytes);

    TLeitorDeBlocosEmMemoria r(bytes, 16384);
    TBVDirEntryReaderLoadACL e;
    e.Load(r);
    EXPECT_TRUE(e.IsDir());
    EXPECT_EQ(e.pACLSize, 2u);
    EXPECT_EQ(e.pACL, (std::vector<uint8_t>{0xAB, 0xCD}));
}

TEST(FormatoDiretorio, CargaComSegurancaGuardaOsBytesEAProximaEntradaSegueCerta) {
    const auto g = Diretorio(6, 3);
    TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(g), 5);
    TBVDirReader d;
    d.Load(r, false);
    TBVDirEntryReaderLoadACL pasta;
    pasta.Load(r);
    EXPECT_EQ(pasta.pACLSize, 9u);
    EXPECT_EQ(pasta.pACL, g.entradas[0].seguranca);
    TBVDirEntryReaderLoadACL arquivo;
    arquivo.Load(r);
    EXPECT_EQ(arquivo.pFileName, u"C:\\dados\\a.txt");
    EXPECT_EQ(arquivo.pACLSize, 0u);  // versão 3, tamanho 0: nenhum byte lido
}

TEST(FormatoDiretorio, SemEntradasEPosicionaEntriesPulaOCabecalhoDoRegistro) {
    const auto bytes = gera::BytesDoDiretorio(Diretorio(5, 2));
    TBVDirReader d;
    {
        TLeitorDeBlocosEmMemoria r(bytes, 16);
        d.Load(r, false);
    }
    EXPECT_EQ(d.EntryCount(), 0u);
    EXPECT_EQ(d.pEntryCount, 3u);
    EXPECT_EQ(d.bvEntriesPosition, 37);
    TLeitorDeBlocosEmMemoria novo(bytes, 16);
    d.PosicionaEntries(novo);
    TBVDirEntryReader primeira;
    primeira.Load(novo);
    EXPECT_EQ(primeira.pFileName, u"C:\\dados\\");
}

TEST(FormatoDiretorio, DiretorioVazioComEntradas) {
    auto g = Diretorio(6, 3);
    g.entradas.clear();
    TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(g), 16384);
    TBVDirReader d;
    d.Load(r, true);
    EXPECT_EQ(d.EntryCount(), 0u);
    EXPECT_FALSE(d.PathCompleto());
    EXPECT_EQ(d.FileCount(), 0);
    EXPECT_THROW(d.Entry(1), EFind);
}

TEST(FormatoDiretorio, ListaContagemETamanhoIgnoramPastas) {
    TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(Diretorio(6, 3)), 16384);
    TBVDirReader d;
    d.Load(r, true);
    EXPECT_EQ(d.FileCount(), 2);
    EXPECT_EQ(d.FileSize(), 70010);
    EXPECT_TRUE(d.PathCompleto());
    int64_t total = -1;
    const auto lista = d.ListFiles(total);
    EXPECT_EQ(total, 70010);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[1]->pFileName, u"C:\\dados\\b.bin");
    EXPECT_EQ(lista[1]->pTapeNumber, 2);
    EXPECT_EQ(lista[1]->pBlockOffset, 3);
    EXPECT_EQ(lista[1]->pFileSize, 70000);
}

TEST(FormatoDiretorio, PastaECaminhoCompleto) {
    struct Caso {
        const char16_t* nome;
        bool pasta, completo;
    };
    const Caso casos[] = {
        {u"C:\\a.txt", false, true}, {u"dados\\", true, false}, {u"\\\\srv\\c\\x", false, true},
        {u"\\\\", true, false},      {u"\\\\\\", true, true},   {u"a\\b.txt", false, false},
        {u"x:", false, true},        {u"", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(texto::ParaUtf8(c.nome));
        TBVDirEntryReader e;
        e.pFileName = c.nome;
        EXPECT_EQ(e.IsDir(), c.pasta);
        EXPECT_EQ(e.PathCompleto(), c.completo);
    }
}

TEST(FormatoDiretorio, RegistrosDanificadosLevantamEBVExceptionComAMensagemDoDiretorio) {
    const auto bom = gera::BytesDoDiretorio(Diretorio(6, 3));
    struct Caso {
        const char* nome;
        std::vector<uint8_t> bytes;
        bool comEntradas;
    };
    std::vector<Caso> casos;
    auto assinatura = bom;
    assinatura[0] = 'k';
    casos.push_back({"assinatura em minúscula", assinatura, false});
    casos.push_back({"truncado antes da contagem", {bom.begin(), bom.begin() + 36}, false});
    casos.push_back({"truncado na última entrada", {bom.begin(), bom.end() - 3}, true});
    auto contagem = Diretorio(6, 3);
    contagem.contagemGravada = 1000;
    casos.push_back({"contagem além das entradas", gera::BytesDoDiretorio(contagem), true});
    auto tipo = Diretorio(5, 3);
    tipo.tipoBackup = 33;
    casos.push_back({"tipo fora da enumeração", gera::BytesDoDiretorio(tipo), false});
    auto seguranca = Diretorio(6, 3);
    seguranca.entradas.resize(1);
    auto bytesSeguranca = gera::BytesDoDiretorio(seguranca);
    bytesSeguranca[bytesSeguranca.size() - 9 - 4 + 1] = 0x10;  // 4105 bytes declarados
    casos.push_back({"segurança além do bloco", bytesSeguranca, true});
    auto enorme = bytesSeguranca;
    enorme[enorme.size() - 9 - 1] = 0xFF;  // ~4 GiB declarados
    casos.push_back({"segurança de 4 GiB", enorme, true});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TLeitorDeBlocosEmMemoria r(c.bytes, 64);
        TBVDirReader d;
        EsperaRegistroDanificado([&] { d.Load(r, c.comEntradas); }, kMensagem);
    }
}

// A falha de uma entrada deixa na lista as lidas até ali.
TEST(FormatoDiretorio, FalhaNumaEntradaGuardaAsAnteriores) {
    auto g = Diretorio(6, 3);
    g.entradas[2].versao = 4;
    TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(g), 64);
    TBVDirReader d;
    EXPECT_THROW(d.Load(r, true), EBVNewerVersion);
    EXPECT_EQ(d.EntryCount(), 2u);
}

TEST(FormatoDiretorio, VersaoMaisNovaDoDiretorio) {
    auto g = Diretorio(6, 3);
    g.versao = 7;
    TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(g), 64);
    TBVDirReader d;
    EXPECT_THROW(d.Load(r, false), EBVNewerVersion);
}

TEST(FormatoDiretorio, EntradaMaisNovaRegistraNoKapLog) {
    estado::ReiniciaTudo();
    PastaDeTeste pasta;
    DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    TLeitorDeBlocosEmMemoria r(gera::BytesDaEntrada(Entrada(4, u"x", 1, 0)), 64);
    TBVDirEntryReader e;
    try {
        e.Load(r);
        ADD_FAILURE();
    } catch (const EBVNewerVersion& erro) {
        EXPECT_EQ(erro.pMsg, u"Esta fita foi gravada com uma versão mais nova do K.A.P Backup.");
    }
    const std::string log = LeArquivoInteiro(pasta / "KAP.log");
    EXPECT_NE(log.find("TBVDirEntryReader.Load() - versionNumber > VERSION_NUMBER"),
              std::string::npos)
        << log;
    estado::ReiniciaTudo();
}

// Sem onde gravar o log, o erro continua sendo o de versão.
TEST(FormatoDiretorio, EntradaMaisNovaSemLogAindaEhVersaoNova) {
    estado::ReiniciaTudo();
    PastaDeTeste pasta;
    DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\nao\\existe\\");
    TLeitorDeBlocosEmMemoria r(gera::BytesDaEntrada(Entrada(9, u"x", 1, 0)), 64);
    TBVDirEntryReader e;
    EXPECT_THROW(e.Load(r), EBVNewerVersion);
    estado::ReiniciaTudo();
}

}  // namespace

// Tamanhos hostis: negativos numa entrada, ou cuja soma não cabe em 64 bits (achado
// do fuzzing: a soma em ListFiles estourava o inteiro com sinal).
TEST(FormatoDiretorio, TamanhosNegativosOuSomaQueEstouraSaoRegistroDanificado) {
    constexpr int64_t kMaior = INT64_MAX;
    struct Caso {
        const char* nome;
        int64_t tamanhoA, tamanhoB, naFitaB, blocoB;
    };
    const Caso casos[] = {
        {"tamanho negativo", 10, -1, 100, 3},
        {"tamanho na fita negativo", 10, 5, -7, 3},
        {"deslocamento negativo", 10, 5, 100, -3},
        {"soma estoura", kMaior - 5, 6, 100, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto d = Diretorio(6, 3);
        d.entradas[1].tamanho = c.tamanhoA;
        d.entradas[2].tamanho = c.tamanhoB;
        d.entradas[2].tamanhoNaFita = c.naFitaB;
        d.entradas[2].deslocamentoEmBlocos = c.blocoB;
        TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(d), 512);
        TBVDirReader dir;
        try {
            dir.Load(r, true);
            ADD_FAILURE() << "aceitou";
        } catch (const EBVException& e) {
            EXPECT_EQ(e.Message(), kMensagem);
        }
    }
    // O maior total que cabe é aceito e somado sem perda.
    auto d = Diretorio(6, 3);
    d.entradas[1].tamanho = kMaior - 70000;
    TLeitorDeBlocosEmMemoria r(gera::BytesDoDiretorio(d), 512);
    TBVDirReader dir;
    dir.Load(r, true);
    int64_t total = 0;
    EXPECT_EQ(dir.ListFiles(total).size(), 2u);
    EXPECT_EQ(total, kMaior);
    EXPECT_EQ(dir.FileSize(), kMaior);
}
