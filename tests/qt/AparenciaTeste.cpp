// A aparência de todas as janelas: textos inteiros de 9 a 12 pontos (e na escala
// que QT_SCALE_FACTOR der), colunas à vista no tamanho inicial, nenhum texto em
// inglês (também nos diálogos e menus do próprio Qt) e figuras nítidas em escala 2.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <memory>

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
#include "qt/ApoioQt.h"
#include "qt/MainForm.h"
#include "qt/MessageComTimeoutForm.h"
#include "qt/PerguntasForms.h"
#include "qt/PesquisaBaseForm.h"
#include "qt/ProgressBackupForm.h"
#include "qt/RestaurarItemForm.h"
#include "qt/SelecionaArquivosArvoreForm.h"
#include "qt/SelecionaArquivosForm.h"
#include "qt/SelecionaBVForm.h"
#include "qt/TextoQt.h"
#include "qt/WaitForm.h"
#include "qt/recursos/Icones.h"

namespace {

TListaDeEntradas Entradas() {
    TListaDeEntradas r;
    const char16_t* nomes[] = {u"C:\\Documentos\\relatório anual de atividades.docx",
                               u"C:\\Documentos\\orçamento.xlsx",
                               u"C:\\Documentos\\fotos\\praia.jpg", u"C:\\leia-me.txt"};
    for (const char16_t* n : nomes) {
        r.push_back(EntradaDoNome(n));
        r.back().indiceNaOrigem = r.size() - 1;
        r.back().tamanho = 98765432101LL * static_cast<int64_t>(r.size());
        r.back().tamanhoComprimido = 1234567890;
        r.back().modificado = 45300.99 + static_cast<double>(r.size());
    }
    return r;
}

// Todas as janelas do programa, criadas com a fonte da aplicação no momento e
// mostradas sem esperar resposta. Os modelos vivem tanto quanto as janelas.
class TodasAsJanelas {
  public:
    explicit TodasAsJanelas(const PastaDeTeste& pasta) {
        estado::ReiniciaTudo();
        plataforma::UnidadesDeFita::Global().Reinicia();
        plataforma::UnidadesDeFita::Global().DefineReserva(nullptr);
        DefinePastaDeLogsEConfiguracao(pasta.Programa());
        plataforma::ConfiguracaoFitaVirtual cfg;
        cfg.identificador = u"Fita virtual de demonstração com um nome comprido";
        cfg.mudaTamanhoBloco = false;
        plataforma::UnidadesDeFita::Global().RegistraVirtual(0, cfg);
        IniciaProcesso();
        auto* principal = new TMainForm(roteiro);
        principal->rbFita->click();
        Guarda(principal);

        TVolumeParaLista a{W("Backup diário - servidor de arquivos da matriz"),
                           false,
                           1,
                           45300.875,
                           1234567,
                           3LL << 40};
        TVolumeParaLista b{u"Backup semanal", true, 12, 45301.0, 56, 123456789};
        volumes = std::make_unique<TModeloListaDeVolumes>(std::vector{a, b}, true, false,
                                                          u"FITA-07", true);
        volumes->ClicaColuna(3);  // com a marca de ordenação na última coluna
        Guarda(new TSelecionaBVForm(nullptr, *volumes));
        lista = std::make_unique<TModeloListaDeArquivos>(Entradas(), TOrigemDasEntradas::Zip, true);
        Guarda(new TSelecionaArquivosForm(nullptr, *lista));
        arvore = std::make_unique<TModeloArvoreDeArquivos>(
            Entradas(), TOrigemDasEntradas::Zip, true, u"Z:\\backups\\x.zip", 4, 100, true);
        arvore->SetupGrid(true);
        auto* formArvore = new TSelecionaArquivosArvoreForm(nullptr, *arvore);
        // A pasta com os arquivos à mostra.
        const QModelIndex c = formArvore->Pastas()->index(0, 0, formArvore->Pastas()->index(0, 0));
        formArvore->treeViewPastas->expand(c);
        formArvore->treeViewPastas->setCurrentIndex(formArvore->Pastas()->index(0, 0, c));
        Guarda(formArvore);
        TPedidoDestino pedido;
        pedido.destino = u"Z:\\restaurado\\";
        destino = std::make_unique<TModeloDestino>(pedido);
        Guarda(new TRestaurarItemForm(nullptr, *destino));
        pedido.pathCompleto = true;
        destinoCompleto = std::make_unique<TModeloDestino>(pedido);
        Guarda(new TRestaurarItemForm(nullptr, *destinoCompleto));
        Guarda(new TConfirmFileOverwriteForm(
            nullptr, MontaPerguntaSobrescrita(W("Z:\\restaurado\\relatório.docx"), 45300.5,
                                              123456789, W("C:\\relatório.docx"), 0, true, 0)));
        Guarda(new TMessageSimParaTotosForm(
            nullptr, {kTituloAplicacao, u"C:\\dados\\a.txt",
                      MensagemContinuar(W("Falha de CRC no arquivo restaurado.")), true}));
        senha = std::make_unique<TModeloSenha>(u"x");
        Guarda(new TSenhaForm(nullptr, *senha));
        Guarda(new TInputStrForm(nullptr, PedidoDeSenhaZip()));
        Guarda(new TMessageComTimeoutForm(
            nullptr, W("Restauração concluída com sucesso. 1.234 arquivos restaurados."),
            kTituloAplicacao, estilo::kAviso, 1, false));
        Guarda(new TMessageComTimeoutForm(nullptr, W("Restauração concluída com erros."),
                                          kTituloAplicacao, estilo::kErro, 1, true));
        auto* progresso = new TProgressBackupForm(nullptr);
        TDadosProgresso dados;
        dados.tamanhoTotal = 900LL * 1024 * 1024 * 1024;
        dados.quantArquivosTotal = 1234567;
        progresso->Prepara(dados);
        progresso->SetTamanhoParcial(dados.tamanhoTotal / 3);
        progresso->SetQuantArquivosParcial(411522);
        progresso->SetMensagem(W("Z:\\backups\\diário.zip"));
        progresso->SetArquivo(W("C:\\dados\\relatório.docx"));
        progresso->SetDataSecundario(0, 100, true);
        Guarda(progresso);
        // A de sempre, sem a segunda barra, com os textos chegando depois de aberta.
        auto* simples = new TProgressBackupForm(nullptr);
        simples->Prepara(dados);
        simples->setObjectName("TProgressBackupFormSimples");
        Guarda(simples);
        auto* espera = new TWaitForm(nullptr);
        espera->Atualiza(W("Lendo a fita..."), false);
        Guarda(espera);
        Guarda(new TPesquisaBaseForm(nullptr, W("Montando árvore do arquivo:"),
                                     W("Pesquisando informações no arquivo:"), u"Z:\\x.zip"));
        for (QWidget* w : janelas) {
            w->show();
        }
        simples->SetMensagem(W("Posicionando a fita..."));
        simples->SetArquivo(W("C:\\dados\\relatório.docx"));
        simples->Atualiza();
        QApplication::processEvents();
        for (QWidget* w : janelas) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w)) << w->objectName().toStdString();
        }
    }
    ~TodasAsJanelas() {
        for (QWidget* w : janelas) {
            delete w;
        }
        estado::ReiniciaTudo();
        plataforma::UnidadesDeFita::Global().Reinicia();
    }

    std::vector<QWidget*> janelas;

  private:
    void Guarda(QWidget* w) { janelas.push_back(w); }
    TInteracaoRoteirizada roteiro;
    std::unique_ptr<TModeloListaDeVolumes> volumes;
    std::unique_ptr<TModeloListaDeArquivos> lista;
    std::unique_ptr<TModeloArvoreDeArquivos> arvore;
    std::unique_ptr<TModeloDestino> destino, destinoCompleto;
    std::unique_ptr<TModeloSenha> senha;
};

