// O confinamento do destino sem links no caminho: as chamadas respondem o de sempre,
// e a pasta de destino pode ainda não existir quando ele começa.
#include "ConfinamentoApoio.h"
#include "platform/CodigosErro.h"
#include "platform/Confinamento.h"

namespace fs = std::filesystem;
using namespace plataforma;
using namespace apoio_confinamento;

namespace {

// Sem link, as respostas de sempre: criar, conferir, gravar atributos e tempos,
// renomear, buscar e apagar, também nas pastas que faltam (3) e nos nomes que
// faltam (2).
TEST_F(Confinamento, SemLinkTudoComoAntes) {
    // Named so that it lives until the end of the test; an unnamed temporary would be destroyed at
    // the end of this statement, and the calls below would run without it.
    const ConfinamentoDoDestino confinamento(Destino());
    EXPECT_EQ(Abre(AB() + u"\\novo.txt", Acesso::Escrita, Criacao::CriaNovo), erro::kSucesso);
    // Meets the file the line above has just created, so the order of the two matters.
    EXPECT_EQ(Abre(AB() + u"\\novo.txt", Acesso::Escrita, Criacao::CriaNovo), erro::kArquivoExiste);
    EXPECT_EQ(Abre(AB() + u"\\falta\\n.txt", Acesso::Escrita, Criacao::CriaNovo),
              erro::kCaminhoNaoEncontrado);
    // Here x.txt is a file standing where a folder is needed, and the answer is the same as for a
    // missing folder. Only a missing last name, as in falta.txt below, gives
    // kArquivoNaoEncontrado.
    EXPECT_EQ(Abre(AB() + u"\\x.txt\\n.txt", Acesso::Escrita, Criacao::CriaNovo),
              erro::kCaminhoNaoEncontrado);
    EXPECT_EQ(Abre(AB() + u"\\falta.txt", Acesso::Escrita, Criacao::SoExistente),
              erro::kArquivoNaoEncontrado);
    EXPECT_EQ(DefineAtributos(AB() + u"\\x.txt", atributo::kSomenteLeitura), erro::kSucesso);
    EXPECT_EQ(Abre(AB() + u"\\x.txt", Acesso::Escrita, Criacao::SoExistente), erro::kAcessoNegado);
    uint32_t a = 0;
    ASSERT_EQ(LeAtributos(AB() + u"\\x.txt", a), erro::kSucesso);
    EXPECT_NE(a & atributo::kSomenteLeitura, 0u);
    EXPECT_EQ(ApagaArquivoDoSistema(AB() + u"\\x.txt"), erro::kAcessoNegado);
    // Takes the read-only mark off again, because the delete above was refused while it was on and
    // later steps replace and delete x.txt.
    EXPECT_EQ(DefineAtributos(AB() + u"\\x.txt", atributo::kNormal), erro::kSucesso);
    EXPECT_EQ(DefineTempos(AB() + u"\\x.txt", nullptr, &kTempo, &kTempo), erro::kSucesso);
    DadosDeBusca d;
    plataforma::Busca b;
    ASSERT_EQ(b.Inicia(AB() + u"\\x.txt", d), erro::kSucesso);
    EXPECT_EQ(d.gravacao, kTempo);
    EXPECT_EQ(CriaPastaDoSistema(AB() + u"\\vazia"), erro::kJaExiste);
    // The folder a still holds b, so it cannot be removed.
    EXPECT_EQ(RemovePastaDoSistema(Destino() + u"\\a"), erro::kPastaNaoVazia);
    // RenomeiaArquivo refuses a target that exists, while SubstituiArquivo below overwrites it.
    // That is why x.txt ends up with "ok" in place of "dentro".
    EXPECT_EQ(RenomeiaArquivo(Destino() + u"\\ok.txt", AB() + u"\\x.txt"), erro::kJaExiste);
    EXPECT_EQ(RenomeiaArquivo(Destino() + u"\\ok.txt", AB() + u"\\ok.txt"), erro::kSucesso);
    EXPECT_EQ(SubstituiArquivo(AB() + u"\\ok.txt", AB() + u"\\x.txt"), erro::kSucesso);
    EXPECT_EQ(LeArquivoInteiro(pasta / "dest/a/b/x.txt"), "ok");
    EXPECT_EQ(ApagaArquivoDoSistema(AB() + u"\\x.txt"), erro::kSucesso);
    EXPECT_EQ(RemovePastaDoSistema(AB() + u"\\vazia"), erro::kSucesso);
    // By now x.txt and vazia are deleted and ok.txt has become x.txt, so a\b holds just novo.txt.
    // The listing is therefore ".", one entry whose name is not checked, "novo.txt" and then the
    // end.
    ASSERT_EQ(b.Inicia(AB() + u"\\*", d), erro::kSucesso);
    EXPECT_EQ(d.nome, u".");
    ASSERT_EQ(b.Proximo(d), erro::kSucesso);
    ASSERT_EQ(b.Proximo(d), erro::kSucesso);
    EXPECT_EQ(d.nome, u"novo.txt");
    EXPECT_EQ(b.Proximo(d), erro::kSemMaisArquivos);
}

TEST_F(Confinamento, ODestinoPodeAindaNaoExistir) {
    const WideString nova = pasta.Programa() + u"\\nova";
    // Built before the folder nova exists. Creating p inside it must fail until nova itself is
    // created, and that creation must also work under the confinement.
    const ConfinamentoDoDestino confinamento(nova);
    EXPECT_EQ(CriaPastaDoSistema(nova + u"\\p"), erro::kCaminhoNaoEncontrado);
    EXPECT_EQ(CriaPastaDoSistema(nova), erro::kSucesso);
    EXPECT_EQ(CriaPastaDoSistema(nova + u"\\p"), erro::kSucesso);
    EXPECT_EQ(Abre(nova + u"\\p\\n.txt", Acesso::Escrita, Criacao::CriaNovo), erro::kSucesso);
    EXPECT_TRUE(fs::exists(pasta / "nova/p/n.txt"));
}

}  // namespace
