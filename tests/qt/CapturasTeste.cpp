// Imagens de cada janela (scripts/capturas.sh): só roda com KAP_CAPTURAS apontando
// a pasta onde gravar os PNG. KAP_CAPTURAS_FONTE dá o tamanho da fonte em pontos
// (padrão 10,5); a escala vem de QT_SCALE_FACTOR.
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ApoioTesteQt.h"
#include "PastaTemporaria.h"
#include "app/Inicio.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloDestino.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "foundation/Log.h"
#include "interacao/InteracaoRoteirizada.h"
#include "interacao/Perguntas.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"
#include "qt/InteracaoQt.h"
#include "qt/MainForm.h"
#include "qt/MessageComTimeoutForm.h"
#include "qt/PerguntasForms.h"
#include "qt/PesquisaBaseForm.h"
#include "qt/RestaurarItemForm.h"
#include "qt/SelecionaArquivosArvoreForm.h"
#include "qt/TextoQt.h"
#include "qt/WaitForm.h"

namespace {

// Each test opens real windows and saves numbered images of them through Grava. SetUp decides from
// the environment whether the test runs, and pDestino, left empty when it does not, tells TearDown
// that there is nothing to undo.
class Capturas : public ::testing::Test {
  protected:
    void SetUp() override {
        const QByteArray pasta = qgetenv("KAP_CAPTURAS");
        if (pasta.isEmpty()) {
            // Leaves SetUp at once and keeps the test body from running, but TearDown is still
            // called.
            GTEST_SKIP() << "KAP_CAPTURAS não definida";
        }
        pDestino = QString::fromUtf8(pasta);
        QDir().mkpath(pDestino);
        // Kept before the change so that TearDown can give the other tests of the process their
        // font back.
        pFonteAntes = QApplication::font();
        QFont f = pFonteAntes;
        bool ok = false;
        const double pontos = qEnvironmentVariable("KAP_CAPTURAS_FONTE").toDouble(&ok);
        // Falls back to 10.5 when the variable is unset, is not a number, or is zero or negative.
        // The conversion expects a decimal point: "12.5" gives 12.5 points, while "12,5" does not
        // convert and gives 10.5.
        f.setPointSizeF(ok && pontos > 0 ? pontos : 10.5);
        QApplication::setFont(f);
        estado::ReiniciaTudo();
        plataforma::UnidadesDeFita::Global().DefineReserva(nullptr);
        // Logs and configuration go to the test's temporary folder instead of the user's.
        DefinePastaDeLogsEConfiguracao(pPasta.Programa());
    }
    void TearDown() override {
        // After a skip pFonteAntes was never filled, and restoring it would replace the
        // application font with a default one.
        if (pDestino.isEmpty()) {
            return;
        }
        QApplication::setFont(pFonteAntes);
        // An answer left in the queue would otherwise act on the first modal window of a later
        // test.
        DescartaRespostas();
        estado::ReiniciaTudo();
    }
    // Pending events are handled first so that layout and painting are up to date in the image. An
    // ASSERT failing here leaves this method but not the calling test, so the remaining captures
    // go on.
    void Grava(QWidget* w, const QString& nome) {
        QApplication::processEvents();
        QPixmap p = w->grab();
        ASSERT_FALSE(p.isNull()) << nome.toStdString();
        ASSERT_TRUE(p.save(pDestino + "/" + nome + ".png")) << nome.toStdString();
    }
    // Captura a próxima janela modal e a fecha com o botão dado.
    void CapturaEFecha(const QString& nome, const QString& botao) {
        // Name and button are captured by value because the answer runs after CapturaEFecha has
        // returned. Schedule it before the call that opens the window: that call blocks until the
        // click closes the window.
        QuandoAparecer([this, nome, botao](QWidget* j) {
            Grava(j, nome);
            ClicaBotao(j, botao);
        });
    }

