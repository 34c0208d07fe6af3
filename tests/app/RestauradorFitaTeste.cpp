// O coordenador de fita de ponta a ponta, sobre fitas do gerador numa unidade
// virtual e a porta roteirizada: volumes, destino, senha do volume, volumes de
// estado do sistema, vários volumes com um destino só e o aviso final.
#include <filesystem>

#include "RestauradorApoio.h"
#include "VolumesDeTeste.h"
#include "app/Restaurador.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "gera/VolumeFita.h"
#include "platform/Caminhos.h"
#include "platform/UnidadesDeFita.h"
#include "tape/format/KAPTapeReader.h"

namespace fs = std::filesystem;

namespace {

// Runs the tape coordinator against a generated tape image registered as a virtual unit, with
// every dialog answered by script. Each test loads the tape with Carrega, queues the answers,
// restores, and then checks files, questions asked and the summary. The tape must be registered
// before the restore or a direct reader opens the unit, and both sides must use the same unit
// number and block size.
constexpr uint32_t kUnidade = 7;
constexpr int32_t kBloco = 4096;

// Escolhe a linha do volume k (a partir de 0) com "restaurar todos".
std::function<bool(TModeloListaDeVolumes&)> VolumeTodos(size_t k) {
    // Rows are matched by their volume number instead of by position, because a row index need not
    // equal the volume index. If several rows carry the same number, the last one stays selected.
    return [k](TModeloListaDeVolumes& m) {
        for (size_t i = 0; i < m.Linhas().size(); ++i) {
            if (m.Linhas()[i].volume == k) {
                m.Seleciona(i);
            }
        }
        m.MarcaTodos();
        return true;
    };
}

class RestauradorFita : public CoordenadorTeste {
  protected:
    // Writes the volumes to an image in the test folder and registers it under kUnidade. An empty
    // list is valid and yields a tape with no volumes. Loading again replaces the same fita.tap
    // path.
    void Carrega(const std::vector<gera::VolumeGerado>& volumes) {
        gera::FitaSimples f;
        f.tamanhoBloco = kBloco;
        f.volumes = volumes;
        const fs::path imagem = pasta / "fita.tap";
        gera::GravaImagemSimh(gera::MontaFitaSimples(f), imagem);
        plataforma::ConfiguracaoFitaVirtual c;
        c.imagens = {imagem.string()};
        plataforma::UnidadesDeFita::Global().RegistraVirtual(kUnidade, c);
    }

    bool Restaura() {
        TRestaurador r(Porta());
        const bool ok = r.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(),
                                            0, kUnidade, kBloco, true, _UsarSlots, nullptr);
        // The summary is copied out because the coordinator is local and is gone once this method
        // returns.
        resumo = r.Resumo();
        return ok;
    }

    TResumoRestauracao resumo;
};

// Two files and two folders. Only files enter the restored count, so a full restore gives
// restaurados == 2, and docs\vazia has no file that would create it as a side effect.
const std::vector<gera::ItemDoVolume> kDocumentos = {
    ItemDeTeste(u"docs\\"), ItemDeTeste(u"docs\\a.txt", "aaa"), ItemDeTeste(u"docs\\vazia\\"),
    ItemDeTeste(u"b.txt", "bb")};

TEST_F(RestauradorFita, VolumeInteiroComPastasVaziasEAvisoFinal) {
    Carrega({VolumeDeTeste(u"Um", kDocumentos)});
    Porta().RespondeVolumes(VolumeTodos(0));
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    // The volume dialog comes back after a successful restore, so this second answer closes it and
    // lets the call return.
    Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });

    EXPECT_TRUE(Restaura());
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaa");
    EXPECT_EQ(LeArquivoInteiro(Restaurado("b.txt")), "bb");
    EXPECT_TRUE(fs::is_directory(Restaurado("docs/vazia")));
    const auto msgs = Porta().MensagensDeProgresso();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.front(), W("Posicionando a fita..."));
    EXPECT_EQ(msgs.back(), W("Criando pastas vazias..."));
    const auto aviso = Do(TTipoPergunta::MensagemComTimeout);
    ASSERT_EQ(aviso.size(), 1u);
    EXPECT_EQ(aviso[0].texto, W("Restauração realizada com êxito."));
    EXPECT_EQ(Do(TTipoPergunta::Volumes).size(), 2u);  // o diálogo volta
    EXPECT_EQ(resumo.restaurados, 2);
}

