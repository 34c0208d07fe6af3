// Uma restauração ZIP e uma de fita do começo ao fim pelas janelas de verdade: a
// janela principal, a árvore ou os volumes, o destino e o aviso final, com a porta
// Qt instalada para os motores.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "../app/VolumesDeTeste.h"
#include "ApoioTesteQt.h"
#include "PastaTemporaria.h"
#include "app/Inicio.h"
#include "foundation/Log.h"
#include "gera/VolumeFita.h"
#include "gera/ZipEntrada.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"
#include "qt/InteracaoQt.h"
#include "qt/MainForm.h"
#include "qt/TextoQt.h"

namespace fs = std::filesystem;

namespace {

class RestauracaoPelasJanelas : public ::testing::Test {
  protected:
    void SetUp() override {
        Reinicia();
        fs::create_directories(pasta / "logs");
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\logs\\");
    }
    void TearDown() override {
        EXPECT_EQ(RespostasPendentes(), 0) << "janela esperada não apareceu";
        DescartaRespostas();
        janela.reset();
        Reinicia();
    }
    static void Reinicia() {
        estado::ReiniciaTudo();
        plataforma::UnidadesDeFita::Global().DefineReserva(nullptr);
    }
    TMainForm& Abre() {
        IniciaProcesso();
        janela = std::make_unique<TMainForm>(porta);
        porta.DefinePrincipal(janela.get());
        janela->show();
        return *janela;
    }
    // O destino digitado no diálogo, confirmado com OK.
    void RespondeDestino() {
        QuandoAparecer([this](QWidget* j) {
            EXPECT_EQ(j->windowTitle(), "Restaurar backup");
            auto* ed = j->findChild<QLineEdit*>("edDestino");
            ASSERT_NE(ed, nullptr);
            ed->clear();
            ed->setText(QS(pasta.Programa() + u"\\rest"));
            emit ed->textEdited(ed->text());
            ClicaBotao(j, "OK");
        });
    }
    // O aviso do fim: o texto fica guardado e a janela é fechada com OK.
    void RespondeAvisoFinal() {
        QuandoAparecer([this](QWidget* j) {
            aviso = TextoDaCaixa(j);  // caixa do sistema, ou o aviso com tempo
            if (auto* l = j->findChild<QLabel*>("lblMessage")) {
                aviso = l->text();
            }
            ClicaBotao(j, "OK");
        });
    }
    // Respostas só com o teclado; cada janela que aparece fica anotada em vistas.
    void EnterNaProxima() {
        QuandoAparecer([this](QWidget* j) {
            vistas << j->objectName();
            Tecla(j, Qt::Key_Return);
        });
    }
    void DestinoNativoEEnter() {
        QuandoAparecer([this](QWidget* j) {
            vistas << j->objectName();
            Digita(j, QString::fromStdString((pasta / "rest").string()));
            Tecla(j, Qt::Key_Return);
        });
    }
    void AvisoFinalComEnter() {
        QuandoAparecer([this](QWidget* j) {
            vistas << j->objectName();
            aviso = TextoDaCaixa(j);  // caixa do sistema, ou o aviso com tempo
            if (auto* l = j->findChild<QLabel*>("lblMessage")) {
                aviso = l->text();
            }
            Tecla(j, Qt::Key_Return);
        });
    }
    // A unidade 0 sobre uma fita de um volume, "Diário" (docs\\a.txt e b.txt), com
    // blocos de 4096 bytes.
    void RegistraFitaDeExemplo() {
        gera::FitaSimples f;
        f.tamanhoBloco = 4096;
        f.volumes = {
            VolumeDeTeste(u"Diário", {ItemDeTeste(u"docs\\"), ItemDeTeste(u"docs\\a.txt", "aaa"),
                                      ItemDeTeste(u"b.txt", std::string(10000, 'b'))})};
        gera::GravaImagemSimh(gera::MontaFitaSimples(f), pasta / "fita.tap");
        plataforma::ConfiguracaoFitaVirtual c;
        c.imagens = {(pasta / "fita.tap").string()};
        plataforma::UnidadesDeFita::Global().RegistraVirtual(0, c);
    }
    std::string Restaurado(const std::string& rel) {
        return LeArquivoInteiro(pasta / ("rest/" + rel));
    }