    QString pDestino;
    QFont pFonteAntes;
    PastaDeTeste pPasta;
    TInteracaoQt porta;
};

// Sample entries with accents, several folder levels and a file at the root of the drive, shared
// by the list and the tree captures.
TListaDeEntradas Entradas() {
    TListaDeEntradas r;
    const char16_t* nomes[] = {
        u"C:\\Documentos\\relatório anual.docx", u"C:\\Documentos\\orçamento.xlsx",
        u"C:\\Documentos\\fotos\\praia.jpg",     u"C:\\Documentos\\fotos\\família.png",
        u"C:\\Projetos\\código\\principal.cpp",  u"C:\\leia-me.txt"};
    for (const char16_t* n : nomes) {
        r.push_back(EntradaDoNome(n));
        // The entry is already in the list, so size() counts it: the first gets index 0, while its
        // sizes and date below are multiplied or shifted by 1. The third has 3 x 1234567 = 3703701
        // bytes.
        r.back().indiceNaOrigem = r.size() - 1;
        r.back().tamanho = 1234567 * static_cast<int64_t>(r.size());
        r.back().tamanhoComprimido = 400000 * static_cast<int64_t>(r.size());
        // Dates count days, with the time as a fraction: .4375 of a day is 10:30. Each entry falls
        // one day after the previous one, from 45301.4375 on.
        r.back().modificado = 45300.4375 + static_cast<double>(r.size());
    }
    return r;
}

TEST_F(Capturas, JanelaPrincipal) {
    plataforma::ConfiguracaoFitaVirtual cfg;
    cfg.identificador = u"Fita virtual - unidade de demonstração LTO";
    cfg.mudaTamanhoBloco = false;
    cfg.tamanhoBlocoPadrao = 65536;
    // The virtual drive is registered before the window is created, so the tape option can be
    // captured without real hardware.
    plataforma::UnidadesDeFita::Global().RegistraVirtual(0, cfg);
    IniciaProcesso();
    TInteracaoRoteirizada roteiro;
    TMainForm janela(roteiro);
    janela.show();
    janela.edOrigem->setText(QS(W("Z:\\backups\\diário.zip")));
    Grava(&janela, "01-janela-principal");
    janela.rbFita->click();
    Grava(&janela, "02-janela-principal-fita");
    // O diálogo de arquivo (do Qt, traduzido) aberto pela janela.
    janela.rbArquivo->click();
    // The final backslash makes the origin a folder, the one whose listing the file dialog is
    // expected to show.
    janela.edOrigem->setText(QS(pPasta.Programa() + u"\\"));
    // Stands in for the modal run of the file dialog: it is shown without blocking, captured and
    // hidden, and false is returned since no file was chosen.
    janela.executaDialogo = [this](QFileDialog& d) {
        d.show();
        // A lista da pasta chega aos poucos.
        auto* detalhes = d.findChild<QTreeView*>("treeView");
        // The file system model reads the folder in the background, so the dialog starts out
        // empty. This waits up to 10 seconds for a first row. Being an EXPECT, a failed wait is
        // reported and the image is still taken.
        EXPECT_TRUE(QTest::qWaitFor(
            [detalhes] { return detalhes->model()->rowCount(detalhes->rootIndex()) > 0; }, 10000))
            << "a lista da pasta do programa não chegou ao diálogo de arquivo";
        Grava(&d, "20-dialogo-de-arquivo");
        d.hide();
        return false;
    };
    // The click runs executaDialogo before it returns, so the hook has to be in place by now.
    janela.btnSelecionarArquivo->click();
    // O menu de contexto de um campo de texto.
    QMenu* menu = janela.edOrigem->createStandardContextMenu();
    // popup returns at once, whereas exec would block and leave no chance to capture. The menu
    // belongs to the caller, hence the delete after the capture.
    menu->popup(janela.edOrigem->mapToGlobal(QPoint(0, 0)));
    Grava(menu, "22-menu-de-contexto");
    delete menu;
}

// The message boxes of the port block, so their answers are queued before each call. The timed
// notices are opened with show and captured directly by the test.
TEST_F(Capturas, Mensagens) {
    CapturaEFecha("03-mensagem-erro", "OK");
    porta.ExibeErro(W("O arquivo \"Z:\\backups\\diário.zip\" não existe."));
    CapturaEFecha("04-mensagem-cancelamento", QString::fromUtf8("Não"));
    porta.ExibeMensagem(PerguntaDeCancelamento(), kTituloAplicacao, kFlagsPerguntaDeCancelamento);
    // The last argument decides whether there is a Cancelar button: false here for image 05, true
    // in the next window for image 06.
    TMessageComTimeoutForm aviso(
        nullptr, W("Restauração concluída com sucesso. 1.234 arquivos restaurados."),
        kTituloAplicacao, estilo::kAviso, 1, false);
    aviso.show();
    Grava(&aviso, "05-aviso-com-tempo");
    TMessageComTimeoutForm aviso2(nullptr, W("Restauração concluída com erros."), kTituloAplicacao,
                                  estilo::kErro, 1, true);
    aviso2.show();
    Grava(&aviso2, "06-aviso-com-tempo-cancelar");
    // A origem inválida, com a forma nativa que se pode digitar.
    TPedidoDestino pedido;
    TModeloDestino modelo(pedido);
    modelo.DefinePastaPessoal("/home/ana");
    // A bare name without drive or folder is refused by Confirma. The text of that refusal goes
    // straight to a message box, so the destination dialog itself is not opened.
    modelo.DefineTextoDestino(u"restaurado");
    CapturaEFecha("23-destino-invalido", "OK");
    porta.ExibeMensagem(modelo.Confirma().mensagem, kTituloAplicacao, estilo::kAviso);
}

TEST_F(Capturas, Progresso) {
    TDadosProgresso dados;
    // The LL suffix makes the product 64 bits wide; 3 GiB is 3221225472 and would overflow a
    // 32-bit int.
    dados.tamanhoTotal = 3LL * 1024 * 1024 * 1024;
    dados.quantArquivosTotal = 1234;
    TJanelaProgresso& j = porta.AbreJanelaProgresso(dados);
    j.SetMensagem(W("Z:\\backups\\diário de segunda-feira.zip"));
    j.SetArquivo(W("C:\\Documentos\\fotos\\família\\viagem de férias\\praia ao pôr do sol.jpg"));
    // One of 3 GiB, and below 411 of 1234 files, so bytes and files both stand at about a third.
    j.SetTamanhoParcial(1024LL * 1024 * 1024);
    j.SetQuantArquivosParcial(411);
    // The setters come first and Atualiza then brings their values to the window, so it has to
    // precede the capture.
    j.Atualiza();
    Grava(porta.ProgressForm(), "07-progresso");
    // Adds the second bar, range 0 to 100, to the window already open. Image 08 shows it together
    // with the values set earlier.
    porta.ProgressForm()->SetDataSecundario(0, 100, true);
    porta.ProgressForm()->Modelo().SetArquivoSecundario(u"C:\\Documentos\\grande.iso");
    j.Atualiza();
    Grava(porta.ProgressForm(), "08-progresso-segunda-barra");
    // The port opened this window and closes it here; j and ProgressForm() must not be used
    // afterwards.
    porta.FechaJanelaProgresso();
    TWaitForm espera(nullptr);
    espera.show();
    espera.Atualiza(W("Lendo a fita... posicionando no volume de backup"), false);
    Grava(&espera, "09-espera");
    TPesquisaBaseForm pesquisa(nullptr, kTituloAplicacao, W("Pesquisando informações no arquivo:"),
                               W("Z:\\backups\\diário.zip"));
    pesquisa.SetData(0, 100);
    pesquisa.SetParcial(40);
    pesquisa.SetTotal(100);
    pesquisa.show();
    // Comes last, once the range, the partial value and the total are set and the window is
    // visible: 40 of 100.
    pesquisa.SetProgress();
    Grava(&pesquisa, "10-pesquisa");
}

// The answers returned by the port are ignored, since the images are what this test produces. The
// buttons serve to close each window and release the blocked call.
TEST_F(Capturas, Perguntas) {
    CapturaEFecha("11-sobrescrita", "Sim");
    porta.PerguntaSobrescrita(MontaPerguntaSobrescrita(
        W("Z:\\restaurado\\Documentos\\relatório anual.docx"), 45300.5, 123456,
        W("C:\\Documentos\\relatório anual.docx"), 0, false, 130000));
    CapturaEFecha("12-continuar", "Sim");
    porta.PerguntaContinuar({kTituloAplicacao, W("C:\\Documentos\\orçamento.xlsx"),
                             MensagemContinuar(W("Falha de CRC.")), false});
    TModeloSenha senha(u"x");
    CapturaEFecha("13-senha", "Cancelar");
    porta.PedeSenhaVolume(senha);
    WideString texto;
    CapturaEFecha("14-senha-zip", "Cancelar");
    porta.PedeTexto(PedidoDeSenhaZip(), texto);
}

TEST_F(Capturas, Destino) {
    TPedidoDestino simples;
    simples.destino = u"Z:\\restaurado\\";
    TModeloDestino m1(simples);
    CapturaEFecha("15-destino", "Cancelar");
    porta.EscolheDestino(m1);
    // A copy, so both forms show the same destination. pathCompleto alone makes the difference and
    // brings up the form that offers the original location.
    TPedidoDestino completo = simples;
    completo.pathCompleto = true;
    TModeloDestino m2(completo);
    CapturaEFecha("16-destino-local-original", "Cancelar");
    porta.EscolheDestino(m2);
    // O navegador de pastas do destino.
    QuandoAparecer([this](QWidget* j) {
        Grava(j, "21-navegador-de-pastas");
        // The reject is put off until this answer has returned to the event loop. It closes the
        // folder browser without depending on the text of a button, and with j as context it is
        // dropped if the window goes away first.
        QTimer::singleShot(0, j, [j] { qobject_cast<QDialog*>(j)->reject(); });
    });
    NavegaPastas(nullptr, pPasta.Programa());
}

TEST_F(Capturas, Selecao) {
    // 3LL << 30 is 3 GiB, beyond 32 bits, so the size column is captured with a large value. The
    // .875 of the date is 21:00.
    TVolumeParaLista a{
        W("Backup diário - servidor de arquivos"), false, 1, 45300.875, 1234, 3LL << 30};
    TVolumeParaLista b{u"Backup semanal", true, 2, 45301.0, 56, 123456789};
    TModeloListaDeVolumes volumes({a, b}, true, false, u"FITA-07", true);
    QuandoAparecer([this](QWidget* j) {
        Grava(j, "17-volumes");
        // Ordenada pela última coluna: a marca de ordenação cabe no título.
        auto* lista = j->findChild<QTreeView*>("lvBVHeaders");
        // Sends the header's own signal for column 3, the fourth, as a click on its title would.
        // The window was captured before this, so 17 and 17b show the two states.
        emit lista->header()->sectionClicked(3);
        Grava(j, "17b-volumes-ordenados");
        ClicaBotao(j, "Fechar");
    });
    porta.SelecionaVolumes(volumes);
    TModeloListaDeArquivos lista(Entradas(), TOrigemDasEntradas::Zip, false);
    CapturaEFecha("18-lista-de-arquivos", "Cancelar");
    porta.SelecionaArquivosLista(lista);
    TModeloArvoreDeArquivos arvore(Entradas(), TOrigemDasEntradas::Zip, false,
                                   u"Z:\\backups\\x.zip", 6, 100000, true);
    arvore.SetupGrid(true);
    QuandoAparecer([this](QWidget* j) {
        auto* f = qobject_cast<TSelecionaArquivosArvoreForm*>(j);
        auto* t = f->treeViewPastas;
        // The root of the tree stands for the whole source, and its first child, c, is the drive.
        // c is expanded before its children are asked for; then its first folder is made current
        // so that the list beside the tree shows its contents.
        const QModelIndex raiz = t->model()->index(0, 0);
        const QModelIndex c = t->model()->index(0, 0, raiz);
        t->expand(c);
        t->setCurrentIndex(t->model()->index(0, 0, c));
        Grava(j, "19-arvore-de-arquivos");
        // A busca pede o texto numa janela própria.
        f->pedeTextoLocalizar = [this](QWidget* dono) -> std::optional<WideString> {
            TPedidoDeTexto p;
            p.titulo = TModeloArvoreDeArquivos::TituloLocalizar();
            p.prompt = TModeloArvoreDeArquivos::PromptLocalizar();
            TInputStrForm pede(dono, p);
            pede.show();
            Grava(&pede, "24-localizar");
            return std::nullopt;
        };
        f->btnLocalizar->click();
        // Closes the tree window; until then SelecionaArquivosArvore stays blocked.
        ClicaBotao(j, "Cancelar");
    });
    porta.SelecionaArquivosArvore(arvore);
}

}  // namespace