// Os textos cortados de uma janela: rótulos e botões menores que o texto, rótulos
// que quebram linhas sem altura, colunas escondidas ou estreitas.
std::vector<std::string> TextosCortados(QWidget* janela) {
    std::vector<std::string> r;
    auto falta = [&](QWidget* w, const QString& texto) {
        r.push_back(janela->objectName().toStdString() + "/" + w->objectName().toStdString() +
                    ": " + texto.toStdString());
    };
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(janela) || qobject_cast<TRotuloDeCaminho*>(w)) {
            continue;  // caminhos são encurtados de propósito
        }
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty()) {
                continue;
            }
            // Rótulos que ignoram a largura pedida mostram caminhos encurtados: só a
            // altura conta.
            if (l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) {
                if (l->height() < l->sizeHint().height()) {
                    falta(l, l->text());
                }
                continue;
            }
            const bool cabe = l->wordWrap() ? l->heightForWidth(l->width()) <= l->height()
                                            : l->width() >= l->sizeHint().width() &&
                                                  l->height() >= l->sizeHint().height();
            if (!cabe) {
                falta(l, l->text());
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->width() < b->sizeHint().width() || b->height() < b->sizeHint().height()) {
                falta(b, b->text());
            }
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->width() < c->sizeHint().width()) {
                falta(c, c->currentText());
            }
        } else if (auto* v = qobject_cast<QTreeView*>(w); v && !v->isHeaderHidden()) {
            QHeaderView* h = v->header();
            int soma = 0;
            for (int s = 0; s < h->count(); ++s) {
                soma += h->sectionSize(s);
                const QString titulo = v->model()->headerData(s, Qt::Horizontal).toString();
                if (h->sectionSize(s) < h->sectionSizeHint(s) ||
                    h->sectionSize(s) < static_cast<QAbstractItemView*>(v)->sizeHintForColumn(s)) {
                    falta(v, titulo);
                }
            }
            if (soma > v->viewport()->width()) {
                falta(v, "colunas além da largura da lista");
            }
        }
    }
    return r;
}

