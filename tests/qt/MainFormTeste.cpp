// A janela principal: drives, tamanho de bloco, validações com a mensagem e o
// foco certos, diálogo de arquivo e ajuda. As mensagens vão à porta roteirizada.
#include "qt/MainForm.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "ApoioTesteQt.h"
#include "PastaTemporaria.h"
#include "app/Inicio.h"
#include "config/Configuracao.h"
#include "foundation/Log.h"
#include "interacao/InteracaoRoteirizada.h"
#include "platform/FitaVirtual.h"
#include "platform/Registro.h"
#include "platform/UnidadesDeFita.h"
#include "qt/TextoQt.h"

namespace {

using plataforma::ConfiguracaoFitaVirtual;
using plataforma::UnidadesDeFita;

// Fixture for the main window tests. The drive registry and the state cleared by
// estado::ReiniciaTudo are global, so they are reset on both sides of a test. A test calls Drives
// first, when it wants tape drives, and then Abre, since the checks expect the list and the block
// size to be filled as soon as the window is open. Messages go to the scripted porta, which
// records them for EsperaMensagem.
class JanelaPrincipal : public ::testing::Test {
  protected:
    void SetUp() override {
        Reinicia();
        DefinePastaDeLogsEConfiguracao(pasta.Programa());
    }
    void TearDown() override {
        // The window goes first: TearDown runs before the fixture's members are destroyed, so
        // without this the window would still be alive while the global state is reset under it.
        janela.reset();
        Reinicia();
    }
    static void Reinicia() {
        estado::ReiniciaTudo();
        UnidadesDeFita::Global().DefineReserva(nullptr);  // nenhum drive de verdade
    }
    // Drives virtuais (sem fita) que não mudam o tamanho de bloco.
    void Drives(std::vector<uint32_t> padroes) {
        // One counter gives both the number in the name and the registration key. Drives({65536,
        // 32768}) registers "Fita virtual 0" under key 0 with 65536 and "Fita virtual 1" under key
        // 1 with 32768; the increment comes after the name is built, so the two agree.
        uint32_t numero = 0;
        for (uint32_t padrao : padroes) {
            ConfiguracaoFitaVirtual cfg;
            cfg.mudaTamanhoBloco = false;
            cfg.tamanhoBlocoPadrao = padrao;
            cfg.identificador = u"Fita virtual " + texto::Decimal(numero);
            UnidadesDeFita::Global().RegistraVirtual(numero++, cfg);
        }
    }
    TMainForm& Abre() {
        // Process start-up runs before the window is built. The returned reference is valid until
        // TearDown, or until a second Abre replaces the window.
        IniciaProcesso();
        janela = std::make_unique<TMainForm>(porta);
        janela->show();
        return *janela;
    }
    // Clica em OK respondendo à mensagem que deve aparecer.
    void ClicaOk() {
        // The answer is queued before the click because click() runs the handler synchronously:
        // the message is asked and answered before it returns.
        porta.RespondeMensagem(botao::kOK);
        janela->btnOk->click();
    }
    // Uma pergunta nova desde a última conferida: a mensagem, com o estilo.
    void EsperaMensagem(const WideString& texto, uint32_t flags) {
        auto perguntas = porta.Perguntas();
        // Exactly one new question is accepted, so a missing message fails as much as a duplicate.
        // A failed ASSERT leaves this helper but not the calling test, and pVistas then keeps its
        // old value.
        ASSERT_EQ(perguntas.size(), pVistas + 1);
        pVistas = perguntas.size();
        EXPECT_EQ(perguntas.back().texto, texto);
        EXPECT_EQ(perguntas.back().flags, flags);
        EXPECT_EQ(perguntas.back().caption, kTituloAplicacao);
        EXPECT_TRUE(porta.Inesperadas().empty());
    }

    // How many of porta's questions were already checked. The list keeps growing during a test, so
    // a test that inspects a question by itself must advance this by hand before calling
    // EsperaMensagem again.
    size_t pVistas = 0;