    PastaDeTeste pasta;
    TInteracaoQt porta;
    std::unique_ptr<TMainForm> janela;
    QString aviso;
    QStringList vistas;
};

TEST_F(RestauracaoPelasJanelas, ZipInteiro) {
    gera::GravaZip(pasta / "backup.zip",
                   {gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", "aaaa"),
                    gera::ArquivoZip(W("docs\\ção.txt"), std::string(70000, 'c')),
                    gera::ArquivoZip(u"b.txt", "b")},
                   {});
    TMainForm& j = Abre();
    j.edOrigem->setText(QS(pasta.Programa() + u"\\backup.zip"));
    QuandoAparecer([](QWidget* arvore) {
        EXPECT_EQ(arvore->objectName(), "TSelecionaArquivosArvoreForm");
        EXPECT_TRUE(arvore->findChild<QCheckBox*>("cbTodos")->isChecked());
        ClicaBotao(arvore, "Restaurar");
    });
    RespondeDestino();
    RespondeAvisoFinal();
    j.btnOk->click();
    EXPECT_EQ(Restaurado("docs/a.txt"), "aaaa");
    EXPECT_EQ(Restaurado("docs/ção.txt"), std::string(70000, 'c'));
    EXPECT_EQ(Restaurado("b.txt"), "b");
    EXPECT_EQ(aviso, QString::fromUtf8("Restauração realizada com êxito."));
    EXPECT_TRUE(j.edOrigem->text().isEmpty());  // pronta para outra
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(porta.JanelaProgresso(), nullptr);
}

TEST_F(RestauracaoPelasJanelas, FitaUmVolume) {
    RegistraFitaDeExemplo();
    TMainForm& j = Abre();
    ASSERT_EQ(j.coNomesFitas->currentIndex(), 0);
    j.rbFita->click();
    j.edTamanhoBloco->setText("4096");
    QuandoAparecer([](QWidget* volumes) {
        EXPECT_EQ(volumes->objectName(), "TSelecionaBVForm");
        auto* lista = volumes->findChild<QTreeView*>("lvBVHeaders");
        ASSERT_EQ(LinhasDaLista(lista), 1);
        EXPECT_EQ(TextoDaCelula(lista, 0, 0), QString::fromUtf8("Diário"));
        EscolheLinha(lista, 0);
        volumes->findChild<QRadioButton*>("rbTodos")->click();
        ClicaBotao(volumes, "Restaurar");
    });
    RespondeDestino();
    RespondeAvisoFinal();
    // A lista de volumes volta depois de cada volume: "Fechar" termina.
    QuandoAparecer([](QWidget* volumes) {
        EXPECT_EQ(volumes->objectName(), "TSelecionaBVForm");
        ClicaBotao(volumes, "Fechar");
    });
    j.btnOk->click();
    EXPECT_EQ(Restaurado("docs/a.txt"), "aaa");
    EXPECT_EQ(Restaurado("b.txt"), std::string(10000, 'b'));
    EXPECT_FALSE(aviso.isEmpty());
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(porta.JanelaProgresso(), nullptr);
}

// Só o teclado, como uma pessoa: o caminho nativo do backup digitado, Enter em
// cada janela (árvore, destino nativo digitado, aviso final), e tudo restaurado.
TEST_F(RestauracaoPelasJanelas, ZipSoPeloTeclado) {
    gera::GravaZip(pasta / "meu backup.zip",
                   {gera::PastaZip(u"docs\\"), gera::ArquivoZip(u"docs\\a.txt", "aaaa"),
                    gera::ArquivoZip(W("docs\\ção.txt"), std::string(70000, 'c')),
                    gera::ArquivoZip(u"b.txt", "b")},
                   {});
    TMainForm& j = Abre();
    ASSERT_EQ(j.focusWidget(), j.edOrigem);
    Digita(&j, QString::fromStdString((pasta / "meu backup.zip").string()));
    EnterNaProxima();  // árvore: Restaurar, com "Restaurar todos"
    DestinoNativoEEnter();
    AvisoFinalComEnter();
    Tecla(&j, Qt::Key_Return);
    EXPECT_EQ(vistas, QStringList({"TSelecionaArquivosArvoreForm", "TRestaurarItemForm",
                                   "TMessageComTimeoutForm"}));
    EXPECT_EQ(Restaurado("docs/a.txt"), "aaaa");
    EXPECT_EQ(Restaurado("docs/ção.txt"), std::string(70000, 'c'));
    EXPECT_EQ(Restaurado("b.txt"), "b");
    EXPECT_EQ(aviso, QString::fromUtf8("Restauração realizada com êxito."));
    EXPECT_TRUE(j.edOrigem->text().isEmpty());
}

// A fita só pelo teclado: Alt+F escolhe a fita (o único drive já vem escolhido),
// Alt+M vai ao tamanho de bloco, Enter em cada janela; a lista de volumes abre no
// primeiro volume; Esc fecha a lista quando ela volta.
TEST_F(RestauracaoPelasJanelas, FitaSoPeloTeclado) {
    RegistraFitaDeExemplo();
    TMainForm& j = Abre();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    Tecla(&j, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(j.rbFita->isChecked());
    Tecla(&j, Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(j.focusWidget(), j.edTamanhoBloco);
    Digita(&j, "4096");  // o texto proposto vem selecionado
    EXPECT_EQ(j.edTamanhoBloco->text(), "4096");
    EnterNaProxima();  // volumes: o primeiro, "Selecionar arquivos"
    EnterNaProxima();  // árvore
    DestinoNativoEEnter();
    AvisoFinalComEnter();
    QuandoAparecer([&](QWidget* volumes) {
        vistas << volumes->objectName();
        Tecla(volumes, Qt::Key_Escape);
    });
    Tecla(&j, Qt::Key_Return);
    EXPECT_EQ(vistas, QStringList({"TSelecionaBVForm", "TSelecionaArquivosArvoreForm",
                                   "TRestaurarItemForm", "caixaDeMensagem", "TSelecionaBVForm"}));
    EXPECT_EQ(Restaurado("docs/a.txt"), "aaa");
    EXPECT_EQ(Restaurado("b.txt"), std::string(10000, 'b'));
    EXPECT_FALSE(aviso.isEmpty());
}

// Os arquivos e pastas abaixo de raiz (menos os logs), para ver que nada foi gravado.
std::set<fs::path> Conteudo(const fs::path& raiz) {
    std::set<fs::path> r;
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        if (e.path().parent_path() != raiz / "logs" && e.path() != raiz / "logs") {
            r.insert(e.path());
        }
    }
    return r;
}

// Testar: a árvore de sempre, nenhum diálogo de destino, e o aviso fala do teste;
// nada é gravado. O membro danificado (um byte trocado nos dados armazenados) falha
// na conferência, o usuário segue, e o aviso conta a falha.
TEST_F(RestauracaoPelasJanelas, TestarZip) {
    struct Caso {
        bool danificado;
        const char* aviso;
    };
    const Caso casos[] = {
        {false, "Teste concluído: nenhum problema encontrado."},
        {true, "Teste concluído com falhas: 1 item falhou na conferência."},
    };
    TMainForm& j = Abre();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.danificado);
        const fs::path zip = pasta / "backup.zip";
        fs::remove(zip);
        const gera::MapaZip mapa = gera::GravaZip(
            zip,
            {gera::ArquivoZip(u"a.txt", std::string(5000, 'a'), gera::MetodoZip::Armazenado),
             gera::ArquivoZip(u"docs\\b.txt", "bbb")},
            {});
        if (c.danificado) {
            std::fstream f(zip, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(mapa.entradas[0].dados + 100));
            f.put('x');
        }
        const std::set<fs::path> antes = Conteudo(pasta.Nativa());
        vistas.clear();
        aviso.clear();
        j.edOrigem->setText(QS(pasta.Programa() + u"\\backup.zip"));
        QuandoAparecer([this](QWidget* arvore) {
            vistas << arvore->objectName();
            ClicaBotao(arvore, "Restaurar");
        });
        if (c.danificado) {
            QuandoAparecer([this](QWidget* pergunta) {
                vistas << pergunta->objectName();
                ClicaBotao(pergunta, "Sim");
            });
        }
        AvisoFinalComEnter();
        j.btnTestar->click();
        EXPECT_EQ(vistas.first(), "TSelecionaArquivosArvoreForm");
        EXPECT_FALSE(vistas.contains("TRestaurarItemForm"));  // sem destino
        EXPECT_EQ(vistas.size(), c.danificado ? 3 : 2);
        EXPECT_EQ(aviso, QString::fromUtf8(c.aviso));
        EXPECT_EQ(Conteudo(pasta.Nativa()), antes);
        EXPECT_FALSE(fs::exists("/kap-restaura-testar"));
        EXPECT_TRUE(j.btnTestar->isEnabled());
        EXPECT_TRUE(j.btnOk->isEnabled());
        EXPECT_EQ(porta.JanelaProgresso(), nullptr);
    }
}