class Aparencia : public ::testing::Test {
  protected:
    void TearDown() override {
        QApplication::setFont(pFonteAntes);
        DescartaRespostas();
    }
    QFont pFonteAntes = QApplication::font();
};

TEST_F(Aparencia, TextosInteirosDe9A12Pontos) {
    for (double pontos : {9.0, 10.5, 12.0}) {
        QFont f = pFonteAntes;
        f.setPointSizeF(pontos);
        QApplication::setFont(f);
        PastaDeTeste pasta;
        TodasAsJanelas todas(pasta);
        ASSERT_EQ(todas.janelas.size(), 16u);
        for (QWidget* j : todas.janelas) {
            for (const std::string& cortado : TextosCortados(j)) {
                ADD_FAILURE() << pontos << " pt: " << cortado;
            }
        }
    }
}

// Palavras dos textos próprios do Qt que só aparecem quando a tradução falta.
const QRegularExpression kIngles(
    "\\b(Open|Cancel|Choose|Look in|File name|Files of type|Directory|Folder|Back|Forward|"
    "Parent Directory|Create New Folder|List View|Detail View|Name|Size|Type|Date Modified|"
    "Undo|Redo|Cut|Copy|Paste|Delete|Select All|Computer|My Computer|Yes|Save|Close|Help|"
    "Apply|Reset|Find|Recent Places|Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b");

// Os textos que a pessoa vê numa janela: título, rótulos, botões e dicas,
// listas de escolha, títulos de colunas, ações de menus e a barra lateral do
// diálogo de arquivos.
QStringList TextosVisiveis(QWidget* janela) {
    QStringList r{janela->windowTitle()};
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        r << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w)) {
            r << l->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            r << b->text();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i) {
                r << c->itemText(i);
            }
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            for (int s = 0; s < v->model()->columnCount(v->rootIndex()); ++s) {
                r << v->model()->headerData(s, Qt::Horizontal).toString();
            }
            if (w->objectName() == "sidebar") {
                for (int i = 0; i < v->model()->rowCount(); ++i) {
                    r << v->model()->index(i, 0).data().toString();
                }
            }
        }
    }
    for (QAction* a : janela->findChildren<QAction*>()) {
        r << a->text() << a->toolTip();
    }
    for (QString& t : r) {
        t.remove('&');
    }
    return r;
}

