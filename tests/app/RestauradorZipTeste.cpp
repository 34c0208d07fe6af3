// O coordenador ZIP de ponta a ponta, sobre backups do gerador e a porta
// roteirizada: escolha, destino, senha, perguntas de continuar, cancelamentos,
// pastas vazias e o aviso final.
#include <filesystem>

#include "RestauradorApoio.h"
#include "app/Restaurador.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Caminhos.h"

namespace fs = std::filesystem;

namespace {

const WideString kExito = W("Restauração realizada com êxito.");
// O motivo que a mensagem de pasta que falta dá para Q:, que nada mapeia.
#ifdef _WIN32
const WideString kSemMapaQ;
#else
const WideString kSemMapaQ = W(" (a unidade Q: não está mapeada em [UNIDADES] do KAP.ini).");
#endif

class RestauradorZip : public CoordenadorTeste {
  protected:
    WideString Zip() const { return pasta.Programa() + u"\\b.zip"; }

    gera::MapaZip Grava(const gera::OpcoesZip& opcoes = {}) {
        return gera::GravaZip(pasta / "b.zip",
                              {gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", "aaaa"),
                               gera::ArquivoZip(u"docs\\b.txt", std::string(5000, 'b')),
                               gera::PastaZip(u"vazia\\"), gera::ArquivoZip(u"c.txt", "c")},
                              opcoes);
    }

    bool Restaura() {
        TRestaurador r(Porta());
        const bool ok =
            r.RestauraBackup(TIPO_GENERICO, false, WideString(), Zip(), false, nullptr, 0);
        resumo = r.Resumo();
        return ok;
    }

    TResumoRestauracao resumo;
};

TEST_F(RestauradorZip, TudoComPastasVaziasEAvisoFinal) {
    Grava();
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeMensagemComTimeout(botao::kOK, false);

    EXPECT_TRUE(Restaura());
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaaa");
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/b.txt")), std::string(5000, 'b'));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), "c");
    EXPECT_TRUE(fs::is_directory(Restaurado("vazia")));
    const auto msgs = Porta().MensagensDeProgresso();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back(), W("Criando pastas vazias..."));
    const auto aviso = Do(TTipoPergunta::MensagemComTimeout);
    ASSERT_EQ(aviso.size(), 1u);
    EXPECT_EQ(aviso[0].texto, kExito);
    EXPECT_EQ(aviso[0].flags, 0x40030u);
    EXPECT_EQ(Porta().JanelaProgresso(), nullptr);
    EXPECT_EQ(resumo.restaurados, 3);
    EXPECT_EQ(restauracao.arquivosRestaurados.load(), 3);
}

TEST_F(RestauradorZip, AvisoFinalQueSeFechaSozinhoNaoMudaOResultado) {
    Grava();
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeMensagemComTimeout(botao::kCancelar, true);
    EXPECT_TRUE(Restaura());
    EXPECT_EQ(Porta().RespostasNaoUsadas(), 0u);
    // O aviso do ZIP se fecha sozinho depois de 10 minutos, sem olhar o KAP.ini.
    const auto tempos = Porta().TemposDosAvisos();
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_TRUE(tempos[0].first);
    EXPECT_DOUBLE_EQ(tempos[0].second, 10.0 / 1440.0);
}

TEST_F(RestauradorZip, EscolhaParcialNaoCriaPastasVazias) {
    Grava();
    Porta().RespondeArvore([](TModeloArvoreDeArquivos& m) {
        m.MostraPasta(m.Raiz());
        for (size_t i = 0; i < m.Linhas().size(); ++i) {
            if (m.Linhas()[i].nome == u"c.txt") {
                m.MarcaLinha(i, true);
            }
        }
        return true;
    });
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    EXPECT_TRUE(Restaura());
    EXPECT_TRUE(fs::exists(Restaurado("c.txt")));
    EXPECT_FALSE(fs::exists(Restaurado("docs")));
    EXPECT_FALSE(fs::exists(Restaurado("vazia")));
}

TEST_F(RestauradorZip, ArquivoQueNaoExisteUmaMensagemSo) {
    Porta().RespondeMensagem(botao::kOK);
    EXPECT_FALSE(Restaura());
    const auto todas = Porta().Perguntas();
    ASSERT_EQ(todas.size(), 1u);
    EXPECT_EQ(todas[0].texto, u"O arquivo \"" + Zip() + W("\" não existe."));
    EXPECT_EQ(todas[0].flags, estilo::kErro);
    EXPECT_EQ(resumo.abertura, TResumoRestauracao::Abertura::NaoExiste);
}