TEST_F(RestauradorFita, AvisoQueSeFechaSozinhoNaoMostraOsVolumesDeNovo) {
    Carrega({VolumeDeTeste(u"Um", kDocumentos)});
    Porta().RespondeVolumes(VolumeTodos(0));
    Porta().RespondeDestino(Pasta(Destino()));
    // The second argument marks the notice as closed by its own timer. No further volume answer is
    // queued, since the dialog must not return.
    Porta().RespondeMensagemComTimeout(botao::kCancelar, true);
    // SetUp pointed the configuration folder at logs, so the file has to be there before the
    // restore starts. Times are fractions of a day: 30 minutes become 30 / 1440, about 0.0208.
    GravaArquivoInteiro(pasta / "logs/KAP.ini",
                        "[TIMER_RESTAURACAO]\r\nLigado=1\r\nTempo_em_minutos=30\r\n");
    EXPECT_TRUE(Restaura());
    EXPECT_EQ(Do(TTipoPergunta::Volumes).size(), 1u);
    // Na fita o tempo vem do KAP.ini.
    const auto tempos = Porta().TemposDosAvisos();
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_TRUE(tempos[0].first);
    EXPECT_DOUBLE_EQ(tempos[0].second, 30.0 / 1440.0);
}

TEST_F(RestauradorFita, SenhaDoVolumeAntesDoProgressoECancelarVoltaAosVolumes) {
    auto protegido = VolumeDeTeste(u"Protegido", kDocumentos);
    protegido.cabecalho.temSenha = true;
    protegido.cabecalho.senha = u"Abc";
    Carrega({protegido});
    // Primeiro: senha errada e depois cancelar; o diálogo de volumes volta.
    Porta().RespondeVolumes(VolumeTodos(0));
    Porta().RespondeDestino(Pasta(Destino()));
    // Differs from the real password only in case, which shows that the comparison is case
    // sensitive. The empty optional that follows is a cancel.
    Porta().RespondeSenhaVolume(u"abc");
    Porta().RespondeSenhaVolume(std::nullopt);
    // Segundo: a senha certa.
    Porta().RespondeVolumes(VolumeTodos(0));
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeSenhaVolume(u"Abc");
    Porta().RespondeMensagemComTimeout(botao::kOK, false);
    Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });

    EXPECT_TRUE(Restaura());
    // Two attempts but one progress window: the cancelled one ended before progress was opened.
    EXPECT_EQ(Porta().AberturasDeProgresso(), 1);
    const auto m = Do(TTipoPergunta::Mensagem);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].texto, u"Senha incorreta.");
    EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaa");
    // Nothing left in the script proves that both rounds went through every step in the queued
    // order.
    EXPECT_EQ(Porta().RespostasNaoUsadas(), 0u);
}

// Um arquivo que não pode ser criado (uma pasta com o nome dele no destino): no
// volume comum, a pergunta de continuar; no de estado do sistema, nenhuma.
TEST_F(RestauradorFita, EstadoDoSistemaNaoPerguntaNasFalhas) {
    for (uint8_t tipo : {uint8_t{TIPO_GENERICO}, uint8_t{TIPO_ESTADO_DO_SISTEMA}}) {
        SCOPED_TRACE(static_cast<int>(tipo));
        TearDown();
        SetUp();
        auto v = VolumeDeTeste(u"Sistema", kDocumentos);
        v.tipoBackup = tipo;
        Carrega({v});
        // A folder already holding the name b.txt, with another folder inside, keeps the file from
        // being created in either case.
        fs::create_directories(Restaurado("b.txt/dentro"));
        Porta().RespondeVolumes(VolumeTodos(0));
        Porta().RespondeDestino(Pasta(Destino()));
        // A pasta de teste é a mesma nos dois casos: o que o primeiro restaurou existe.
        Porta().RespondeSobrescrita(TRespostaSobrescrita::SimParaTodos);
        if (tipo == TIPO_GENERICO) {
            Porta().RespondeContinuar(TRespostaContinuar::Sim);
        }
        Porta().RespondeMensagemComTimeout(botao::kOK, false);
        Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });
        EXPECT_TRUE(Restaura());
        // The question count depends on the backup type, but the failure below is counted once in
        // both, so silence does not hide it.
        EXPECT_EQ(Do(TTipoPergunta::Continuar).size(), tipo == TIPO_GENERICO ? 1u : 0u);
        EXPECT_EQ(resumo.falhas, 1);
        EXPECT_EQ(LeArquivoInteiro(Restaurado("docs/a.txt")), "aaa");
    }
}

// Vários volumes com "restaurar todos": o destino é pedido uma vez, sem aviso final.
TEST_F(RestauradorFita, VariosVolumesPedemODestinoUmaVez) {
    Carrega({VolumeDeTeste(u"Um", kDocumentos),
             VolumeDeTeste(u"Dois", {ItemDeTeste(u"c.txt", "ccc")})});
    TKAPTapeReader leitor(u"Fita virtual", 0, kUnidade, kBloco, Porta());
    ASSERT_EQ(leitor.BVHeaderCount(), 2u);
    Porta().RespondeDestino(Pasta(Destino()));
    TRestaurador r(Porta());
    WideString destinoComum;
    bool timeout = false, boot = false;
    for (size_t bv : {size_t{1}, size_t{2}}) {
        EXPECT_TRUE(r.RestoreBV(TIPO_GENERICO, timeout, false, WideString(), false, leitor, bv,
                                true, boot, destinoComum, nullptr, false, true));
    }
    EXPECT_EQ(destinoComum, Destino());
    EXPECT_EQ(Do(TTipoPergunta::Destino).size(), 1u);
    EXPECT_TRUE(Do(TTipoPergunta::MensagemComTimeout).empty());
    EXPECT_EQ(LeArquivoInteiro(Restaurado("b.txt")), "bb");
    EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), "ccc");
}

