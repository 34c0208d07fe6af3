// Cada diálogo pela porta Qt: controles, textos e a resposta que volta a quem
// perguntou. Um temporizador responde às janelas modais como o usuário faria.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ApoioTesteQt.h"
#include "base/EstadoGlobal.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloDestino.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "interacao/Perguntas.h"
#include "qt/CaixaDeMensagem.h"
#include "qt/InteracaoQt.h"
#include "qt/ListasQt.h"
#include "qt/MessageComTimeoutForm.h"
#include "qt/RestaurarItemForm.h"
#include "qt/SelecionaArquivosArvoreForm.h"
#include "qt/TextoQt.h"
#include "qt/recursos/Icones.h"

namespace {

// The tests share one pattern: an answer is queued with QuandoAparecer, then a call on porta opens
// a modal window and blocks. The answer runs inside that call, checks and operates the controls
// and closes the window, after which the test checks the returned value. Since the test's frame
// stays alive meanwhile, answers can capture its locals by reference.
class Dialogos : public ::testing::Test {
  protected:
    void TearDown() override {
        // A count above zero means an expected window never opened, so the checks inside its
        // answer did not run. It has to be read before DescartaRespostas empties the queue.
        EXPECT_EQ(RespostasPendentes(), 0) << "janela esperada não apareceu";
        DescartaRespostas();
        estado::ReiniciaTudo();
    }
    TInteracaoQt porta;
};

// A janela tem o nome de objeto esperado; devolve o filho pelo nome.
template <class T>
T* Filho(QWidget* janela, const char* nome) {
    // findChild searches the whole tree below the window, not just its direct children. A missing
    // control is reported by name, but the null pointer is still returned, so callers that
    // dereference it at once depend on the name being right.
    T* w = janela->findChild<T*>(nome);
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// Each row gives the style, the buttons expected, the button to click and the code the port must
// return. kAvisoSimNao appears twice so that both of its answers are tried.
TEST_F(Dialogos, CaixaDeMensagemBotoesERespostas) {
    struct Caso {
        uint32_t flags;
        QStringList botoes;
        QString clica;
        int resposta;
    };
    const Caso casos[] = {
        {estilo::kErro, {"OK"}, "OK", botao::kOK},
        {estilo::kAviso, {"OK"}, "OK", botao::kOK},
        {estilo::kAvisoSimNao,
         {"Sim", QString::fromUtf8("Não")},
         QString::fromUtf8("Não"),
         botao::kNao},
        {estilo::kAvisoSimNao, {"Sim", QString::fromUtf8("Não")}, "Sim", botao::kSim},
        {estilo::kAvisoOKCancelar, {"OK", "Cancelar"}, "Cancelar", botao::kCancelar},
    };
    for (const auto& c : casos) {
        QuandoAparecer([&](QWidget* caixa) {
            EXPECT_EQ(caixa->objectName(), kNomeCaixaDeMensagem);
            EXPECT_EQ(caixa->windowTitle(), "K.A.P Restaura");
            EXPECT_TRUE(caixa->windowFlags() & Qt::WindowStaysOnTopHint);
            for (const QString& b : c.botoes) {
                // BotaoComTexto compares without the "&", so "Sim" also finds a button written
                // "&Sim".
                EXPECT_NE(BotaoComTexto(caixa, b), nullptr) << b.toStdString();
            }
            ClicaBotao(caixa, c.clica);
        });
        EXPECT_EQ(porta.ExibeMensagem(u"texto", kTituloAplicacao, c.flags), c.resposta);
    }
}

// A text of 2000 characters reaches the box with its first 1023.
TEST_F(Dialogos, TextoLongoCortadoEm1023) {
    QString visto;
    QuandoAparecer([&](QWidget* caixa) {
        // The text is copied while the box exists; after ExibeErro returns there is no window left
        // to ask.
        visto = TextoDaCaixa(caixa);
        ClicaBotao(caixa, "OK");
    });
    porta.ExibeErro(WideString(2000, u'x'));
    EXPECT_EQ(visto.size(), 1023);
}

// Relógio falso: o teste o adianta.
struct RelogioFalso {
    // Time in days: 46000.5 is noon and one minute is 1/1440. The function from Relogio holds its
    // own copy of the shared pointer, so when the test advances *agora the window sees the new
    // time at its next tick.
    std::shared_ptr<TDateTime> agora = std::make_shared<TDateTime>(46000.5);
    TRelogio Relogio() const {
        auto a = agora;
        return [a] { return *a; };
    }
};

// The limit is 10 minutes of the false clock, looked at every 5 ms of real time. After 9 minutes
// the window must still be open; another 1.01 make 10.01, past the limit, and it closes itself.
TEST_F(Dialogos, AvisoComTempoFechaSozinho) {
    RelogioFalso relogio;
    TMessageComTimeoutForm janela(nullptr, u"fim", u"K.A.P Restaura", estilo::kAviso, 10.0 / 1440,
                                  false, relogio.Relogio(), 5);
    // Sem Cancelar, mais estreita que a com os dois botões (ao menos 276 x 91).
    EXPECT_GE(janela.width(), 276);
    EXPECT_GE(janela.height(), 91);
    EXPECT_FALSE(janela.btnCancel->isVisible());
    // QIcon has no equality operator, so the icons are compared by name.
    EXPECT_EQ(janela.imgFlag->Icone().name(), icones::Exclamacao().name());
    // The timers are started here but fire inside exec, which runs the event loop. The 50 ms
    // between them leave several ticks in which the window could wrongly close.
    QTimer::singleShot(50, [&] { *relogio.agora += 9.0 / 1440; });  // ainda não
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(janela.isVisible());
        *relogio.agora += 1.01 / 1440;  // passou dos 10 minutos
    });
    // The code 2 marks a close by time, against 1 for the OK button.
    EXPECT_EQ(janela.exec(), 2);
    EXPECT_TRUE(janela.ocorreuTimeout());
}