TEST_F(RestauradorZip, ArquivoDeOutroProgramaOuDanificado) {
    gera::AplicaDano(Grava(), gera::Dano::AssinaturaCentral);
    Porta().RespondeMensagem(botao::kOK);
    EXPECT_FALSE(Restaura());
    const auto todas = Porta().Perguntas();
    ASSERT_EQ(todas.size(), 1u);
    EXPECT_EQ(todas[0].texto, u"O arquivo \"" + Zip() +
                                  W("\" não foi gerado pelo K.A.P Backup, ou está corrompido."));
    EXPECT_EQ(resumo.abertura, TResumoRestauracao::Abertura::NaoEhDoProduto);
}

// Cancelar em cada ponto: nenhum aviso final, janela fechada, nada restaurado.
TEST_F(RestauradorZip, CancelarEmCadaPonto) {
    enum Ponto { Arvore, Destino_, Progresso };
    for (Ponto p : {Arvore, Destino_, Progresso}) {
        SCOPED_TRACE(p);
        TearDown();
        SetUp();
        Grava();
        Porta().RespondeArvore(p == Arvore ? Cancela() : Todos());
        if (p != Arvore) {
            Porta().RespondeDestino(p == Destino_ ? [](TModeloDestino&) { return false; }
                                                  : Pasta(Destino()));
        }
        if (p == Progresso) {
            Porta().CancelaProgressoNaConsulta(1);
        }
        EXPECT_FALSE(Restaura());
        EXPECT_TRUE(Do(TTipoPergunta::MensagemComTimeout).empty());
        EXPECT_EQ(Porta().JanelaProgresso(), nullptr);
        EXPECT_EQ(Porta().AberturasDeProgresso(), p == Progresso ? 1 : 0);
        EXPECT_FALSE(fs::exists(Restaurado("c.txt")));
        EXPECT_EQ(resumo.Desfecho(), TDesfecho::Cancelado);
    }
}

TEST_F(RestauradorZip, CancelarNaSobrescritaNaoApagaOArquivoQueExistia) {
    Grava();
    fs::create_directories(pasta / "rest/docs");
    GravaArquivoInteiro(Restaurado("docs/a.txt"), "meu");
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeSobrescrita(TRespostaSobrescrita::Cancelar);
    EXPECT_FALSE(Restaura());
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "meu");
    EXPECT_TRUE(Do(TTipoPergunta::MensagemComTimeout).empty());
}

// O arquivo que o usuário não quis sobrescrever fica como estava e é contado à
// parte na linha do desfecho no log.
TEST_F(RestauradorZip, NaoSobrescritoContadoNoLog) {
    fs::remove(pasta / "logs/KAPRestaura.log");
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    Grava();
    fs::create_directories(pasta / "rest/docs");
    GravaArquivoInteiro(Restaurado("docs/a.txt"), "meu");
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeSobrescrita(TRespostaSobrescrita::Nao);
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    EXPECT_TRUE(Restaura());
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "meu");
    EXPECT_EQ(resumo.naoSobrescritos, 1);
    EXPECT_TRUE(resumo.relato.Vazio());
    const std::string log = LeArquivoInteiro(pasta / "logs/KAPRestaura.log");
    EXPECT_NE(log.find(texto::ParaUtf8(W("Fim da restauração: 2 restaurado(s), 1 não "
                                         "sobrescrito(s), 0 falha(s), 0 sem parte dos dados."))),
              std::string::npos)
        << log;
}

TEST_F(RestauradorZip, ErroDeCrcPerguntaEOArquivoFica) {
    const auto mapa = Grava();
    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 2);  // docs\b.txt
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeContinuar(TRespostaContinuar::Nao);
    EXPECT_FALSE(Restaura());
    const auto q = Do(TTipoPergunta::Continuar);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].texto,
              W("Erro: problemas no CRC. O arquivo não foi restaurado corretamente. Continuar com "
                "a restauração?"));
    EXPECT_TRUE(fs::exists(Restaurado("docs/b.txt")));
    EXPECT_FALSE(fs::exists(Restaurado("c.txt")));  // parou antes
    EXPECT_TRUE(Do(TTipoPergunta::MensagemComTimeout).empty());
    EXPECT_EQ(Porta().JanelaProgresso(), nullptr);
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::ComFalhas);
}