TEST_F(RestauradorFita, FitaSemVolumes) {
    Carrega({});
    Porta().RespondeMensagem(botao::kOK);
    EXPECT_FALSE(Restaura());
    const auto m = Do(TTipoPergunta::Mensagem);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].texto, W("Não há nenhum volume de backup na fita."));
    EXPECT_EQ(resumo.Desfecho(), TDesfecho::BackupInvalido);
}

// Three visits to the volume dialog: cancelling the file tree returns to it, cancelling the
// destination returns to it, and the third answer closes it. Nothing was restored, so the result
// is false and progress never opens.
TEST_F(RestauradorFita, EscolhaDeArquivosEDestinoCancelados) {
    Carrega({VolumeDeTeste(u"Um", kDocumentos)});
    auto selecionar = [](TModeloListaDeVolumes& m) {
        m.Seleciona(0);
        m.MarcaSelecionar();
        return true;
    };
    Porta().RespondeVolumes(selecionar);
    Porta().RespondeArvore(Cancela());
    Porta().RespondeVolumes(selecionar);
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino([](TModeloDestino&) { return false; });
    Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });
    EXPECT_FALSE(Restaura());
    EXPECT_EQ(Porta().AberturasDeProgresso(), 0);
    EXPECT_EQ(Do(TTipoPergunta::Volumes).size(), 3u);
    EXPECT_FALSE(fs::exists(Restaurado("b.txt")));
}

// Restaurando o volume inteiro, cancelar o destino encerra o volume: nem as pastas
// gravadas vão para os locais originais (o destino vazio).
TEST_F(RestauradorFita, VolumeInteiroComDestinoCanceladoNaoCriaPastas) {
    plataforma::MapaDeUnidades::Global().DefineUnidade(u'Z', "/");
    Carrega({VolumeDeTeste(u"Um", {ItemDeTeste(pasta.Programa() + u"\\orig\\"),
                                   ItemDeTeste(pasta.Programa() + u"\\orig\\vazia\\"),
                                   ItemDeTeste(pasta.Programa() + u"\\orig\\a.txt", "a")})});
    Porta().RespondeVolumes(VolumeTodos(0));
    Porta().RespondeDestino([](TModeloDestino&) { return false; });
    Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });
    EXPECT_FALSE(Restaura());
    EXPECT_EQ(Porta().AberturasDeProgresso(), 0);
    EXPECT_FALSE(fs::exists(pasta / "orig"));
    EXPECT_TRUE(resumo.Cancelado());
}

// No local original de uma fita, a mensagem de parada nomeia a pasta que não existe
// (uma unidade fora do mapa, ou um nome sem unidade), nunca uma pasta vazia; o que
// veio antes, numa unidade liberada, fica restaurado.
TEST_F(RestauradorFita, LocalOriginalForaDoMapaNomeiaAPasta) {
#ifdef _WIN32
    const WideString semMapaQ;
#else
    const WideString semMapaQ = W(" (a unidade Q: não está mapeada em [UNIDADES] do KAP.ini).");
#endif
    struct Caso {
        const char16_t* gravado;
        WideString mensagem;
    };
    const Caso casos[] = {
        {u"Q:\\dados\\a.txt",
         W("A pasta \"Q:\\dados\" não existe e não pode ser criada") + semMapaQ},
        // A fita tira a barra inicial do nome.
        {u"\\dados\\sub\\a.txt",
         W("A pasta \"dados\\sub\" não existe e não pode ser criada (o caminho não começa "
           "com uma unidade nem com um compartilhamento).")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(texto::ParaUtf8(c.gravado));
        TearDown();
        SetUp();
        fs::remove_all(pasta / "orig");
        plataforma::MapaDeUnidades::Global().DefineUnidade(u'Z', "/");
        Carrega({VolumeDeTeste(u"Um", {ItemDeTeste(pasta.Programa() + u"\\orig\\a.txt", "aqui"),
                                       ItemDeTeste(c.gravado, "q")})});
        Porta().RespondeVolumes(VolumeTodos(0));
        Porta().RespondeDestino(LocalOriginal());
        Porta().RespondeMensagem(botao::kOK);
        Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });
        EXPECT_FALSE(Restaura());
        const auto m = Do(TTipoPergunta::Mensagem);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].texto, c.mensagem);
        EXPECT_TRUE(Do(TTipoPergunta::MensagemComTimeout).empty());
        EXPECT_EQ(LeArquivoInteiro(pasta / "orig" / "a.txt"), "aqui");
        EXPECT_EQ(resumo.restaurados, 1);
    }
}

}  // namespace