// The limit is a whole day and the false clock stands still, so the window can be closed by the
// click but not by time.
TEST_F(Dialogos, AvisoComTempoRespondidoComOK) {
    RelogioFalso relogio;
    TMessageComTimeoutForm janela(nullptr, u"fim", u"K.A.P Restaura", estilo::kErro, 1.0, true,
                                  relogio.Relogio(), 5);
    EXPECT_GE(janela.width(), 351);
    EXPECT_GE(janela.height(), 91);
    // With the Cancelar button the icon is the question mark, even though the style passed is
    // kErro.
    EXPECT_EQ(janela.imgFlag->Icone().name(), icones::Pergunta().name());
    QTimer::singleShot(30, [&] { janela.btnOK->click(); });
    EXPECT_EQ(janela.exec(), 1);
    EXPECT_FALSE(janela.ocorreuTimeout());
}

// O aviso final com falhas: a lista numa caixa só de leitura, de onde se copia, e
// sem o timer (com tempo zero, sem a lista, fecharia no primeiro tique).
TEST_F(Dialogos, AvisoFinalComFalhasMostraAListaENaoFechaSozinho) {
    // Shortens the real interval between ticks so the test need not wait for the normal one.
    porta.intervaloDoAvisoMs = 5;
    const std::vector<WideString> falhas = {W("Z:\\rest\\a.txt: unidade de destino cheia."),
                                            W("… e mais 2.")};
    QuandoAparecer([](QWidget* janela) {
        auto* aviso = qobject_cast<TMessageComTimeoutForm*>(janela);
        ASSERT_NE(aviso, nullptr);
        // With a list of failures the timer is not even started, which is what keeps the zero
        // limit passed below from closing the window.
        EXPECT_FALSE(aviso->Timer1->isActive());
        ASSERT_NE(aviso->memLista, nullptr);
        EXPECT_TRUE(aviso->memLista->isReadOnly());
        // Each failure takes one line, in the order given, with no line break after the last.
        EXPECT_EQ(aviso->memLista->toPlainText(),
                  QString::fromUtf8("Z:\\rest\\a.txt: unidade de destino cheia.\n… e mais 2."));
        EXPECT_EQ(aviso->lblLista->text(), QS(TModeloAvisoComTempo::CaptionLista()));
        // The buddy link makes the label's shortcut move the focus to the list.
        EXPECT_EQ(aviso->lblLista->buddy(), aviso->memLista);
        // A read-only box must still allow selecting and copying, so the text is taken through the
        // clipboard.
        aviso->memLista->selectAll();
        aviso->memLista->copy();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), aviso->memLista->toPlainText());
        // 100 ms are some twenty ticks of the shortened interval. A window still visible after
        // them is not closing by itself, and OK then ends the test.
        QTimer::singleShot(100, aviso, [aviso] {
            EXPECT_TRUE(aviso->isVisible());
            aviso->btnOK->click();
        });
    });
    // Starts with the opposite of the expected value, so the false checked later has to be written
    // by the call.
    bool timeout = true;
    EXPECT_EQ(porta.ExibeAvisoFinal(u"fim", falhas, true, 0, timeout), 1);
    EXPECT_FALSE(timeout);
}

// Sem falhas, o aviso de sempre: fecha-se sozinho.
TEST_F(Dialogos, AvisoFinalSemFalhasFechaSozinho) {
    porta.intervaloDoAvisoMs = 5;
    bool timeout = false;
    // The same zero limit as in the test above, but without failures: the first tick closes the
    // window, no answer is queued, and the result is 2 with timeout set to true.
    EXPECT_EQ(porta.ExibeAvisoFinal(u"fim", {}, true, 0, timeout), 2);
    EXPECT_TRUE(timeout);
}

// Without the time limit the message waits for the click on OK. It returns 1, the same code as OK
// in the timed window, and writes false over the true that timeout starts with.
TEST_F(Dialogos, AvisoSemTempoEhACaixaDoSistema) {
    QuandoAparecer([](QWidget* caixa) { ClicaBotao(caixa, "OK"); });
    bool timeout = true;
    EXPECT_EQ(porta.ExibeMensagemComTimeout(u"fim", kTituloAplicacao, estilo::kAviso, false, 1,
                                            timeout, false),
              1);
    EXPECT_FALSE(timeout);
}