    // Members are destroyed in reverse order, so janela, which is built on porta, must stay
    // declared after it.
    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
    std::unique_ptr<TMainForm> janela;
};

TEST_F(JanelaPrincipal, LegendasTamanhoEDicas) {
    TMainForm& j = Abre();
    EXPECT_EQ(j.windowTitle(), "K.A.P Restaura 7.2.05");
    // Ao menos o tamanho mínimo; mais, se o leiaute pedir.
    EXPECT_GE(j.width(), 420);
    EXPECT_GE(j.height(), 161);
    // expandedTo takes the larger value per dimension: a hint of 400 x 200 would give 420 x 200.
    EXPECT_EQ(j.size(), j.sizeHint().expandedTo(QSize(420, 161)));
    EXPECT_EQ(j.lblOrigem->text(), QS(W("L&ocal onde se encontra o backup a restaurar:")));
    EXPECT_EQ(j.lblOrigem->toolTip(), QS(W("Local onde se encontra o backup a restaurar:")));
    EXPECT_EQ(j.btnSelecionarArquivo->text(), "&Arquivo");
    EXPECT_EQ(j.rbFita->text(), "&Fita");
    EXPECT_EQ(j.rbArquivo->text(), "&ZIP");  // legenda com atalho (Alt+Z)
    EXPECT_TRUE(j.rbArquivo->isChecked());
    EXPECT_EQ(j.lbTamanhoBloco->text(), "Ta&manho de bloco utilizado");
    EXPECT_EQ(j.lbBytes->text(), "bytes");
    EXPECT_EQ(j.btnCancel->toolTip(), "Fechar");
    EXPECT_EQ(j.btnAjuda->text(), "Ajuda");
    EXPECT_TRUE(j.btnOk->isDefault());
    EXPECT_EQ(j.btnTestar->text(), "&Testar");  // Alt+T
    EXPECT_EQ(j.btnTestar->toolTip(), "Confere o backup escolhido sem gravar nada");
    EXPECT_FALSE(j.btnTestar->isDefault());
    EXPECT_TRUE(j.btnTestar->isEnabled());
    EXPECT_EQ(j.btnComparar->text(), "&Comparar...");  // Alt+C
    EXPECT_FALSE(j.btnComparar->isDefault());
    EXPECT_EQ(j.focusWidget(), j.edOrigem);
    EXPECT_EQ(j.odOrigem->nameFilters(),
              QStringList({"Arquivos ZIP (*.zip*)", "Todos os arquivos (*.*)"}));
    EXPECT_EQ(j.odOrigem->defaultSuffix(), "ZIP");
    // The buddy is what makes the label's mnemonic useful: Alt+O and Alt+M move the focus to the
    // fields, as a label takes no input itself.
    EXPECT_EQ(j.lblOrigem->buddy(), j.edOrigem);
    EXPECT_EQ(j.lbTamanhoBloco->buddy(), j.edTamanhoBloco);
}

TEST_F(JanelaPrincipal, SemDrive) {
    TMainForm& j = Abre();
    EXPECT_FALSE(j.rbFita->isEnabled());
    EXPECT_EQ(j.edTamanhoBloco->text(), "16384");
    EXPECT_EQ(j.coNomesFitas->count(), 0);
    EXPECT_FALSE(j.coNomesFitas->isEnabled());
    // Without a drive to supply a size, the field and the configuration must agree on the same
    // 16384.
    EXPECT_EQ(configuracao->TamanhoBlocoFita(), 16384u);
}

TEST_F(JanelaPrincipal, UmDriveJaEscolhidoComOSeuTamanho) {
    Drives({65536});
    TMainForm& j = Abre();
    EXPECT_TRUE(j.rbFita->isEnabled());
    EXPECT_EQ(j.coNomesFitas->count(), 1);
    EXPECT_EQ(j.coNomesFitas->currentIndex(), 0);
    // The single drive is selected on opening and its own default replaces the 16384 seen without
    // drives.
    EXPECT_EQ(j.edTamanhoBloco->text(), "65536");
    EXPECT_FALSE(j.coNomesFitas->isEnabled());  // só com "Fita" marcada
    EXPECT_FALSE(j.edTamanhoBloco->isEnabled());
    QTest::mouseClick(j.rbFita, Qt::LeftButton);
    EXPECT_TRUE(j.coNomesFitas->isEnabled());
    EXPECT_TRUE(j.edTamanhoBloco->isEnabled());
    EXPECT_FALSE(j.edOrigem->isEnabled());
    EXPECT_FALSE(j.btnSelecionarArquivo->isEnabled());
    // QTest clicks the centre of a widget by default, but a radio button reacts just on its
    // indicator and label. A point near the left edge still hits when the layout makes the button
    // wider than its text.
    QTest::mouseClick(j.rbArquivo, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(j.edOrigem->isEnabled());
    EXPECT_EQ(j.focusWidget(), j.edOrigem);
}

TEST_F(JanelaPrincipal, VariosDrivesNenhumEscolhido) {
    Drives({65536, 32768});
    TMainForm& j = Abre();
    EXPECT_EQ(j.coNomesFitas->count(), 2);
    // With two drives there is no obvious choice: the index stays at -1 and the block size of
    // neither is taken, so OK has to refuse.
    EXPECT_EQ(j.coNomesFitas->currentIndex(), -1);
    EXPECT_EQ(j.edTamanhoBloco->text(), "16384");
    QTest::mouseClick(j.rbFita, Qt::LeftButton);
    ClicaOk();
    EsperaMensagem(u"Selecione um drive de fita.", estilo::kErro);
    EXPECT_EQ(j.focusWidget(), j.coNomesFitas);
}

TEST_F(JanelaPrincipal, TamanhoDeBlocoQueNaoEhInteiro) {
    Drives({65536});
    TMainForm& j = Abre();
    QTest::mouseClick(j.rbFita, Qt::LeftButton);
    // Letters, empty text, a sign, trailing text and a value too large for 32 bits (the limit is
    // 4294967295) all get the same refusal; "12x" is not cut down to 12. Each round adds one
    // question, so pVistas goes from 0 to 5.
    for (const char* texto : {"abc", "", "-512", "12x", "99999999999"}) {
        j.edTamanhoBloco->setText(texto);
        j.edOrigem->setFocus();
        ClicaOk();
        EsperaMensagem(W("O tamanho do bloco deve ser um número inteiro."), estilo::kErro);
        EXPECT_EQ(j.focusWidget(), j.edTamanhoBloco) << texto;
    }
}

TEST_F(JanelaPrincipal, OrigemInvalidaEArquivoQueNaoExiste) {
    TMainForm& j = Abre();
    j.edOrigem->setText("arquivo.zip");
    ClicaOk();
    auto perguntas = porta.Perguntas();
    ASSERT_EQ(perguntas.size(), 1u);
    // EsperaMensagem compares the whole text, and here just the beginning is checked, so the count
    // is advanced by hand for the next call.
    pVistas = 1;
    // rfind with position 0 can match at the start alone, which makes this a "starts with" test.
    EXPECT_EQ(perguntas[0].texto.rfind(W("Origem inválida. A origem deve:"), 0), 0u);
    EXPECT_EQ(perguntas[0].flags, estilo::kAviso);
    EXPECT_EQ(j.focusWidget(), j.edOrigem);

    const WideString nome = pasta.Programa() + u"\\nao.zip";
    j.edOrigem->setText(QS(nome));
    // The focus is moved away first; otherwise the later check on edOrigem would pass even if the
    // refusal did not set it.
    j.btnCancel->setFocus();
    ClicaOk();
    EsperaMensagem(u"O arquivo \"" + nome + W("\" não existe."), estilo::kErro);
    EXPECT_EQ(j.focusWidget(), j.edOrigem);
    EXPECT_EQ(j.edOrigem->text(), QS(nome));  // a janela fica como estava
}

TEST_F(JanelaPrincipal, DialogoDeArquivoAbreNaPastaEDevolveOCaminhoDoPrograma) {
    GravaArquivoInteiro(pasta / "BACKUP.ZIP", "x");
    TMainForm& j = Abre();
    j.edOrigem->setText(QS(pasta.Programa() + u"\\"));
    QString pastaDoDialogo, filtro;
    // This hook stands in for running the modal dialog, which would block the test. It receives
    // the dialog already configured, so folder and filter can be read; returning true means
    // accepted.
    j.executaDialogo = [&](QFileDialog& d) {
        pastaDoDialogo = d.directory().absolutePath();
        filtro = d.selectedNameFilter();
        d.selectFile(QString::fromStdString((pasta / "BACKUP.ZIP").string()));
        return true;
    };
    j.btnSelecionarArquivo->click();
    // The dialog works with the native path, while the field receives the same file in the
    // program's form.
    EXPECT_EQ(pastaDoDialogo.toStdString(), pasta.Nativa().string());
    EXPECT_EQ(filtro, "Todos os arquivos (*.*)");
    EXPECT_EQ(j.edOrigem->text(), QS(pasta.Programa() + u"\\BACKUP.ZIP"));

    // Cancelado: o campo fica.
    j.executaDialogo = [](QFileDialog&) { return false; };
    j.btnSelecionarArquivo->click();
    EXPECT_EQ(j.edOrigem->text(), QS(pasta.Programa() + u"\\BACKUP.ZIP"));
}

TEST_F(JanelaPrincipal, F1AbreAAjudaDaJanela) {
    TMainForm& j = Abre();
    std::vector<WideString> contextos;
    j.ajuda = [&](const WideString& c) { contextos.push_back(c); };
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    QTest::keyClick(j.edOrigem, Qt::Key_F1);
    j.btnAjuda->click();
    // F1 and the button must lead to the same context, hence two equal entries.
    EXPECT_EQ(contextos, std::vector<WideString>(2, u"SAC_RESTAURANDO_ESCOLHA_BACKUP"));
}

TEST_F(JanelaPrincipal, CancelarFechaELiberaAConfiguracao) {
    TMainForm& j = Abre();
    // Checked beforehand so that its absence after the close proves something.
    ASSERT_TRUE(configuracao.Existe());
    j.btnCancel->click();
    EXPECT_FALSE(j.isVisible());
    EXPECT_FALSE(configuracao.Existe());
}

// Enter só aciona o OK onde um botão padrão deve agir: num campo ou numa opção.
// Um botão com o foco faz a sua própria ação; na lista aberta, Enter escolhe o
// item e nada mais.
TEST_F(JanelaPrincipal, EnterAcionaOOKSoOndeDeve) {
    // Two drives leave the list with no selection, so a choice made with Enter shows as an index
    // of 0 or more.
    Drives({65536, 32768});
    TMainForm& j = Abre();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    int dialogos = 0;
    std::vector<WideString> ajudas;
    j.executaDialogo = [&](QFileDialog&) {
        ++dialogos;
        return false;
    };
    j.ajuda = [&](const WideString& c) { ajudas.push_back(c); };

    // Botões com o foco: cada um a sua ação, nenhuma mensagem do OK.
    j.btnSelecionarArquivo->setFocus();
    QTest::keyClick(j.btnSelecionarArquivo, Qt::Key_Return);
    EXPECT_EQ(dialogos, 1);
    j.btnAjuda->setFocus();
    QTest::keyClick(j.btnAjuda, Qt::Key_Enter);
    EXPECT_EQ(ajudas.size(), 1u);
    EXPECT_TRUE(porta.Perguntas().empty());

    // A lista aberta: Enter escolhe o item e fecha a lista.
    QTest::mouseClick(j.rbFita, Qt::LeftButton);
    j.coNomesFitas->setFocus();
    j.coNomesFitas->showPopup();
    QAbstractItemView* itens = j.coNomesFitas->view();
    // The open list is a window of its own; keys are sent to its view once it is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(itens->window()));
    QTest::keyClick(itens, Qt::Key_Down);
    QTest::keyClick(itens, Qt::Key_Return);
    QTRY_VERIFY(!itens->window()->isVisible());
    EXPECT_GE(j.coNomesFitas->currentIndex(), 0);
    EXPECT_TRUE(porta.Perguntas().empty()) << "Enter na lista acionou o OK";

    // Num campo, Enter é o OK (aqui recusado: o tamanho não é um número).
    j.edTamanhoBloco->setText("abc");
    // setText does not emit textEdited, which Qt reserves for edits by the user, so the signal is
    // raised by hand.
    emit j.edTamanhoBloco->textEdited("abc");
    j.edTamanhoBloco->setFocus();
    porta.RespondeMensagem(botao::kOK);
    QTest::keyClick(j.edTamanhoBloco, Qt::Key_Return);
    EsperaMensagem(W("O tamanho do bloco deve ser um número inteiro."), estilo::kErro);

    // Cancelar com o foco fecha a janela; o OK não roda.
    j.btnCancel->setFocus();
    QTest::keyClick(j.btnCancel, Qt::Key_Return);
    EXPECT_FALSE(j.isVisible());
    // The count is still the one from the last checked message, so Enter on Cancelar asked nothing
    // more.
    EXPECT_EQ(porta.Perguntas().size(), pVistas);
}

// Esc não fecha a janela principal; Alt+Z volta à origem em arquivo e ao campo.
TEST_F(JanelaPrincipal, EscNaoFechaEAtalhoDoZip) {
    Drives({65536});
    TMainForm& j = Abre();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    QTest::keyClick(j.edOrigem, Qt::Key_Escape);
    EXPECT_TRUE(j.isVisible());
    QTest::keyClick(j.edOrigem, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(j.rbFita->isChecked());
    EXPECT_FALSE(j.edOrigem->isEnabled());
    // Sent to the window, since edOrigem was disabled by the switch to tape. The checks that
    // follow retry while events are processed.
    QTest::keyClick(&j, Qt::Key_Z, Qt::AltModifier);
    QTRY_VERIFY(j.rbArquivo->isChecked());
    QTRY_COMPARE(j.focusWidget(), j.edOrigem);
}

// Um caminho nativo digitado vira a forma do programa no campo antes da validação.
TEST_F(JanelaPrincipal, CaminhoNativoDigitadoViraZ) {
    TMainForm& j = Abre();
    const std::string nativo = (pasta / "nao existe.zip").string();
    // Typed key by key, so the field sees user edits, unlike with setText.
    QTest::keyClicks(j.edOrigem, QString::fromStdString(nativo));
    porta.RespondeMensagem(botao::kOK);
    QTest::keyClick(j.edOrigem, Qt::Key_Return);
    const WideString programa = pasta.Programa() + u"\\nao existe.zip";
    EsperaMensagem(u"O arquivo \"" + programa + W("\" não existe."), estilo::kErro);
    EXPECT_EQ(j.edOrigem->text(), QS(programa));
}

// Sem navegador para abrir a ajuda, F1 diz isso e mostra a página.
TEST_F(JanelaPrincipal, AjudaSemNavegadorAvisa) {
    auto registro = std::make_shared<plataforma::RegistroNaMemoria>();
    // The in-memory registry names a browser that does not exist, so the result does not depend on
    // the machine running the test.
    registro->Arvore(plataforma::RaizDoRegistro::HKEY_CLASSES_ROOT)
        .Caminho(u"http\\shell\\open\\command")
        .DefineTexto(WideString(), u"Z:\\nao\\existe\\navegador");
    plataforma::DefineFonteDoRegistro(registro);
    TMainForm& j = Abre();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    QString texto;
    // This box is a real Qt one, not a question to porta. The answer is scheduled before F1
    // because a modal box would hold keyClick until someone closes it.
    QuandoAparecer([&](QWidget* caixa) {
        texto = TextoDaCaixa(caixa);
        ClicaBotao(caixa, "OK");
    });
    QTest::keyClick(j.edOrigem, Qt::Key_F1);
    // The registry source is global, so it is put back before the checks. Leftover answers are
    // discarded too, so that they cannot reach a later test's box.
    plataforma::DefineFonteDoRegistro(nullptr);
    EXPECT_EQ(RespostasPendentes(), 0);
    DescartaRespostas();
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8("Não foi possível abrir a ajuda")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("SAC_RESTAURANDO_ESCOLHA_BACKUP.htm")) << texto.toStdString();
}

}  // namespace
