// Os temporários que uma restauração morta no meio deixou: a próxima restauração
// na mesma pasta apaga só os que têm exatamente o nome deles e que ninguém tem
// aberto; o temporário de uma restauração viva, os arquivos do usuário com nomes
// parecidos, pastas e links ficam.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "nucleo/NomeNoDestino.h"
#include "nucleo/TemporariosDaRestauracao.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"
#include "platform/FluxosEmArquivos.h"

namespace {

namespace fs = std::filesystem;

TEST(TemporariosDaRestauracao, NomeExato) {
    const struct {
        const char16_t* nome;
        bool temporario;
    } casos[] = {
        {u"~kap0123abcd.tmp", true},    {u"~kapffffffff.tmp", true},   {u"~kapnotes.tmp", false},
        {u"~kap0000000g.tmp", false},   {u"~KAPFEDCBA98.tmp", false},  {u"~kap0123ABCD.tmp", false},
        {u"~kap0123abc.tmp", false},    {u"~kap0123abcde.tmp", false}, {u"~kap0123abcd.TMP", false},
        {u"~kap0123abcd.tmp.x", false}, {u"kap0123abcd.tmp", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EhTemporarioDaRestauracao(c.nome), c.temporario) << texto::ParaUtf8(c.nome);
    }
    // Os que a saída cria têm o nome deles, na pasta do destino.
    for (int i = 0; i < 20; ++i) {
        const WideString t = NomeTemporarioAoLado(u"Z:\\r\\docs\\a.txt");
        ASSERT_EQ(t.rfind(u"Z:\\r\\docs\\", 0), 0u);
        EXPECT_TRUE(EhTemporarioDaRestauracao(WideStringView(t).substr(10))) << texto::ParaUtf8(t);
    }
}

class ApagaTemporarios : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }
    PastaDeTeste pasta;
};

TEST_F(ApagaTemporarios, SoOsAbandonadosComONomeExato) {
    fs::create_directories(pasta / "logs");
    DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\logs\\");
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    const fs::path d = pasta / "rest";
    fs::create_directories(d / "~kap00000000.tmp");  // uma pasta com o nome
    for (const char* nome : {"~kap0123abcd.tmp", "~kap89abcdef.tmp", "~kapaaaaaaaa.tmp",
                             "~kapnotes.tmp", "~kap0000000g.tmp", "~KAPFEDCBA98.tmp", "a.txt"}) {
        GravaArquivoInteiro(d / nome, std::string("dados de ") + nome);
    }
    // Uma restauração viva: o temporário dela está aberto sem compartilhar.
    plataforma::Arquivo vivo;
    ASSERT_EQ(plataforma::Arquivo::Abre(pasta.Programa() + u"\\rest\\~kapaaaaaaaa.tmp",
                                        plataforma::Acesso::LeituraEscrita,
                                        plataforma::Compartilhamento::Nenhum,
                                        plataforma::Criacao::SoExistente, vivo),
              plataforma::erro::kSucesso);
    // A primeira preparação da pasta limpa; as seguintes, não.
    TPastasDoDestino pastas;
    pastas.Prepara(u"rest\\", pasta.Programa() + u"\\");
    EXPECT_EQ(ItensDaPasta(d),
              (std::vector<std::string>{"a.txt", "~KAPFEDCBA98.tmp", "~kap00000000.tmp",
                                        "~kap0000000g.tmp", "~kapaaaaaaaa.tmp", "~kapnotes.tmp"}));
    // Cada um apagado fica no log, com o caminho.
    const std::string log = LeArquivoInteiro(pasta / "logs/KAPRestaura.log");
    for (const char* nome : {"~kap0123abcd.tmp", "~kap89abcdef.tmp"}) {
        EXPECT_NE(log.find(texto::ParaUtf8(pasta.Programa()) + "\\rest\\" + nome),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(log.find("~kapaaaaaaaa.tmp"), std::string::npos) << log;
    vivo.Fecha();
    EXPECT_EQ(LeArquivoInteiro(d / "~kapaaaaaaaa.tmp"), "dados de ~kapaaaaaaaa.tmp");
    pastas.Prepara(u"rest\\", pasta.Programa() + u"\\");
    EXPECT_TRUE(fs::exists(d / "~kapaaaaaaaa.tmp")) << "a mesma pasta foi limpa duas vezes";
    EXPECT_EQ(ApagaTemporariosAbandonados(pasta.Programa() + u"\\rest\\"), 1u);
    EXPECT_FALSE(fs::exists(d / "~kapaaaaaaaa.tmp"));
}

// Um link com o nome de um temporário não é seguido nem apagado (o alvo fica), e um
// fifo com o nome não é aberto (a abertura esperaria um escritor para sempre).
TEST_F(ApagaTemporarios, LinkEFifoComONomeFicam) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
#ifndef _WIN32
    PastaDeTeste fora;
    GravaArquivoInteiro(fora / "alvo", "de fora");
    fs::create_symlink(fora / "alvo", pasta / "~kap01234567.tmp");
    ASSERT_EQ(mkfifo((pasta / "~kap89abcdef.tmp").c_str(), 0600), 0);
    EXPECT_EQ(ApagaTemporariosAbandonados(pasta.Programa() + u"\\"), 0u);
    EXPECT_TRUE(fs::is_symlink(pasta / "~kap01234567.tmp"));
    EXPECT_EQ(LeArquivoInteiro(fora / "alvo"), "de fora");
    EXPECT_TRUE(fs::is_fifo(pasta / "~kap89abcdef.tmp"));
#endif
}

// Os fluxos em gravação ao lado do arquivo ("NOME:FLUXO:~kap.tmp") de uma
// restauração morta também saem; o de uma viva (aberto), os do usuário sem o
// sufixo exato, uma pasta e um fifo com o nome ficam.
TEST_F(ApagaTemporarios, FluxosEmGravacaoAbandonados) {
    KAP_PULA_NO_WINDOWS("\":\" não cabe num nome do Windows");
#ifndef _WIN32
    for (const char* nome : {"foto.jpg:Zone.Identifier:~kap.tmp", "doc.txt:s:~kap.tmp",
                             "nota:~kap.tmp.bak", "meu~kap.tmp", ":~kap.tmp"}) {
        GravaArquivoInteiro(pasta / nome, "x");
    }
    fs::create_directory(pasta / "p:s:~kap.tmp");
    ASSERT_EQ(mkfifo((pasta / "f:s:~kap.tmp").c_str(), 0600), 0);
    plataforma::Arquivo vivo;
    ASSERT_EQ(plataforma::Arquivo::Abre(
                  pasta.Programa() + u"\\doc.txt:s:~kap.tmp", plataforma::Acesso::Escrita,
                  plataforma::Compartilhamento::Nenhum, plataforma::Criacao::SoExistente, vivo),
              plataforma::erro::kSucesso);
    // E um fluxo que esta restauração grava agora (o bloqueio dele vale enquanto grava).
    plataforma::FluxosEmArquivos gravando;
    gravando.DefineArquivo(pasta.Programa() + u"\\g.bin");
    ASSERT_TRUE(gravando.Abre(u"resumo"));
    EXPECT_EQ(ApagaTemporariosAbandonados(pasta.Programa() + u"\\"), 1u);
    EXPECT_EQ(ItensDaPasta(pasta.Nativa()),
              (std::vector<std::string>{":~kap.tmp", "doc.txt:s:~kap.tmp", "f:s:~kap.tmp",
                                        "g.bin:resumo:~kap.tmp", "meu~kap.tmp", "nota:~kap.tmp.bak",
                                        "p:s:~kap.tmp"}));
#endif
}

}  // namespace