// The same question is asked once for each button, and every round checks the fixed texts again.
// The last part shows that Esc counts as Cancelar.
TEST_F(Dialogos, Sobrescrita) {
    TPerguntaSobrescrita p{u"Z:\\dados\\a.txt", u"01/02/2024 10:00 - 1,00 KB", u"dados\\a.txt",
                           W("<data inválida> - 2,00 KB")};
    const std::pair<QString, TRespostaSobrescrita> casos[] = {
        {"Sim", TRespostaSobrescrita::Sim},
        {"Sim para todos", TRespostaSobrescrita::SimParaTodos},
        {QString::fromUtf8("Não"), TRespostaSobrescrita::Nao},
        {"Cancelar", TRespostaSobrescrita::Cancelar},
    };
    for (const auto& caso : casos) {
        // Variáveis comuns: o clang 14 não deixa a lambda capturar uma ligação estruturada.
        const QString& clica = caso.first;
        const TRespostaSobrescrita resposta = caso.second;
        QuandoAparecer([&](QWidget* j) {
            EXPECT_EQ(j->objectName(), "TConfirmFileOverwriteForm");
            EXPECT_EQ(j->windowTitle(), QString::fromUtf8("Confirmar Sobrescrição de Arquivo"));
            EXPECT_EQ(Filho<QLabel>(j, "lblLabelArquivoOriginal")->text(), "Trocar arquivo:");
            EXPECT_EQ(Filho<QLabel>(j, "lblLabelArquivoNovo")->text(), "Pelo arquivo:");
            EXPECT_EQ(Filho<QLabel>(j, "lblArquivoOriginal")->text(), "Z:\\dados\\a.txt");
            EXPECT_EQ(Filho<QLabel>(j, "lblDataArquivoNovo")->text(),
                      QString::fromUtf8("<data inválida> - 2,00 KB"));
            // Sim is the default button, the one Enter activates when no other button has the
            // focus.
            EXPECT_TRUE(Filho<QPushButton>(j, "btnSim")->isDefault());
            ClicaBotao(j, clica);
        });
        EXPECT_EQ(porta.PerguntaSobrescrita(p), resposta);
    }
    QuandoAparecer([](QWidget* j) { QTest::keyClick(j, Qt::Key_Escape); });
    EXPECT_EQ(porta.PerguntaSobrescrita(p), TRespostaSobrescrita::Cancelar);
}

// The last field of the question switches the label between "Pasta:" and "Arquivo: ", the latter
// with a blank at the end. Each round also clicks a different button, so two answers are covered.
TEST_F(Dialogos, ContinuarComPastaOuArquivo) {
    for (bool pasta : {true, false}) {
        TPerguntaContinuar p{u"K.A.P Restaura", u"Z:\\dados\\sub",
                             W("Erro: x Continuar com a restauração?"), pasta};
        QuandoAparecer([&](QWidget* j) {
            EXPECT_EQ(Filho<QLabel>(j, "lblArquivoPasta")->text(), pasta ? "Pasta:" : "Arquivo: ");
            EXPECT_EQ(Filho<QLabel>(j, "lblMsg")->text(),
                      QString::fromUtf8("Erro: x Continuar com a restauração?"));
            EXPECT_EQ(j->windowTitle(), "K.A.P Restaura");
            ClicaBotao(j, pasta ? QString::fromUtf8("Não") : "Sim para todos");
        });
        EXPECT_EQ(porta.PerguntaContinuar(p),
                  pasta ? TRespostaContinuar::Nao : TRespostaContinuar::SimParaTodos);
    }
}

// Covers one round of refusal and correction: "segredo" differs from "Segredo" in a single capital
// and is refused, an error box comes up, and the same password window then accepts the right text.
// PedeSenhaVolume returns once, after all of this.
TEST_F(Dialogos, SenhaDoVolumeInsisteAteAcertar) {
    TModeloSenha modelo(u"Segredo");
    int incorretas = 0;
    // Fills the password field in both rounds and checks each time that it is masked. An ASSERT
    // failing here leaves the lambda, not the test.
    auto digita = [](QWidget* j, const char* senha) {
        auto* ed = j->findChild<QLineEdit*>("edSenha");
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->echoMode(), QLineEdit::Password);
        ed->setText(senha);
    };
    QuandoAparecer([&](QWidget* j) {
        EXPECT_EQ(j->windowTitle(), "Senha");
        EXPECT_EQ(Filho<QLabel>(j, "lbSenhaAcesso")->text(), "Informe a &senha de acesso:");
        digita(j, "segredo");  // só a caixa difere
        // The answer to the error box is queued before OK is clicked, because that click opens the
        // box and does not return until it is closed.
        QuandoAparecer([&, j](QWidget* caixa) {
            EXPECT_EQ(TextoDaCaixa(caixa), "Senha incorreta.");
            ++incorretas;
            ClicaBotao(caixa, "OK");
            // Waits until the error box has closed and control is back in the password window. A
            // click made at once would come while the box's own loop is still ending.
            QTimer::singleShot(20, [&, j] {
                EXPECT_TRUE(j->isVisible());
                // The refused password stays in the field, fully selected, so that typing replaces
                // it.
                EXPECT_EQ(j->findChild<QLineEdit*>("edSenha")->selectedText(), "segredo");
                digita(j, "Segredo");
                ClicaBotao(j, "OK");
            });
        });
        ClicaBotao(j, "OK");
    });
    EXPECT_TRUE(porta.PedeSenhaVolume(modelo));
    // Exactly one error box: the wrong password is reported once and the right one not at all.
    EXPECT_EQ(incorretas, 1);

    // The same model is used again, and cancelling gives false although the correct password was
    // entered before.
    QuandoAparecer([](QWidget* j) { ClicaBotao(j, "Cancelar"); });
    EXPECT_FALSE(porta.PedeSenhaVolume(modelo));
}