TEST_F(Aparencia, NenhumTextoEmIngles) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "backup.zip", "PK");
    TodasAsJanelas todas(pasta);
    std::vector<QWidget*> janelas = todas.janelas;
    // O diálogo de arquivo da janela principal e o de pastas do destino.
    auto* principal = qobject_cast<TMainForm*>(todas.janelas.front());
    ASSERT_NE(principal, nullptr);
    principal->odOrigem->setDirectory(QString::fromStdString(pasta.Nativa().string()));
    principal->odOrigem->show();
    janelas.push_back(principal->odOrigem);
    QFileDialog pastas;
    pastas.setFileMode(QFileDialog::Directory);
    PreparaDialogoDeArquivos(&pastas);
    pastas.show();
    janelas.push_back(&pastas);
    // O menu de contexto de um campo de texto.
    std::unique_ptr<QMenu> menu(principal->edOrigem->createStandardContextMenu());
    menu->popup(QPoint(0, 0));
    janelas.push_back(menu.get());
    // A data de um arquivo na lista do diálogo de arquivo.
    auto* detalhes = principal->odOrigem->findChild<QTreeView*>("treeView");
    ASSERT_NE(detalhes, nullptr);
    QTRY_VERIFY(detalhes->model()->rowCount(detalhes->rootIndex()) > 0);
    const QString data = detalhes->model()->index(0, 3, detalhes->rootIndex()).data().toString();
    EXPECT_FALSE(data.isEmpty());
    EXPECT_FALSE(kIngles.match(data).hasMatch()) << data.toStdString();

    for (QWidget* j : janelas) {
        for (const QString& t : TextosVisiveis(j)) {
            const auto m = kIngles.match(t);
            EXPECT_FALSE(m.hasMatch())
                << j->objectName().toStdString() << ": \"" << t.toStdString() << "\"";
        }
    }
    // A tradução está lá (e não só textos nossos).
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), "Abrir");
}

// Em escala 2 as figuras são desenhadas com o dobro de pixels (nítidas), não
// ampliadas de uma imagem pequena.
TEST_F(Aparencia, FigurasNitidasEmEscala2) {
    const QIcon figuras[] = {icones::Zip(),        icones::Fita(),       icones::Copia(),
                             icones::FTP(),        icones::CD(),         icones::Relogio(3),
                             icones::Exclamacao(), icones::Pergunta(),   icones::Erro(),
                             icones::Informacao(), icones::Pasta(false), icones::Arquivo("TXT")};
    for (const QIcon& icone : figuras) {
        const QPixmap dupla = icones::Figura(icone, 32, 2.0);
        EXPECT_EQ(dupla.size(), QSize(64, 64)) << icone.name().toStdString();
        EXPECT_DOUBLE_EQ(dupla.devicePixelRatio(), 2.0);
        // Igual ao desenho feito direto em 64 pixels...
        EXPECT_EQ(dupla.toImage(), icone.pixmap(QSize(64, 64), 1.0).toImage())
            << icone.name().toStdString();
        // ...e diferente da figura de 32 pixels ampliada.
        const QImage ampliada =
            icone.pixmap(QSize(32, 32), 1.0)
                .toImage()
                .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_NE(dupla.toImage().convertToFormat(ampliada.format()), ampliada)
            << icone.name().toStdString();
    }
    // Nomes distintos: cada figura é reconhecível.
    EXPECT_NE(icones::Relogio(1).name(), icones::Relogio(2).name());
}

}  // namespace
