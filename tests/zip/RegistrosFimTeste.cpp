// Registros do fim do arquivo: marca do produto, ZIP64, procura do fim a partir
// do fim do arquivo com o pedido do último disco, e a procura adiante do fim ZIP64.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "RegistrosTesteMontagem.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "interacao/InteracaoRoteirizada.h"
#include "zip/FimDoArquivoZip.h"

namespace {

const WideString kNome = u"Z:\\backup.zip";

TEndCentralDirectory LeFim(const std::vector<uint8_t>& bytes, uint32_t pedaco = 0) {
    TFonteMemoria fonte(bytes, pedaco);
    TEndCentralDirectory fim;
    fim.Load(fonte, kNome);
    return fim;
}

std::string ComoTexto(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

const WideString kUltimoDisco =
    W("Este não é o último disco de um backup gerado com o K.A.P Backup. Por favor, insira o "
      "último disco.");

// Um arquivo numa pasta nova, aberto como o motor abre, e a porta roteirizada.
class FimNoDisco : public ::testing::Test {
  protected:
    void TearDown() override { estado::ReiniciaTudo(); }

    // Fecha o arquivo antes: aberto, ele não se deixa regravar no Windows.
    void Grava(const std::string& conteudo) {
        arquivo.Fecha();
        GravaArquivoInteiro(pasta / "b.zip", conteudo);
    }
    WideString Nome() const { return pasta.Programa() + u"\\b.zip"; }
    void Abre() {
        ASSERT_EQ(plataforma::Arquivo::Abre(Nome(), plataforma::Acesso::Leitura,
                                            plataforma::Compartilhamento::Leitura,
                                            plataforma::Criacao::SoExistente, arquivo),
                  0u);
    }
    void Procura() { ProcuraEndCentralDirectory(arquivo, Nome(), fim, info, porta); }

    PastaDeTeste pasta;
    plataforma::Arquivo arquivo;
    TInteracaoRoteirizada porta;
    TEndCentralDirectory fim;
    TEndCentralDirectoryRestoreInfo info;
};

}  // namespace

TEST(EndCentralDirectory, LeDisposicaoFixadaByteAByte) {
    const std::vector<uint8_t> bytes = {0x50, 0x4b, 0x05, 0x06,  // assinatura
                                        0x02, 0x00, 0x01, 0x00,  // este disco 2, início no disco 1
                                        0x03, 0x00, 0x07, 0x00,  // 3 entradas aqui, 7 no total
                                        0x10, 0x02, 0x00, 0x00,  // tamanho 0x210
                                        0x00, 0x01, 0x00, 0x00,  // deslocamento 0x100
                                        0x06, 0x00, 'K',  'A',  'P', 0x01, 0x00, 0x05};
    for (uint32_t pedaco : {0u, 1u, 31u}) {
        auto fim = LeFim(bytes, pedaco);
        EXPECT_EQ(fim.pNumberOfThisDisk, 2);
        EXPECT_EQ(fim.pNumberOfDiskStartCentralDirectory, 1);
        EXPECT_EQ(fim.pNumberOfCentralDirectoryEntriesThisDisk, 3);
        EXPECT_EQ(fim.pTotalNumberOfCentralDirectoryEntries, 7);
        EXPECT_EQ(fim.pSizeOfCentralDirectory, 0x210u);
        EXPECT_EQ(fim.pOffsetOfStartCentralDirectory, 0x100u);
        EXPECT_EQ(fim.zipFileCommentLength, 6);
        EXPECT_TRUE(fim.pPathCompleto);
        EXPECT_FALSE(fim.pBackupACL);
        EXPECT_TRUE(fim.pUnicodeStr);
        EXPECT_FALSE(fim.pPodeConterDuplicados);
        EXPECT_EQ(fim.Size(), 28u);
    }
}

TEST(EndCentralDirectory, ChavesDaMarca) {
    struct Caso {
        std::optional<std::string> comentario;
        bool completo, acl, unicode, duplicados;
    };
    const Caso casos[] = {
        {Fim::Marca(0x07), true, true, true, false},
        {Fim::Marca(0x02), false, true, false, false},
        {Fim::Marca(0x01), true, false, false, false},
        {Fim::Marca(0x04), false, false, true, false},
        {Fim::Marca(0xF8), false, false, false, false},   // outros bits ignorados
        {Fim::Marca(0x03, 0), true, true, false, false},  // marca versão 0
        {std::nullopt, false, false, false, true},        // ZIP comum
    };
    for (const auto& caso : casos) {
        Fim f;
        f.comentario = caso.comentario;
        // Criado com tudo ligado: a leitura decide cada chave.
        TFonteMemoria fonte(f.Monta());
        TEndCentralDirectory fim(true, true, true);
        fim.Load(fonte, kNome);
        EXPECT_EQ(fim.pPathCompleto, caso.completo);
        EXPECT_EQ(fim.pBackupACL, caso.acl);
        EXPECT_EQ(fim.pUnicodeStr, caso.unicode);
        EXPECT_EQ(fim.pPodeConterDuplicados, caso.duplicados);
    }
}

TEST(EndCentralDirectory, RecusaAssinaturaEMarcaErradas) {
    const std::string comentarios[] = {
        Fim::Marca(0, 1, "KAX"), Fim::Marca(0, 2), Fim::Marca(0, 0x100), "abc", "0123456789",
    };
    for (const auto& comentario : comentarios) {
        SCOPED_TRACE(comentario);
        Fim f;
        f.comentario = comentario;
        EXPECT_THROW(LeFim(f.Monta()), EDCLExplode);
    }
    auto errada = Fim().Monta();
    errada[3] = 0x05;
    EXPECT_THROW(LeFim(errada), EDCLExplode);
    EXPECT_THROW(LeFim({}), EDCLEOD);
    EXPECT_THROW(LeFim({0x50, 0x4b}), EFileRead);
    auto semMarca = Fim().Monta();
    semMarca.resize(22);  // diz 6 bytes de comentário e acaba
    EXPECT_THROW(LeFim(semMarca), EDCLEOD);
}

TEST(EndCentralDirectory, CheckZip64) {
    const std::function<void(Fim&)> saturados[] = {
        [](Fim& f) { f.disco = 0xFFFF; },         [](Fim& f) { f.discoInicio = 0xFFFF; },
        [](Fim& f) { f.entradasDisco = 0xFFFF; }, [](Fim& f) { f.entradas = 0xFFFF; },
        [](Fim& f) { f.tamanho = 0xFFFFFFFF; },   [](Fim& f) { f.deslocamento = 0xFFFFFFFF; },
    };
    for (const auto& satura : saturados) {
        Fim f;
        satura(f);
        EXPECT_TRUE(LeFim(f.Monta()).CheckZip64());
    }
    Fim quase;
    quase.disco = quase.discoInicio = quase.entradas = quase.entradasDisco = 0xFFFE;
    quase.tamanho = quase.deslocamento = 0xFFFFFFFE;
    EXPECT_FALSE(LeFim(quase.Monta()).CheckZip64());
}

TEST(EndCentralDirectory64, RegistroELocalizador) {
    Fim64 f;
    f.disco = 3;
    f.discoInicio = 1;
    f.entradasDisco = 5;
    f.entradas = 0x100000000ull;
    f.tamanho = 0x200000000ull;
    f.deslocamento = 0x300000000ull;
    for (uint32_t pedaco : {0u, 1u, 31u}) {
        TFonteMemoria fonte(f.Monta(), pedaco);
        TEndCentralDirectory64 fim64;
        fim64.Load(fonte, kNome);
        EXPECT_EQ(fim64.pSizeOfRecord, 44u);
        EXPECT_EQ(fim64.pVersionMadeBy, 45);
        EXPECT_EQ(fim64.pNumberOfThisDisk, 3u);
        EXPECT_EQ(fim64.pTotalNumberOfCentralDirectoryEntries, 0x100000000ll);
        TEndCentralDirectoryRestoreInfo info;
        info.CopiaDe(fim64);
        EXPECT_EQ(info.NumberOfThisDisk, 3u);
        EXPECT_EQ(info.NumberOfDiskStartCentralDirectory, 1u);
        EXPECT_EQ(info.NumberOfCentralDirectoryEntriesThisDisk, 5);
        EXPECT_EQ(info.SizeOfCentralDirectory, 0x200000000ll);
        EXPECT_EQ(info.OffsetOfStartCentralDirectory, 0x300000000ll);

        TFonteMemoria loc(Localizador64(0x123456789ull, 2, 4), pedaco);
        TEndCentralDirectoryLocator64 localizador;
        localizador.Load(loc, kNome);
        EXPECT_EQ(localizador.pRelativeOffsetZip64CentralDirectory, 0x123456789ll);
        EXPECT_EQ(localizador.pNumberOfDiskStartZip64CentralDirectory, 2u);
        EXPECT_EQ(localizador.pTotalNumberOfDisks, 4u);
    }
    auto errado = f.Monta();
    errado[2] = 0x05;
    TFonteMemoria f1(errado);
    EXPECT_THROW(TEndCentralDirectory64().Load(f1, kNome), EDCLExplode);
    TFonteMemoria f2(Fim().Monta());
    EXPECT_THROW(TEndCentralDirectoryLocator64().Load(f2, kNome), EDCLExplode);
    Fim64 negativo;
    negativo.deslocamento = 0x8000000000000000ull;
    TFonteMemoria f3(negativo.Monta());
    EXPECT_THROW(TEndCentralDirectory64().Load(f3, kNome), EDCLExplode);
}

TEST_F(FimNoDisco, AchaOFimComESemMarca) {
    struct Caso {
        std::optional<std::string> comentario;
        bool duplicados;
    };
    for (const Caso& caso : {Caso{Fim::Marca(0x02), false}, Caso{std::nullopt, true}}) {
        Fim f;
        f.comentario = caso.comentario;
        f.entradas = f.entradasDisco = 9;
        f.deslocamento = 40;
        f.tamanho = 60;
        Grava(std::string(100, 'x') + ComoTexto(f.Monta()));
        Abre();
        Procura();
        EXPECT_EQ(fim.pPodeConterDuplicados, caso.duplicados);
        EXPECT_EQ(info.TotalNumberOfCentralDirectoryEntries, 9);
        EXPECT_EQ(info.OffsetOfStartCentralDirectory, 40);
        EXPECT_EQ(info.SizeOfCentralDirectory, 60);
        EXPECT_TRUE(porta.Perguntas().empty());
    }
}

// Sem o fim do produto nos dois lugares, o usuário é levado a trocar o disco.
TEST_F(FimNoDisco, PedeOUltimoDiscoQuandoNaoAcha) {
    const std::string bom = ComoTexto(Fim().Monta());
    auto comComentario = [](const std::string& c) {
        Fim f;
        f.comentario = c;
        return ComoTexto(f.Monta());
    };
    const std::string conteudos[] = {
        comComentario(Fim::Marca(0, 1, "ZIP")),
        comComentario(Fim::Marca(0, 2)),
        comComentario("abc"),
        comComentario("0123456789"),
        std::string(500, 'x'),
        std::string(24, 'x'),  // entre 22 e 28 bytes: a primeira leitura parte do início
    };
    for (const auto& conteudo : conteudos) {
        TInteracaoRoteirizada p;
        Grava(conteudo);
        Abre();
        p.RespondeDisco(true, [&] { Grava(std::string(7, 'y') + bom); });
        ProcuraEndCentralDirectory(arquivo, Nome(), fim, info, p);
        ASSERT_EQ(p.Perguntas().size(), 1u);
        EXPECT_EQ(p.Perguntas()[0].tipo, TTipoPergunta::Disco);
        EXPECT_EQ(p.Perguntas()[0].texto, kUltimoDisco);
        EXPECT_EQ(p.Perguntas()[0].caption, u"K.A.P Restaura");
        EXPECT_TRUE(arquivo.Aberto());
    }
}

// Menor que o registro de fim: a leitura parte do início do arquivo; o que falta é
// leitura curta ou nada, e o arquivo é dado como danificado sem pedir disco.
TEST_F(FimNoDisco, ArquivoMenorQueORegistroNaoPedeDisco) {
    Fim semComentario;
    semComentario.comentario.reset();
    const std::string fimSemComentario = ComoTexto(semComentario.Monta());
    ASSERT_EQ(fimSemComentario.size(), 22u);
    struct Caso {
        const char* nome;
        std::string conteudo;
        enum { Eod, LeituraCurta, Acha } espera;
    };
    const Caso casos[] = {
        {"vazio", "", Caso::Eod},
        {"dois bytes", "PK", Caso::LeituraCurta},
        {"21 bytes", std::string(21, 'x'), Caso::LeituraCurta},
        {"só o fim, 22 bytes", fimSemComentario, Caso::Acha},
        {"3 bytes e o fim", "abc" + fimSemComentario, Caso::Acha},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TInteracaoRoteirizada p;
        Grava(caso.conteudo);
        arquivo.Fecha();
        Abre();
        auto procura = [&] { ProcuraEndCentralDirectory(arquivo, Nome(), fim, info, p); };
        switch (caso.espera) {
            case Caso::Eod:
                EXPECT_THROW(procura(), EDCLEOD);
                break;
            case Caso::LeituraCurta:
                EXPECT_THROW(procura(), EFileRead);
                break;
            case Caso::Acha:
                EXPECT_NO_THROW(procura());
                EXPECT_TRUE(fim.pPodeConterDuplicados);
                break;
        }
        EXPECT_TRUE(p.Perguntas().empty());
    }
}

TEST_F(FimNoDisco, PedidoRepeteAteOUltimoOuCancelar) {
    Grava("primeiro disco, sem fim");
    Abre();
    porta.RespondeDisco(true);
    porta.RespondeDisco(true);
    porta.RespondeDisco(false);
    EXPECT_THROW(Procura(), EUserCancel);
    EXPECT_EQ(porta.PerguntasDoTipo(TTipoPergunta::Disco).size(), 3u);
    EXPECT_FALSE(arquivo.Aberto());
}

TEST_F(FimNoDisco, ArquivoQueSumiuNoPedido) {
    Grava("disco sem o registro de fim, maior que ele");
    Abre();
    porta.RespondeDisco(true, [&] { std::filesystem::remove(pasta / "b.zip"); });
    try {
        Procura();
        FAIL() << "sem exceção";
    } catch (const EFileExists& e) {
        EXPECT_EQ(e.FileName(), Nome());
    }
}

namespace {

// ZIP64 do produto: lixo, o fim ZIP64 em `ondeEsta`, o localizador apontando
// para `apontado` e o fim comum saturado com a marca.
std::string Zip64(size_t ondeEsta, uint64_t apontado) {
    Fim64 f64;
    f64.entradas = f64.entradasDisco = 0x100000001ull;
    f64.tamanho = 0x200000000ull;
    f64.deslocamento = 17;
    Fim f;
    f.entradas = f.entradasDisco = 0xFFFF;
    f.deslocamento = f.tamanho = 0xFFFFFFFF;
    return std::string(ondeEsta, 'z') + ComoTexto(f64.Monta()) +
           ComoTexto(Localizador64(apontado)) + ComoTexto(f.Monta());
}

}  // namespace

TEST_F(FimNoDisco, Zip64PeloLocalizadorEProcurandoAdiante) {
    struct Caso {
        const char* nome;
        size_t ondeEsta;
        uint64_t apontado;
    };
    const Caso casos[] = {
        {"no lugar", 300, 300},
        {"alguns bytes antes", 300, 295},
        {"do começo do arquivo", 300, 0},
        {"assinatura na divisa de dois blocos de procura", 65534, 0},
        {"assinatura logo depois da divisa", 65537, 1},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Grava(Zip64(caso.ondeEsta, caso.apontado));
        Abre();
        Procura();
        ASSERT_TRUE(fim.CheckZip64());
        LeEndCentralDirectory64(arquivo, Nome(), info);
        EXPECT_EQ(info.TotalNumberOfCentralDirectoryEntries, 0x100000001ll);
        EXPECT_EQ(info.SizeOfCentralDirectory, 0x200000000ll);
        EXPECT_EQ(info.OffsetOfStartCentralDirectory, 17);
    }
}

TEST_F(FimNoDisco, Zip64QueNaoSeAcha) {
    struct Caso {
        const char* nome;
        std::string conteudo;
    };
    // Localizador que aponta para depois do registro: a procura adiante só acha
    // o fim do arquivo (os bytes do próprio localizador não são uma assinatura).
    const Caso casos[] = {
        {"apontado depois do registro", Zip64(300, 301)},
        {"apontado além do fim do arquivo", Zip64(300, 1u << 30)},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Grava(caso.conteudo);
        Abre();
        Procura();
        EXPECT_THROW(LeEndCentralDirectory64(arquivo, Nome(), info), EDCLEOD);
    }
    // Sem localizador 48 bytes antes do fim.
    Fim f;
    f.deslocamento = 0xFFFFFFFF;
    Grava(std::string(100, 'q') + ComoTexto(f.Monta()));
    Abre();
    Procura();
    EXPECT_THROW(LeEndCentralDirectory64(arquivo, Nome(), info), EDCLExplode);
}