TEST_F(Dialogos, TextoDigitadoMascarado) {
    // The title is given as "Se&nha" and appears as "Senha": the shortcut mark does not belong in
    // a window title.
    TPedidoDeTexto pedido{u"Se&nha", u"Informe a senha:", u"", true, true};
    QuandoAparecer([](QWidget* j) {
        EXPECT_EQ(j->windowTitle(), "Senha");
        EXPECT_EQ(Filho<QLabel>(j, "lblPrompt")->text(), "Informe a senha:");
        auto* ed = j->findChild<QLineEdit*>("edStr");
        EXPECT_EQ(ed->echoMode(), QLineEdit::Password);
        // The accented letter checks the conversion both ways: UTF-8 into the field, then out of
        // it to a WideString.
        ed->setText(QString::fromUtf8("pão"));
        ClicaBotao(j, "OK");
    });
    WideString texto;
    ASSERT_TRUE(porta.PedeTexto(pedido, texto));
    EXPECT_EQ(texto, W("pão"));
    QuandoAparecer([](QWidget* j) { ClicaBotao(j, "Cancelar"); });
    // Holds a value beforehand to show that cancelling leaves the caller's text untouched.
    WideString outro = u"antes";
    EXPECT_FALSE(porta.PedeTexto(pedido, outro));
    EXPECT_EQ(outro, u"antes");
}

// A name without drive is refused with a message, the window stays open, and a full path is then
// accepted. The answers are nested in that order: destination window, error box, and a timer for
// the correction.
TEST_F(Dialogos, DestinoInvalidoFicaAbertoDepoisAceita) {
    TPedidoDestino pedido;
    TModeloDestino modelo(pedido);
    QuandoAparecer([&](QWidget* j) {
        EXPECT_EQ(j->windowTitle(), "Restaurar backup");
        EXPECT_EQ(Filho<QLabel>(j, "lblDestino")->text(), "&Destino:");
        // With a default request the history box is hidden and the folders box is checked.
        EXPECT_FALSE(Filho<QCheckBox>(j, "cbRegistrarArquivosHistorico")->isVisible());
        EXPECT_TRUE(Filho<QCheckBox>(j, "cbRestaurarPastas")->isChecked());
        auto* ed = j->findChild<QLineEdit*>("edDestino");
        QTest::keyClicks(ed, "restaurado");
        // Queued before the click on OK further down, which opens this box and blocks until it is
        // closed.
        QuandoAparecer([&, j, ed](QWidget* caixa) {
            EXPECT_TRUE(TextoDaCaixa(caixa).startsWith(
                QString::fromUtf8("Destino inválido. O destino deve:")));
            ClicaBotao(caixa, "OK");
            // Runs when the error box is gone. The window must still be open with the focus back
            // on the destination field, ready for correction.
            QTimer::singleShot(20, [j, ed] {
                EXPECT_TRUE(j->isVisible());
                EXPECT_EQ(j->focusWidget(), ed);
                // Without this the new path would be typed after the text already there.
                ed->clear();
                QTest::keyClicks(ed, "Z:\\tmp\\restaurado");
                ClicaBotao(j, "OK");
            });
        });
        ClicaBotao(j, "OK");
    });
    ASSERT_TRUE(porta.EscolheDestino(modelo));
    // The path was typed without a final backslash; the model adds it.
    EXPECT_EQ(modelo.Resultado().destino, u"Z:\\tmp\\restaurado\\");
    EXPECT_TRUE(modelo.Resultado().restaurarPastas);
}

// pathCompleto selects the form with two choices, a folder or the original location. Choosing the
// original location disables the controls that belong to the folder.
TEST_F(Dialogos, DestinoLocalOriginal) {
    TPedidoDestino pedido;
    pedido.pathCompleto = true;
    pedido.destino = u"Z:\\tmp\\";
    TModeloDestino modelo(pedido);
    QuandoAparecer([&](QWidget* j) {
        EXPECT_EQ(j->objectName(), "TRestaurarItemComPathCompletoForm");
        EXPECT_EQ(Filho<QLabel>(j, "lblDestino")->text(), "Destino:");
        auto* rbPasta = Filho<QRadioButton>(j, "rbPasta");
        auto* rbLocal = Filho<QRadioButton>(j, "rbLocalOriginal");
        EXPECT_TRUE(rbPasta->isChecked());
        EXPECT_EQ(rbLocal->text(), "&Local original");
        EXPECT_TRUE(Filho<QCheckBox>(j, "cbRestaurarACL")->isChecked());
        // Unchecked before the original location is chosen, so the result can show that the box no
        // longer counts: restaurarPastas comes back true all the same.
        Filho<QCheckBox>(j, "cbRestaurarPastas")->setChecked(false);
        rbLocal->click();
        EXPECT_FALSE(j->findChild<QLineEdit*>("edDestino")->isEnabled());
        EXPECT_FALSE(Filho<QPushButton>(j, "btnSelecionarPasta")->isEnabled());
        EXPECT_FALSE(Filho<QCheckBox>(j, "cbRestaurarPastas")->isEnabled());
        ClicaBotao(j, "OK");
    });
    ASSERT_TRUE(porta.EscolheDestino(modelo));
    // An empty destination is how the model reports the original location; the "Z:\tmp\" given in
    // the request is dropped.
    EXPECT_EQ(modelo.Resultado().destino, u"");
    EXPECT_TRUE(modelo.Resultado().restaurarPastas);  // o local original leva as pastas
}