TEST_F(RestauradorZip, SimParaTodosNaoPerguntaDeNovoEApagaOIncompleto) {
    const auto mapa = Grava();
    gera::AplicaDano(mapa, gera::Dano::TamanhoOriginalErrado, 1);  // docs\a.txt
    gera::AplicaDano(mapa, gera::Dano::TamanhoOriginalErrado, 4);  // c.txt
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeContinuar(TRespostaContinuar::SimParaTodos);
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    EXPECT_TRUE(Restaura());
    EXPECT_EQ(Do(TTipoPergunta::Continuar).size(), 1u);
    EXPECT_EQ(resumo.falhas, 2);
    EXPECT_FALSE(fs::exists(Restaurado("docs/a.txt")));
    EXPECT_FALSE(fs::exists(Restaurado("c.txt")));
    EXPECT_TRUE(fs::exists(Restaurado("docs/b.txt")));
}

// Cada arquivo que falhou fica no relato com o detalhe da pergunta de continuar
// (também os que o Sim para todos não perguntou): no aviso final, e no log com a
// linha do desfecho.
TEST_F(RestauradorZip, FalhasNoRelatoNoAvisoFinalENoLog) {
    fs::remove(pasta / "logs/KAPRestaura.log");
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    const auto mapa = Grava();
    gera::AplicaDano(mapa, gera::Dano::TamanhoOriginalErrado, 1);  // docs\a.txt
    gera::AplicaDano(mapa, gera::Dano::DadoAlterado, 2);           // docs\b.txt
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeContinuar(TRespostaContinuar::SimParaTodos);
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    EXPECT_TRUE(Restaura());
    const auto q = Do(TTipoPergunta::Continuar);
    ASSERT_EQ(q.size(), 1u);
    const auto& relato = resumo.relato.Entradas();
    ASSERT_EQ(relato.size(), 2u);
    EXPECT_NE(relato[0].entrada.find(u"a.txt"), WideString::npos);
    EXPECT_EQ(MensagemContinuar(relato[0].motivo), q[0].texto);
    EXPECT_NE(relato[1].entrada.find(u"b.txt"), WideString::npos);
    EXPECT_EQ(relato[1].motivo, W("problemas no CRC. O arquivo não foi restaurado corretamente."));
    const auto avisos = Porta().FalhasDosAvisosFinais();
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0], resumo.relato.Linhas());
    const std::string log = LeArquivoInteiro(pasta / "logs/KAPRestaura.log");
    EXPECT_NE(log.find(texto::ParaUtf8(LinhaDoDesfecho(resumo))), std::string::npos) << log;
    EXPECT_NE(log.find("2 falha(s)"), std::string::npos) << log;
    for (const WideString& linha : resumo.relato.Linhas()) {
        EXPECT_NE(log.find(texto::ParaUtf8(linha)), std::string::npos) << log;
    }
}

TEST_F(RestauradorZip, ArquivoDanificadoPerguntaComONomeDoArquivoZip) {
    gera::AplicaDano(Grava(), gera::Dano::AssinaturaLocal, 4);  // c.txt
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeContinuar(TRespostaContinuar::Sim);
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    EXPECT_TRUE(Restaura());
    const auto q = Do(TTipoPergunta::Continuar);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].texto, u"Erro: o arquivo " + Zip() +
                              W(" não foi gerado pelo K.A.P Backup ou está corrompido. Continuar "
                                "com a restauração?"));
}

TEST_F(RestauradorZip, DestinoNumaUnidadeQueNaoExiste) {
    Grava();
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(u"Q:\\rest\\"));
    Porta().RespondeMensagem(botao::kOK);
    EXPECT_FALSE(Restaura());
    const auto m = Do(TTipoPergunta::Mensagem);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].texto, W("A pasta \"Q:\\rest\" não existe e não pode ser criada") + kSemMapaQ);
    EXPECT_TRUE(Do(TTipoPergunta::MensagemComTimeout).empty());
}