// Testar uma fita: os volumes e a árvore de sempre, sem destino; o aviso do teste e
// nada gravado.
TEST_F(RestauracaoPelasJanelas, TestarFita) {
    RegistraFitaDeExemplo();
    TMainForm& j = Abre();
    j.rbFita->click();
    j.edTamanhoBloco->setText("4096");
    EnterNaProxima();  // volumes: o primeiro, "Selecionar arquivos"
    EnterNaProxima();  // árvore
    AvisoFinalComEnter();
    QuandoAparecer([this](QWidget* volumes) {
        vistas << volumes->objectName();
        ClicaBotao(volumes, "Fechar");
    });
    const std::set<fs::path> antes = Conteudo(pasta.Nativa());
    j.btnTestar->click();
    EXPECT_EQ(vistas, QStringList({"TSelecionaBVForm", "TSelecionaArquivosArvoreForm",
                                   "caixaDeMensagem", "TSelecionaBVForm"}));
    EXPECT_EQ(aviso, QString::fromUtf8("Teste concluído: nenhum problema encontrado."));
    EXPECT_EQ(Conteudo(pasta.Nativa()), antes);
    EXPECT_FALSE(fs::exists("/kap-restaura-testar"));
}

// Comparar: a pasta escolhida no navegador, sem diálogo de destino; o aviso lista
// as entradas diferentes pelo nome dentro da pasta. A pasta não muda.
TEST_F(RestauracaoPelasJanelas, CompararComUmaPasta) {
    gera::GravaZip(pasta / "backup.zip",
                   {gera::ArquivoZip(u"a.txt", "aaaa"), gera::ArquivoZip(u"docs\\b.txt", "bbb")},
                   {});
    fs::create_directories(pasta / "cmp/docs");
    GravaArquivoInteiro(pasta / "cmp/docs/b.txt", "bbbb");
    TMainForm& j = Abre();
    std::vector<WideString> navegacoes;
    j.navegador = [&](QWidget*, const WideString& inicial) {
        navegacoes.push_back(inicial);
        return pasta.Programa() + u"\\cmp";
    };
    j.edOrigem->setText(QS(pasta.Programa() + u"\\backup.zip"));
    QuandoAparecer([this](QWidget* arvore) {
        vistas << arvore->objectName();
        ClicaBotao(arvore, "Restaurar");
    });
    AvisoFinalComEnter();
    const std::set<fs::path> antes = Conteudo(pasta.Nativa());
    j.btnComparar->click();
    EXPECT_EQ(navegacoes.size(), 1u);
    EXPECT_EQ(vistas, QStringList({"TSelecionaArquivosArvoreForm", "TMessageComTimeoutForm"}));
    EXPECT_TRUE(aviso.startsWith(QString::fromUtf8("Comparação concluída: 2 entradas diferentes:")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("\na.txt (ausente na pasta)")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("\ndocs\\b.txt (tamanho")) << aviso.toStdString();
    EXPECT_EQ(Conteudo(pasta.Nativa()), antes);
    EXPECT_EQ(LeArquivoInteiro(pasta / "cmp/docs/b.txt"), "bbbb");
    EXPECT_TRUE(j.btnComparar->isEnabled());

    // O navegador cancelado: nada começa.
    j.navegador = [](QWidget*, const WideString&) { return WideString(); };
    j.edOrigem->setText(QS(pasta.Programa() + u"\\backup.zip"));
    j.btnComparar->click();
    EXPECT_EQ(vistas.size(), 2);
}

// A pergunta de sobrescrita mostra o mesmo instante do mesmo jeito nas duas
// linhas: o arquivo que existe e o do backup gravados às 23:59:30.
TEST_F(RestauracaoPelasJanelas, SobrescritaComAMesmaHoraNasDuasLinhas) {
    auto entrada = gera::ArquivoZip(u"a.txt", "novo");
    entrada.dataHoraDos = gera::DataHoraDos(2023, 12, 31, 23, 59, 30);
    gera::GravaZip(pasta / "backup.zip", {entrada}, {});
    fs::create_directories(pasta / "rest");
    GravaArquivoInteiro(pasta / "rest/a.txt", "velho");
    std::tm local{};
    local.tm_year = 2023 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    const timespec tempos[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (pasta / "rest/a.txt").c_str(), tempos, 0), 0);
    TMainForm& j = Abre();
    j.edOrigem->setText(QS(pasta.Programa() + u"\\backup.zip"));
    QuandoAparecer([](QWidget* arvore) { ClicaBotao(arvore, "Restaurar"); });
    RespondeDestino();
    QString original, novo;
    QuandoAparecer([&](QWidget* pergunta) {
        EXPECT_EQ(pergunta->objectName(), "TConfirmFileOverwriteForm");
        original = pergunta->findChild<QLabel*>("lblDataArquivoOriginal")->text();
        novo = pergunta->findChild<QLabel*>("lblDataArquivoNovo")->text();
        ClicaBotao(pergunta, "Sim");
    });
    RespondeAvisoFinal();
    j.btnOk->click();
    EXPECT_TRUE(original.startsWith("31/12/2023 23:59 - ")) << original.toStdString();
    EXPECT_TRUE(novo.startsWith("31/12/2023 23:59 - ")) << novo.toStdString();
    EXPECT_EQ(Restaurado("a.txt"), "novo");
}

}  // namespace