TEST_F(Dialogos, DestinoSemSegurancaEsconde) {
    TPedidoDestino pedido;
    pedido.esconderRestaurarACL = true;
    TModeloDestino modelo(pedido);
    QuandoAparecer([](QWidget* j) {
        // Asked while the window is on screen, so false means the box itself is hidden and not
        // merely that its window is not shown yet.
        EXPECT_FALSE(Filho<QCheckBox>(j, "cbRestaurarACL")->isVisible());
        ClicaBotao(j, "Cancelar");
    });
    EXPECT_FALSE(porta.EscolheDestino(modelo));
    // Sem a caixa escondida não sobra faixa em branco: a janela fica mais baixa.
    TPedidoDestino comSeguranca;
    TModeloDestino modeloCom(comSeguranca);
    // Both forms are built directly, without the port, because the heights can be compared without
    // showing them.
    TRestaurarItemForm sem(nullptr, modelo), com(nullptr, modeloCom);
    EXPECT_LT(sem.height(), com.height());
    // The difference must be at least the height of the box itself; a smaller one would mean that
    // part of its row remains.
    EXPECT_GE(com.height() - sem.height(), com.cbRestaurarACL->sizeHint().height());
}

// ok serves both to choose the button and as the expected result: OK gives true and Cancelar
// false.
TEST_F(Dialogos, PedidoDeDiscoOKOuCancelar) {
    for (bool ok : {true, false}) {
        QuandoAparecer([ok](QWidget* caixa) {
            EXPECT_EQ(TextoDaCaixa(caixa), QString::fromUtf8("Insira o último disco."));
            ClicaBotao(caixa, ok ? "OK" : "Cancelar");
        });
        TPedidoDeDisco pedido;
        pedido.tipo = TPedidoDeDisco::Ultimo;
        pedido.texto = W("Insira o último disco.");
        EXPECT_EQ(porta.PedeDisco(pedido), ok);
    }
}

// O navegador de pastas abre na pasta digitada (sem a barra final) e devolve a
// escolhida com a barra.
TEST_F(Dialogos, DestinoPeloNavegadorDePastas) {
    TPedidoDestino pedido;
    pedido.destino = u"Z:\\tmp\\";
    TModeloDestino modelo(pedido);
    WideString inicial;
    QuandoAparecer([&](QWidget* j) {
        auto* form = qobject_cast<TRestaurarItemForm*>(j);
        ASSERT_NE(form, nullptr);
        // Takes the place of the folder browser, so no second modal window opens. It notes the
        // folder it is asked to start from and returns a fixed one without a final backslash.
        form->navegador = [&](QWidget*, const WideString& i) {
            inicial = i;
            return WideString(u"Z:\\srv\\dados");
        };
        // Runs the function above before returning, so the field can be checked on the next line.
        form->btnSelecionarPasta->click();
        EXPECT_EQ(form->edDestino->text(), "Z:\\srv\\dados\\");
        ClicaBotao(j, "OK");
    });
    ASSERT_TRUE(porta.EscolheDestino(modelo));
    EXPECT_EQ(inicial, u"Z:\\tmp");
    EXPECT_EQ(modelo.Resultado().destino, u"Z:\\srv\\dados\\");
}

std::vector<TVolumeParaLista> DoisVolumes() {
    // 1023 bytes is just short of 1024 and appears as "0" in the size column, which shows that
    // sizes are not rounded up.
    TVolumeParaLista a{u"Diário", false, 1, 45000.5, 10, 1023};
    TVolumeParaLista b{u"Semanal", true, 2, 45001.25, 3, 4096};
    return {a, b};
}

// Follows the link between selection and button: the window opens with row 0 chosen, clearing the
// selection disables the restore button, and choosing row 1 enables it again. The final click
// closes the window with the second volume and the option for all.
TEST_F(Dialogos, VolumesEscolhaDoSegundo) {
    TModeloListaDeVolumes modelo(DoisVolumes(), false, false, u"", true);
    QuandoAparecer([](QWidget* j) {
        EXPECT_EQ(j->windowTitle(), "Selecionar volume de backup");
        auto* lista = j->findChild<QTreeView*>("lvBVHeaders");
        ASSERT_EQ(LinhasDaLista(lista), 2);
        EXPECT_EQ(TituloDaColuna(lista, 1), QString::fromUtf8("Criação"));
        // The partitioned volume gets a prefix with its tape number before the name.
        EXPECT_EQ(TextoDaCelula(lista, 1, 0), "[particionado - fita #2] Semanal");
        EXPECT_EQ(TextoDaCelula(lista, 0, 3), "0");  // 1023 bytes
        auto* restaurar = Filho<QPushButton>(j, "btnRestaurar");
        // A primeira linha já vem escolhida (Enter restaura o primeiro volume).
        EXPECT_EQ(lista->currentIndex().row(), 0);
        // The empty index stands for the root of the model, since the rows have no parent row.
        EXPECT_TRUE(lista->selectionModel()->isRowSelected(0, {}));
        EXPECT_TRUE(restaurar->isEnabled());
        EXPECT_TRUE(Filho<QRadioButton>(j, "rbSelecionar")->isChecked());
        // clearSelection leaves the current row where it is, so the button has to follow the
        // selection and not currentIndex.
        lista->selectionModel()->clearSelection();
        EXPECT_FALSE(restaurar->isEnabled());
        EscolheLinha(lista, 1);
        EXPECT_TRUE(restaurar->isEnabled());
        Filho<QRadioButton>(j, "rbTodos")->click();
        restaurar->click();
    });
    ASSERT_TRUE(porta.SelecionaVolumes(modelo));
    // Counts from 1: row 1 of the list is volume 2.
    EXPECT_EQ(modelo.BVSelecionado(), 2);
    EXPECT_TRUE(modelo.RestaurarTodos());
}