// No local original cada arquivo volta ao caminho gravado, mas só numa unidade que
// leva ao disco (no POSIX, pelo mapa de [UNIDADES], Z: inclusive). Fora dela a
// restauração para com a mensagem que nomeia a pasta, e nada é gravado.
TEST_F(RestauradorZip, LocalOriginalSoNasUnidadesMapeadas) {
    // "Z:\tmp\...\orig\a.txt" gravado sem os dois-pontos da unidade.
    const WideString original = pasta.Programa() + u"\\orig";
    const WideString gravado = original.substr(0, 1) + original.substr(2) + u"\\a.txt";
#ifdef _WIN32
    const WideString semMapaZ;  // a unidade de verdade, com ou sem mapa
#else
    const WideString semMapaZ = W("A pasta \"") + original +
                                W("\" não existe e não pode ser criada (a unidade Z: não está "
                                  "mapeada em [UNIDADES] do KAP.ini).");
#endif
    struct Caso {
        WideString gravado;
        bool liberaZ;         // Z=/ no mapa
        WideString mensagem;  // vazia: restaurado
    };
    const Caso casos[] = {
        {gravado, false, semMapaZ},
        {gravado, true, WideString()},
        {u"Q\\dados\\a.txt", true,
         W("A pasta \"Q:\\dados\" não existe e não pode ser criada") + kSemMapaQ},
        // Sem unidade: a regra do ZIP põe os dois-pontos depois da primeira letra.
        {u"\\dados\\a.txt", true,
         W("A pasta \"\\:dados\" não existe e não pode ser criada (o caminho não começa com "
           "uma unidade nem com um compartilhamento).")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(texto::ParaUtf8(c.gravado) + (c.liberaZ ? " com Z=/" : ""));
        TearDown();
        SetUp();
        fs::remove_all(pasta / "orig");
        gera::OpcoesZip o;
        o.marcador.pathCompleto = true;
        gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(c.gravado, "no lugar")}, o);
        if (c.liberaZ) {
            plataforma::MapaDeUnidades::Global().DefineUnidade(u'Z', "/");
        }
        Porta().RespondeArvore(Todos());
        Porta().RespondeDestino(LocalOriginal());
        if (c.mensagem.empty()) {
            Porta().RespondeMensagemComTimeout(botao::kOK, false);
            EXPECT_TRUE(Restaura());
            EXPECT_EQ(LeArquivoInteiro(pasta / "orig" / "a.txt"), "no lugar");
            continue;
        }
        Porta().RespondeMensagem(botao::kOK);
        EXPECT_FALSE(Restaura());
        const auto m = Do(TTipoPergunta::Mensagem);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].texto, c.mensagem);
        EXPECT_TRUE(Do(TTipoPergunta::MensagemComTimeout).empty());
        EXPECT_FALSE(fs::exists(pasta / "orig"));
        EXPECT_EQ(resumo.falhas, 1);
    }
}

TEST_F(RestauradorZip, SenhaPedidaUmaVezERestaurada) {
    gera::OpcoesZip o;
    o.senha = u"segredo";
    Grava(o);
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeTexto(u"segredo");
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    EXPECT_TRUE(Restaura());
    EXPECT_EQ(Do(TTipoPergunta::Texto).size(), 1u);
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaaa");
}

TEST_F(RestauradorZip, SenhaCanceladaSegueComSenhaVaziaEFalhaCadaArquivo) {
    gera::OpcoesZip o;
    o.senha = u"segredo";
    Grava(o);
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeTexto(std::nullopt);
    Porta().RespondeContinuar(TRespostaContinuar::SimParaTodos);
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    EXPECT_TRUE(Restaura());
    const auto q = Do(TTipoPergunta::Continuar);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NE(q[0].texto.find(u"Senha incorreta."), WideString::npos);
    EXPECT_EQ(resumo.falhasDeSenha, 3);
    EXPECT_EQ(resumo.restaurados, 0);
    EXPECT_FALSE(fs::exists(Restaurado("c.txt")));
}

// Sem a marca do produto os nomes podem repetir: Não mostra a lista, Sim a árvore.
TEST_F(RestauradorZip, NomesRepetidosPerguntamSeJuntam) {
    gera::OpcoesZip o;
    o.marcador.presente = false;
    gera::GravaZip(pasta / "b.zip",
                   {gera::ArquivoZip(u"A\\x.txt", "1"), gera::ArquivoZip(u"a\\X.TXT", "2")}, o);
    for (const bool juntar : {false, true}) {
        SCOPED_TRACE(juntar);
        TearDown();
        SetUp();
        Porta().RespondeJuntarDuplicados(juntar);
        if (!juntar) {
            Porta().RespondeLista([](TModeloListaDeArquivos&) { return false; });
        } else {
            Porta().RespondeArvore(Cancela());
        }
        EXPECT_FALSE(Restaura());
        const auto m = Do(TTipoPergunta::JuntarDuplicados);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].texto, W("Existem arquivos duplicados neste backup. Sobrescrevê-los para "
                                "visualização?"));
        EXPECT_EQ(m[0].flags, estilo::kAvisoSimNao);
        EXPECT_TRUE(Do(TTipoPergunta::Mensagem).empty());
        EXPECT_EQ(Do(TTipoPergunta::Lista).size(), juntar ? 0u : 1u);
        EXPECT_EQ(Do(TTipoPergunta::Arvore).size(), juntar ? 1u : 0u);
    }
}

}  // namespace
