// Objeto de fita: criação com as decisões da validação, currentTape e
// TapeExists2, mídia trocada, ejeção e o pedido de outra fita pela porta.
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "DispositivoFalsoTeste.h"
#include "ImagemDeFita.h"
#include "foundation/Erros.h"
#include "tape/device/FitaKAP.h"

using namespace plataforma;

namespace {

// The drive used by default. Each test registers its own unit under this number, and one that
// registers nothing sees a missing drive.
constexpr int32_t kDrive = 3;

class ObjetoFita : public TesteDeDispositivo {
  protected:
    // Como o leitor da fita cria o objeto.
    std::unique_ptr<TKAPTape_KAP> Cria(uint32_t bloco = 16384, bool validate = true) {
        // The constructor takes validate by reference and may change it. Here it is a by-value
        // parameter, so the caller doesn't see the change. Tests that need to look at it build the
        // object directly.
        return std::make_unique<TKAPTape_KAP>(kDrive, false, validate, bloco, false, u"", false,
                                              false, "", false);
    }
    // Reads the whole image, so a test can compare it before and after or look at the recorded
    // bytes.
    std::string Bytes(const std::string& caminho) { return LeArquivoInteiro(caminho); }
};

// Uma decisão da validação: a fita montada, o que a unidade responde e o resultado.
struct CasoDeValidacao {
    const char* nome;
    // A function and not a ready path, because the image is built inside the loop, after Reinicia.
    std::function<std::string(ObjetoFita&, PastaDeTeste&)> fita;  // caminho da imagem
    // Codes that the fake unit gives to reads in place of its own result. Empty leaves the image
    // to decide.
    std::deque<uint32_t> respostasDeLeitura;
    uint32_t bloco;
    // Resultado: erro esperado (nenhum: aceita) e posição depois da criação.
    std::optional<uint32_t> erroEsperado;
    // Filled only where the block size error is expected. The others have nullptr, and the catch
    // for that error asserts against it before comparing.
    const char16_t* mensagemEsperada;
    // Checked only when the tape is accepted. The -1 of the failing cases is never compared.
    int64_t posicao;
    bool estrangeira;
};

std::string Estrangeira(PastaDeTeste& pasta) {
    const auto caminho = pasta / "estrangeira.tap";
    std::ofstream saida(caminho, std::ios::binary);
    // The record is readable and has the default block size, so the read succeeds and it is the
    // contents that mark the tape as foreign.
    gera::ImagemDeFita(saida).Registro(std::string(16384, 'x')).Filemark();
    return caminho.string();
}

std::string Vazia(PastaDeTeste& pasta) {
    const auto caminho = pasta / "virgem.tap";
    // A zero-byte image is a blank tape, which is different from an unreadable one: it has no
    // record at all.
    std::ofstream(caminho, std::ios::binary).close();
    return caminho.string();
}

std::string Ilegivel(PastaDeTeste& pasta) {
    const auto caminho = pasta / "ilegivel.tap";
    std::ofstream saida(caminho, std::ios::binary);
    // The record exists but is marked unreadable, so the read fails with a CRC error rather than
    // finding an empty tape.
    gera::ImagemDeFita(saida).RegistroIlegivel(std::vector<uint8_t>(16384, 1));
    return caminho.string();
}

TEST_F(ObjetoFita, DecisoesDaValidacao) {
    auto comVersao = [](uint16_t versao) {
        // The version is captured by value because the returned function runs later, in the loop.
        // It also goes into the file name, as in v5.tap.
        return [versao](ObjetoFita& t, PastaDeTeste&) {
            gera::ValidacaoGerada v;
            v.versao = versao;
            v.rotulo = "ROTULO01";
            return t.FitaComValidacao("v" + std::to_string(versao) + ".tap", v);
        };
    };
    // Kept in a variable that outlives the table, because the cases hold only the pointer from
    // c_str().
    const WideString tamanhoInvalido = u"Tamanho de bloco inválido.";
    // Accepted tapes differ in position: a valid one is left at 1, past its validation block,
    // while a foreign one and version 6 are left at 0. A block size other than the tape's is
    // refused both above and below it, 32768 and 8192 against 16384.
    const CasoDeValidacao casos[] = {
        {"fita válida", comVersao(5), {}, 16384, std::nullopt, nullptr, 1, false},
        {"fita de outro programa",
         [](ObjetoFita&, PastaDeTeste& p) { return Estrangeira(p); },
         {},
         16384,
         std::nullopt,
         nullptr,
         0,
         true},
        {"versão 6", comVersao(6), {}, 16384, std::nullopt, nullptr, 0, true},
        {"bloco maior que o da fita",
         comVersao(5),
         {},
         32768,
         0,
         tamanhoInvalido.c_str(),
         -1,
         false},
        {"bloco menor que o da fita",
         comVersao(5),
         {},
         8192,
         0,
         tamanhoInvalido.c_str(),
         -1,
         false},
        {"87 lido como 1106",
         comVersao(5),
         {erro::kParametroInvalido},
         16384,
         0,
         tamanhoInvalido.c_str(),
         -1,
         false},
        {"registro ilegível",
         [](ObjetoFita&, PastaDeTeste& p) { return Ilegivel(p); },
         {},
         16384,
         erro::kErroDeCRC,
         nullptr,
         -1,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Reinicia();
        auto falsa = RegistraFalsa(kDrive, Configuracao({c.fita(*this, pasta)}));
        // Set after registering and before Cria, since the first read already happens in the
        // constructor.
        falsa->respostasDeLeitura = c.respostasDeLeitura;
        if (!c.erroEsperado) {
            auto fita = Cria(c.bloco);
            EXPECT_EQ(fita->GetCurrentPos(), c.posicao);
            EXPECT_EQ(fita->FitaEstrangeira(), c.estrangeira);
            // The global reference must point to the object just built, and the failing cases
            // below check the opposite.
            EXPECT_EQ(currentTape.Le(), fita.get());
            continue;
        }
        try {
            Cria(c.bloco);
            ADD_FAILURE() << "sem erro";
        } catch (const EKAPInvalidTapeBlockSize& e) {
            ASSERT_NE(c.mensagemEsperada, nullptr);
            EXPECT_EQ(e.pMsg, c.mensagemEsperada);
        } catch (const EKAPInvalidTape& e) {
            EXPECT_EQ(e.pError, *c.erroEsperado);
        }
        // When a constructor throws, the object's own destructor doesn't run, so the constructor
        // itself has to leave currentTape empty.
        EXPECT_EQ(currentTape.Le(), nullptr);
        EXPECT_TRUE(TKAPTape_KAP::TapeExists2(kDrive));  // o objeto pela metade fechou o drive
    }
}

TEST_F(ObjetoFita, FitaValidaDaOsCamposDoBloco) {
    gera::ValidacaoGerada v;
    v.rotulo = "ROTULO01";
    // In version 5 the value written in the block is the one UseSM returns, unlike version 1 in
    // the next test.
    v.usaSetmarks = false;
    UnidadesDeFita::Global().RegistraVirtual(kDrive, Configuracao({FitaComValidacao("a.tap", v)}));
    auto fita = Cria();
    EXPECT_EQ(fita->TapeLabelLido(), "ROTULO01");
    EXPECT_EQ(fita->Version(), 5);
    EXPECT_FALSE(fita->UseSM());
    EXPECT_FALSE(fita->FitaEstrangeira());
}

TEST_F(ObjetoFita, VersoesAntigas) {
    struct Caso {
        uint16_t versao;
        // The value written to the setmarks byte of the image. Version 1 has false here and still
        // expects UseSM true, so the byte doesn't count for it. Versions 2 to 4 are expected to
        // follow the byte.
        bool byte15;
        bool useSM;
        const char* rotuloLido;
    };
    const Caso casos[] = {
        {1, false, true, ""},  // versão 1: setmarks reais, sem rótulo
        {2, false, false, ""},
        {3, true, true, ""},
        {4, false, false, "ABC"},  // versão 4: lê o rótulo, limpa o media manager
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.versao);
        Reinicia();
        gera::ValidacaoGerada v;
        v.versao = c.versao;
        v.usaSetmarks = c.byte15;
        // The same label is written for all four versions, but only version 4 is expected to give
        // it back.
        v.rotulo = "ABC";
        v.usaMediaManager = true;
        v.nomeMediaManager = "MM";
        v.nomeMediaPool = u"P";
        UnidadesDeFita::Global().RegistraVirtual(kDrive,
                                                 Configuracao({FitaComValidacao("v.tap", v)}));
        bool validate = true;
        // The media manager and a pool name are asked for here and are also present on the tape.
        // The old version must win over both, leaving the option off and the names empty.
        TKAPTape_KAP fita(kDrive, false, validate, 16384, true, u"Pool", false, false, "", false);
        EXPECT_EQ(fita.UseSM(), c.useSM);
        EXPECT_EQ(fita.TapeLabelLido(), c.rotuloLido);
        EXPECT_FALSE(fita.UsarMediaManager());
        EXPECT_TRUE(fita.NameMediaManager().empty());
        EXPECT_TRUE(fita.NameMediaPool().empty());
        EXPECT_EQ(fita.GetCurrentPos(), 1);
    }
}

TEST_F(ObjetoFita, FitaVirgemRecebeBlocoDeValidacao) {
    const std::string imagem = Vazia(pasta);
    UnidadesDeFita::Global().RegistraVirtual(kDrive, Configuracao({imagem}));
    {
        auto fita = Cria();
        EXPECT_EQ(fita->GetCurrentPos(), 1);
        // Going to the end of the recorded data doesn't move the position, so nothing was written
        // after the block at position 0.
        fita->FF();
        EXPECT_EQ(fita->GetCurrentPos(), 1);  // só o bloco de validação
    }
    // O bloco gravado é lido por outro objeto: versão 5, sem setmarks reais.
    auto outra = Cria();
    EXPECT_EQ(outra->Version(), 5);
    EXPECT_FALSE(outra->UseSM());
    EXPECT_FALSE(outra->FitaEstrangeira());
    const std::string bytes = Bytes(imagem);
    // In the image each record is preceded by a 4-byte length, so the block's data starts at
    // offset 4 and the 13 characters of the signature are read from there.
    ASSERT_GE(bytes.size(), 4u + 16384u);
    EXPECT_EQ(bytes.substr(4, 13), "K.A.P. Backup");
}

TEST_F(ObjetoFita, NaoParticionadaNaoMexeNaFita) {
    gera::ValidacaoGerada v;
    const std::string imagem = FitaComValidacao("a.tap", v);
    const std::string antes = Bytes(imagem);
    auto falsa = RegistraFalsa(kDrive, Configuracao({imagem}));
    // The error is forced by the fake, so the image is a perfectly valid tape. That makes any
    // write noticeable in the byte comparison at the end.
    falsa->respostasDeLeitura = {erro::kDispositivoNaoParticionado};
    try {
        Cria();
        FAIL() << "sem erro";
    } catch (const EKAPInvalidTape& e) {
        EXPECT_EQ(e.pError, erro::kDispositivoNaoParticionado);
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with the text. What follows it may vary, apart from the error number searched for below.
        EXPECT_EQ(
            e.pMsg.rfind(u"Esta fita não foi gerada pelo K.A.P Backup ou está corrompida.", 0), 0u);
        EXPECT_NE(e.pMsg.find(u"#1107"), WideString::npos);
    }
    EXPECT_EQ(Bytes(imagem), antes);  // nada regravado nem reparticionado
}

TEST_F(ObjetoFita, RotuloEPoolConferidos) {
    gera::ValidacaoGerada v;
    v.rotulo = "ROTULO01";
    v.usaMediaManager = true;
    v.nomeMediaManager = "MM";
    v.nomeMediaPool = u"P";
    UnidadesDeFita::Global().RegistraVirtual(kDrive, Configuracao({FitaComValidacao("a.tap", v)}));
    struct Caso {
        const char* rotulo;
        bool confereRotulo;
        const char16_t* pool;
        bool conferePool;
        int erro;  // 0 nenhum, 1 rótulo, 2 pool
    };
    // The comparison covers the length of the expected label: ROT matches the first three
    // characters of ROTULO01. An empty label isn't a wildcard while the check is on. In the last
    // case the label check is off, so Q against P is what fails.
    const Caso casos[] = {
        {"ROT", true, u"P", true, 0},  // prefixo do rótulo, pool igual
        {"ROTULO01", true, u"", false, 0},  {"XYZ", true, u"", false, 1},
        {"ROTULO012", true, u"", false, 1},  // a 9ª posição compara com NUL
        {"", true, u"", false, 1},           // rótulo esperado vazio, fita com rótulo
        {"", false, u"Q", true, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.rotulo);
        // Recreated for each case, because the constructor receives it by reference and could
        // change it for the next one.
        bool validate = true;
        try {
            TKAPTape_KAP fita(kDrive, false, validate, 16384, false, c.pool, c.conferePool,
                              c.confereRotulo, c.rotulo, false);
            // Reached only when the constructor accepted the tape, so a case that expected an
            // error fails here.
            EXPECT_EQ(c.erro, 0);
            EXPECT_EQ(fita.NameMediaManager(), "MM");
        } catch (const EKAPTapeLabel& e) {
            EXPECT_EQ(c.erro, 1);
            // The exception carries the label found on the tape, not the one that was asked for.
            EXPECT_EQ(e.pMsg, u"ROTULO01");
        } catch (const EKAPInvalidMediaPool&) {
            EXPECT_EQ(c.erro, 2);
        }
    }
}

TEST_F(ObjetoFita, DriveInexistente) {
    try {
        // No unit was registered under this number, so the opening itself fails, before any
        // validation.
        Cria();
        FAIL();
    } catch (const EKAPTape& e) {
        EXPECT_EQ(e.pMsg, u"Não foi possível acessar a fita.");
        // The error code is zero and the message has no system error number to show.
        EXPECT_EQ(e.pError, 0u);
    }
    EXPECT_EQ(currentTape.Le(), nullptr);
}

TEST_F(ObjetoFita, TapeExists2ComDriveSeguro) {
    gera::ValidacaoGerada v;
    UnidadesDeFita::Global().RegistraVirtual(kDrive, Configuracao({FitaComValidacao("a.tap", v)}));
    UnidadesDeFita::Global().RegistraVirtual(4, Configuracao({FitaComValidacao("b.tap", v)}));
    auto fita = Cria();
    EXPECT_EQ(currentTape.Le(), fita.get());
    // The live object holds the drive, so a direct opening fails. TapeExists2 answers true all the
    // same, which shows that it doesn't depend on opening a drive already in use.
    EXPECT_EQ(OpenTapeDevice(kDrive), nullptr);      // exclusivo
    EXPECT_TRUE(TKAPTape_KAP::TapeExists2(kDrive));  // responde sem abrir
    EXPECT_TRUE(TKAPTape_KAP::TapeExists2(4));       // abre e fecha
    EXPECT_NE(OpenTapeDevice(4), nullptr);           // e fechou mesmo
    // A negative number and one with no registered unit both give a plain false.
    EXPECT_FALSE(TKAPTape_KAP::TapeExists2(-1));
    EXPECT_FALSE(TKAPTape_KAP::TapeExists2(7));
    // Outro objeto em outro drive passa a ser o currentTape; destruir o primeiro
    // não apaga a referência ao segundo, que continua segurando o seu drive.
    bool validate = false;
    auto segundo = std::make_unique<TKAPTape_KAP>(4, false, validate, 16384, false, u"", false,
                                                  false, "", false);
    EXPECT_EQ(currentTape.Le(), segundo.get());
    fita.reset();
    EXPECT_EQ(currentTape.Le(), segundo.get());
    // The first object is gone and currentTape refers to drive 4, so the answer for this drive no
    // longer comes from an object that holds it.
    EXPECT_TRUE(TKAPTape_KAP::TapeExists2(kDrive));
    segundo.reset();
    EXPECT_EQ(currentTape.Le(), nullptr);
}

TEST_F(ObjetoFita, MidiaTrocadaNaPrimeiraConsulta) {
    // Both images carry the same label, so the empty label of the first object shows that its tape
    // wasn't read, not that it had none.
    gera::ValidacaoGerada v;
    v.rotulo = "SEGUNDA";
    const std::string primeira = FitaComValidacao("1.tap", v);
    const std::string segunda = FitaComValidacao("2.tap", v);
    UnidadesDeFita::Global().RegistraVirtual(kDrive, Configuracao({primeira, segunda}));
    {
        // The scope ends the first object before the second is built on the same drive, which
        // can't be opened twice.
        bool validate = false;
        TKAPTape_KAP fita(kDrive, false, validate, 16384, false, u"", false, false, "", false);
        EXPECT_FALSE(fita.MediaChanged());
        EXPECT_FALSE(validate);
        EXPECT_TRUE(fita.TapeLabelLido().empty());  // a fita não foi lida
        fita.Eject();                               // o magazine carrega a segunda
    }
    bool validate = false;
    TKAPTape_KAP fita(kDrive, false, validate, 16384, false, u"", false, false, "", false);
    // The second object was also built without asking for validation. The change of tape made by
    // the eject is noticed in its constructor, which reads the block and reports this through
    // validate.
    EXPECT_TRUE(fita.MediaChanged());
    EXPECT_TRUE(validate);  // validou mesmo sem ter pedido
    EXPECT_EQ(fita.TapeLabelLido(), "SEGUNDA");
    EXPECT_EQ(fita.GetCurrentPos(), 1);
}

TEST_F(ObjetoFita, EjecaoPelaCaracteristicaOuPelaConfiguracao) {
    struct Caso {
        bool ejeta;
        bool configuracao;
        bool podeEjetar;
    };
    // Either condition is enough: the drive's own feature, or the configuration when the feature
    // is missing. The only case that installs the configuration callback is the last, so no other
    // case runs after it.
    const Caso casos[] = {{true, false, true}, {false, false, false}, {false, true, true}};
    for (const auto& c : casos) {
        Reinicia();
        auto cfg = Configuracao({FitaComValidacao("a.tap", {})});
        cfg.ejeta = c.ejeta;
        auto falsa = RegistraFalsa(kDrive, cfg);
        if (c.configuracao) {
            DefineLeituraDrivePodeEjetar([] { return true; });
        }
        auto fita = Cria();
        EXPECT_EQ(fita->DriveCanEject(), c.podeEjetar);
        EXPECT_NO_THROW(fita->Eject());
        // When ejecting isn't possible, Eject neither throws nor sends the unload command to the
        // unit.
        EXPECT_EQ(falsa->descargas, c.podeEjetar ? 1 : 0);
    }
}

// Thread de trabalho de mentira: registra as janelas que pede.
class ThreadGravada : public TThreadSincronizada {
  public:
    explicit ThreadGravada(TInteracao& porta) : TThreadSincronizada(porta) {}
    // Kept in call order, because the test compares the whole sequence and not just the presence
    // of each call.
    std::vector<std::string> chamadas;
    void SynchronizedCriaWaitForm(const WideString& m) override {
        chamadas.push_back("cria:" + texto::ParaUtf8(m));
    }
    void SynchronizedFechaWaitForm() override { chamadas.push_back("fecha"); }
    void SynchronizedApplicationBringToFront() override { chamadas.push_back("frente"); }
};

TEST_F(ObjetoFita, UsuarioTrocouFita) {
    struct Caso {
        int botao;
        bool comThread;
        bool caixaComTempo;
        bool esperado;
    };
    const Caso casos[] = {
        {botao::kOK, false, false, true},
        {botao::kCancelar, false, false, false},
        {botao::kOK, true, false, true},
        {botao::kCancelar, false, true, false},
    };
    for (const auto& c : casos) {
        Reinicia();
        auto falsa = RegistraFalsa(kDrive, Configuracao({FitaComValidacao("a.tap", {})}));
        TInteracaoRoteirizada porta;
        // The answer is queued before the question is asked, and the button is reduced to true for
        // OK and false for Cancel.
        porta.RespondeTrocaDeFita(c.botao == botao::kOK);
        ThreadGravada thread(porta);
        auto fita = Cria();
        TPedidoDeFita pedido;
        pedido.fita = 2;
        pedido.titulo = u"Volume 1";
        pedido.texto = u"Insira a fita 2.";
        pedido.comTempo = c.caixaComTempo;
        // Starts as true so that the check below proves the method clears it, including the timed
        // question that ends in Cancel and not by timeout.
        bool ocorreuTimeout = true;
        const bool ok = fita->UsuarioTrocouFita(pedido, ocorreuTimeout, false, porta,
                                                c.comThread ? &thread : nullptr);
        EXPECT_EQ(ok, c.esperado);
        EXPECT_FALSE(ocorreuTimeout);
        EXPECT_EQ(falsa->descargas, 1);  // ejetou antes de perguntar
        const auto perguntas = porta.Perguntas();
        ASSERT_EQ(perguntas.size(), 1u);
        EXPECT_EQ(perguntas[0].tipo, TTipoPergunta::TrocaDeFita);
        EXPECT_EQ(perguntas[0].texto, u"Insira a fita 2.");
        EXPECT_EQ(perguntas[0].caption, u"Volume 1");
        // 0x40031 combines topmost (0x40000), the warning icon (0x30) and the OK and Cancel
        // buttons (0x1).
        EXPECT_EQ(perguntas[0].flags, 0x40031u);
        EXPECT_TRUE(porta.Inesperadas().empty());
        if (c.comThread) {
            // With a worker thread, the windows go through it in this order: the application comes
            // to the front, the wait window surrounds the eject, and the application comes to the
            // front again.
            const std::vector<std::string> esperadas = {"frente", "cria:Ejetando a fita...",
                                                        "fecha", "frente"};
            EXPECT_EQ(thread.chamadas, esperadas);
        }
    }
}

}  // namespace