TListaDeEntradas Entradas(std::initializer_list<const char16_t*> nomes) {
    TListaDeEntradas r;
    for (const char16_t* n : nomes) {
        r.push_back(EntradaDoNome(n));
        // The index is the position in the list, taken after push_back, so the first entry gets 0.
        // The tests find the same numbers in Resultado().entradas.
        r.back().indiceNaOrigem = r.size() - 1;
        r.back().tamanho = 100;
    }
    return r;
}

// Searches three times from the same field: "A.T" ignores case and finds "a.txt" in row 0, then
// "A.TXT" in row 1, then nothing more. The selection left by the second search is the one that
// gets restored.
TEST_F(Dialogos, ListaDeArquivosSelecaoEBusca) {
    TModeloListaDeArquivos modelo(
        Entradas({u"C:\\dados\\a.txt", u"C:\\outro\\A.TXT", u"C:\\dados\\b.doc"}),
        TOrigemDasEntradas::Fita, false);
    QuandoAparecer([](QWidget* j) {
        auto* todos = Filho<QCheckBox>(j, "cbTodos");
        auto* lista = j->findChild<QTreeView*>("lvArquivos");
        auto* stats = Filho<QLabel>(j, "lblEstatisticas");
        EXPECT_TRUE(todos->isChecked());
        // With the box for all files checked, no row is selected one by one, yet restoring is
        // allowed.
        EXPECT_EQ(stats->text(), "Selecionados: 0/3");
        EXPECT_TRUE(Filho<QPushButton>(j, "btnRestaurar")->isEnabled());
        // A busca acha "a.txt" e depois "A.TXT"; depois, nada.
        auto* busca = j->findChild<QLineEdit*>("edLocalizar");
        QTest::keyClicks(busca, "A.T");
        // Typing in the field makes Localizar the default button, so Enter searches instead of
        // restoring.
        EXPECT_TRUE(Filho<QPushButton>(j, "btnLocalizar")->isDefault());
        ClicaBotao(j, "Localizar");
        EXPECT_EQ(lista->currentIndex().row(), 0);
        // A hit selects its row and therefore unchecks the box for all files.
        EXPECT_FALSE(todos->isChecked());
        ClicaBotao(j, "Localizar");
        EXPECT_EQ(lista->currentIndex().row(), 1);
        // The second hit replaces the first instead of adding to it, so the count stays at 1.
        EXPECT_EQ(stats->text(), "Selecionados: 1/3");
        // Queued before the third search, whose message box blocks the click. Restaurar is clicked
        // 10 ms later, when the box has closed and the list window takes input again.
        QuandoAparecer([j](QWidget* caixa) {
            EXPECT_EQ(TextoDaCaixa(caixa), "Nenhum arquivo encontrado.");
            ClicaBotao(caixa, "OK");
            QTimer::singleShot(10, [j] { ClicaBotao(j, "Restaurar"); });
        });
        ClicaBotao(j, "Localizar");
    });
    ASSERT_TRUE(porta.SelecionaArquivosLista(modelo));
    TSelecaoDeArquivos r = modelo.Resultado();
    // Index 1 is the second entry, "A.TXT"; the search without a result did not disturb the
    // selection.
    EXPECT_EQ(r.entradas, std::vector<size_t>{1});
    EXPECT_FALSE(r.restaurarTodos);
}

// Marks a folder that was never opened and expects the files below it in the result. The path is
// root "Volume", drive "C:", folder "dados", and its contents appear in the list.
TEST_F(Dialogos, ArvorePastaMarcadaSemAbrir) {
    TModeloArvoreDeArquivos modelo(
        Entradas({u"C:\\dados\\a.txt", u"C:\\dados\\sub\\b.txt", u"C:\\dados\\sub2\\c.txt"}),
        TOrigemDasEntradas::Fita, false, u"Volume", 3, 300, true);
    modelo.SetupGrid(true);
    QuandoAparecer([](QWidget* j) {
        auto* arvore = j->findChild<QTreeView*>("treeViewPastas");
        auto* lista = j->findChild<QTreeView*>("lvArquivos");
        auto* todos = Filho<QCheckBox>(j, "cbTodos");
        QAbstractItemModel* pastas = arvore->model();
        ASSERT_EQ(pastas->rowCount(), 1);
        const QModelIndex raiz = pastas->index(0, 0);
        EXPECT_EQ(raiz.data().toString(), "Volume");
        ASSERT_EQ(pastas->rowCount(raiz), 1);
        ASSERT_EQ(LinhasDaLista(lista), 1);  // o primeiro nível já aparece
        EXPECT_EQ(TextoDaCelula(lista, 0, 0), "C:");
        const QModelIndex c = pastas->index(0, 0, raiz);
        EXPECT_EQ(c.data().toString(), "C:");
        // Expanded before its children are counted or used as the current folder.
        arvore->expand(c);
        ASSERT_EQ(pastas->rowCount(c), 1);
        arvore->setCurrentIndex(pastas->index(0, 0, c));  // dados
        // Subfolders come first and then files, so row 0 is "sub" and row 2 is "a.txt".
        ASSERT_EQ(LinhasDaLista(lista), 3);
        EXPECT_EQ(TextoDaCelula(lista, 0, 0), "sub");
        EXPECT_EQ(TextoDaCelula(lista, 1, 0), "sub2");
        EXPECT_EQ(TextoDaCelula(lista, 2, 0), "a.txt");
        EXPECT_TRUE(todos->isChecked());
        // Counts files and not rows: a.txt, sub\b.txt and sub2\c.txt make three, though two of
        // them lie inside folders shown as a single row.
        EXPECT_EQ(Filho<QLabel>(j, "lblEstatisticas")->text(), "Arquivos selecionados: 3/3");
        // Changes the check state through the model, as a click on the box would. Marking one item
        // ends the choice of all files.
        lista->model()->setData(lista->model()->index(0, 0), Qt::Checked,
                                Qt::CheckStateRole);  // sub, nunca aberta
        EXPECT_FALSE(todos->isChecked());
        ClicaBotao(j, "Restaurar");
    });
    ASSERT_TRUE(porta.SelecionaArquivosArvore(modelo));
    // Index 1 is sub\b.txt: marking the folder was enough to include it, while a.txt and
    // sub2\c.txt stay out.
    EXPECT_EQ(modelo.Resultado().entradas, std::vector<size_t>{1});
}

// Differs from the other tree tests in its last argument, false. The contents can still be seen,
// but the rows have no check box and the restore button is disabled.
TEST_F(Dialogos, ArvoreSemPermissaoNaoRestaura) {
    TModeloArvoreDeArquivos modelo(Entradas({u"a.txt"}), TOrigemDasEntradas::Zip, false, u"x.zip",
                                   1, 100, false);
    QuandoAparecer([](QWidget* j) {
        EXPECT_FALSE(Filho<QPushButton>(j, "btnRestaurar")->isEnabled());
        auto* lista = j->findChild<QTreeView*>("lvArquivos");
        ASSERT_EQ(LinhasDaLista(lista), 1);
        EXPECT_FALSE(lista->model()->flags(lista->model()->index(0, 0)) & Qt::ItemIsUserCheckable);
        ClicaBotao(j, "Cancelar");
    });
    EXPECT_FALSE(porta.SelecionaArquivosArvore(modelo));
}

// Enter no campo de busca busca uma vez: a primeira ocorrência, depois a
// seguinte, depois uma só mensagem de "nenhum".
TEST_F(Dialogos, ListaDeArquivosEnterBuscaUmaVez) {
    TModeloListaDeArquivos modelo(
        Entradas({u"C:\\dados\\a.txt", u"C:\\outro\\A.TXT", u"C:\\dados\\b.doc"}),
        TOrigemDasEntradas::Fita, false);
    int mensagens = 0;
    QuandoAparecer([&](QWidget* j) {
        auto* lista = j->findChild<QTreeView*>("lvArquivos");
        auto* busca = j->findChild<QLineEdit*>("edLocalizar");
        busca->setFocus();
        QTest::keyClicks(busca, "a.t");
        // Enter could act twice, once through the field and once through the default button. The
        // selection would then already be on row 1 here, so row 0 shows that a single search was
        // made.
        QTest::keyClick(busca, Qt::Key_Return);
        EXPECT_EQ(lista->currentIndex().row(), 0);
        QTest::keyClick(busca, Qt::Key_Return);
        EXPECT_EQ(lista->currentIndex().row(), 1);
        // Queued before the third Enter, which finds nothing and blocks in the message box. The
        // window is cancelled 50 ms after OK, and the count at the end must be 1.
        QuandoAparecer([&, j](QWidget* caixa) {
            ++mensagens;
            EXPECT_EQ(TextoDaCaixa(caixa), "Nenhum arquivo encontrado.");
            ClicaBotao(caixa, "OK");
            QTimer::singleShot(50, j, [j] { ClicaBotao(j, "Cancelar"); });
        });
        QTest::keyClick(busca, Qt::Key_Return);
    });
    EXPECT_FALSE(porta.SelecionaArquivosLista(modelo));
    EXPECT_EQ(mensagens, 1);
}

// A lista de volumes abre na primeira linha: a seta para baixo vai à segunda.
TEST_F(Dialogos, VolumesSetaParteDaPrimeiraLinha) {
    TModeloListaDeVolumes modelo(DoisVolumes(), false, false, u"", true);
    QuandoAparecer([](QWidget* j) {
        auto* lista = j->findChild<QTreeView*>("lvBVHeaders");
        // The list has the focus from the start, so the keyboard works without a click or Tab.
        EXPECT_EQ(j->focusWidget(), lista);
        // The key moves from row 0 to row 1. If the list opened without a current row, the first
        // press would not get as far as the second volume.
        QTest::keyClick(lista, Qt::Key_Down);
        EXPECT_EQ(lista->currentIndex().row(), 1);
        // Enter in the list confirms the chosen row, as the restore button does.
        QTest::keyClick(lista, Qt::Key_Return);
    });
    ASSERT_TRUE(porta.SelecionaVolumes(modelo));
    EXPECT_EQ(modelo.BVSelecionado(), 2);
}

// Atalhos nas respostas: Sim/Não das caixas e das perguntas pequenas.
TEST_F(Dialogos, RespostasComAtalho) {
    struct Caso {
        Qt::Key tecla;
        int resposta;
    } casos[] = {{Qt::Key_N, botao::kNao}, {Qt::Key_S, botao::kSim}};
    for (const auto& c : casos) {
        QuandoAparecer([&c](QWidget* caixa) {
            // The button is looked up without the "&", but its real text must carry it, since that
            // is what creates the Alt shortcut.
            EXPECT_EQ(BotaoComTexto(caixa, "Sim")->text(), "&Sim");
            EXPECT_EQ(BotaoComTexto(caixa, QString::fromUtf8("Não"))->text(),
                      QString::fromUtf8("&Não"));
            // The key goes to the box itself, with no button chosen first, and closes it with the
            // matching answer.
            QTest::keyClick(caixa, c.tecla, Qt::AltModifier);
        });
        EXPECT_EQ(porta.ExibeMensagem(u"texto", kTituloAplicacao, estilo::kAvisoSimNao),
                  c.resposta);
    }
    TPerguntaSobrescrita p{u"Z:\\a.txt", u"x", u"a.txt", u"y"};
    QuandoAparecer([](QWidget* j) { QTest::keyClick(j, Qt::Key_N, Qt::AltModifier); });
    EXPECT_EQ(porta.PerguntaSobrescrita(p), TRespostaSobrescrita::Nao);
    QuandoAparecer([](QWidget* j) { QTest::keyClick(j, Qt::Key_T, Qt::AltModifier); });
    EXPECT_EQ(porta.PerguntaSobrescrita(p), TRespostaSobrescrita::SimParaTodos);
}

// Um botão de resposta com o foco responde com Enter o que diz, não o padrão.
TEST_F(Dialogos, BotaoComFocoRespondeOQueDiz) {
    TPerguntaContinuar p{kTituloAplicacao, u"Z:\\a.txt", u"Erro: x", false};
    QuandoAparecer([](QWidget* j) {
        auto* nao = Filho<QPushButton>(j, "btnNao");
        // The focus is moved first and Enter is then sent to that same button, so the answer
        // expected below is Não.
        nao->setFocus();
        QTest::keyClick(nao, Qt::Key_Return);
    });
    EXPECT_EQ(porta.PerguntaContinuar(p), TRespostaContinuar::Nao);
}

// Uma pasta de 100.000 arquivos mostra os primeiros e carrega o resto em lotes, ao
// rolar; uma pasta de 100.000 subpastas se abre na árvore também em lotes.
TEST_F(Dialogos, PastasEnormesCarregadasEmLotes) {
    TListaDeEntradas entradas;
    // Gives 200000 entries under C:: one folder with 100000 files, and another with 100000
    // subfolders of one file each. They stress the list and the tree separately.
    for (int i = 0; i < 100000; ++i) {
        entradas.push_back(EntradaDoNome(u"C:\\grande\\arq" + texto::Decimal(i) + u".txt"));
        entradas.push_back(EntradaDoNome(u"C:\\muitas\\p" + texto::Decimal(i) + u"\\x.txt"));
    }
    // Even indices belong to "grande" and odd ones to "muitas", because the loop above adds them
    // in pairs.
    for (size_t i = 0; i < entradas.size(); ++i) {
        entradas[i].indiceNaOrigem = i;
    }
    // The list is moved into the model to avoid copying 200000 entries, so entradas must not be
    // used after this.
    TModeloArvoreDeArquivos modelo(std::move(entradas), TOrigemDasEntradas::Zip, false, u"x.zip",
                                   200000, 0, true);
    modelo.SetupGrid(true);
    QuandoAparecer([](QWidget* j) {
        auto* f = qobject_cast<TSelecionaArquivosArvoreForm*>(j);
        ASSERT_NE(f, nullptr);
        QAbstractItemModel* pastas = f->treeViewPastas->model();
        const QModelIndex c = pastas->index(0, 0, pastas->index(0, 0));
        f->treeViewPastas->expand(c);
        ASSERT_EQ(pastas->rowCount(c), 2);
        const QModelIndex grande = pastas->index(0, 0, c);
        const QModelIndex muitas = pastas->index(1, 0, c);
        ASSERT_EQ(grande.data().toString(), "grande");
        f->treeViewPastas->setCurrentIndex(grande);
        // Choosing the folder loads exactly one batch, enough to show the first rows without
        // building 100000.
        EXPECT_EQ(f->LinhasDaLista()->LinhasCarregadas(), TLinhasQt::kLote);
        EXPECT_EQ(TextoDaCelula(f->lvArquivos, 0, 0), "arq0.txt");
        f->lvArquivos->scrollToBottom();
        // Further rows are loaded while the event loop runs, so the check is repeated for a
        // limited time instead of made once.
        QTRY_VERIFY(f->LinhasDaLista()->LinhasCarregadas() > TLinhasQt::kLote);
        // Scrolling to the bottom reaches the end of what is loaded so far, so part of the folder
        // must still be missing.
        EXPECT_LT(f->LinhasDaLista()->LinhasCarregadas(), 100000);
        f->treeViewPastas->expand(muitas);
        // At least one batch rather than exactly one, as the view may ask for more while it
        // expands. canFetchMore below tells it that subfolders remain.
        EXPECT_GE(pastas->rowCount(muitas), TPastasQt::kLote);
        EXPECT_LT(pastas->rowCount(muitas), 100000);
        EXPECT_TRUE(pastas->canFetchMore(muitas));
        // The totals come from all the entries and not from the rows loaded so far.
        EXPECT_EQ(Filho<QLabel>(j, "lblEstatisticas")->text(),
                  "Arquivos selecionados: 200000/200000");
        ClicaBotao(j, "Cancelar");
    });
    EXPECT_FALSE(porta.SelecionaArquivosArvore(modelo));
}

}  // namespace
