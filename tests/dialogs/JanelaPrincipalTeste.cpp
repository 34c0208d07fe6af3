// O modelo da janela principal com um ambiente falso: drives, habilitação,
// validação com as suas mensagens, caminhos nativos, o diálogo de arquivo e o
// pedido entregue ao coordenador.
#include <gtest/gtest.h>

#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "dialogs/ModeloJanelaPrincipal.h"
#include "interacao/Interacao.h"

namespace {

class AmbienteFalso : public TAmbienteJanelaPrincipal {
  public:
    std::vector<TDriveDaLista> drives;
    std::vector<int32_t> disponiveis;  // drives que abrem
    uint32_t proposto = 16384;
    std::vector<uint32_t> guardados;
    int encerrado = 0;
    int consultas = 0;

    std::vector<TDriveDaLista> Drives() override { return drives; }
    bool DriveDisponivel(int32_t n) override {
        ++consultas;
        return std::find(disponiveis.begin(), disponiveis.end(), n) != disponiveis.end();
    }
    uint32_t TamanhoDeBlocoProposto() override { return proposto; }
    void GuardaTamanhoDeBloco(uint32_t t) override { guardados.push_back(t); }
    void Encerra() override { ++encerrado; }
};

TEST(JanelaPrincipal, DrivesEHabilitacao) {
    struct Caso {
        std::vector<TDriveDaLista> drives;
        std::optional<size_t> escolhido;  // na abertura
        bool fitaHabilitada;
    } casos[] = {
        {{}, std::nullopt, false},
        {{{u"Fita virtual", 0}}, 0, true},
        {{{u"A", 0}, {u"B", 3}}, std::nullopt, true},
    };
    for (const auto& c : casos) {
        AmbienteFalso a;
        a.drives = c.drives;
        a.disponiveis = {0, 3};
        TModeloJanelaPrincipal m(a, "/home/ana");
        EXPECT_EQ(m.DriveEscolhido(), c.escolhido);
        EXPECT_EQ(m.Origem(), TOrigemDoBackup::Arquivo);
        EXPECT_TRUE(m.Estado().origem);
        EXPECT_EQ(m.Estado().fita, c.fitaHabilitada);
        EXPECT_FALSE(m.Estado().drives);  // só com "Fita" escolhida
        EXPECT_FALSE(m.Estado().tamanhoBloco);
        m.EscolheFita();
        EXPECT_EQ(m.Origem(), c.fitaHabilitada ? TOrigemDoBackup::Fita : TOrigemDoBackup::Arquivo);
        EXPECT_EQ(m.Estado().drives, c.fitaHabilitada);
        EXPECT_EQ(m.Estado().origem, !c.fitaHabilitada);
        EXPECT_EQ(m.EscolheArquivo(), TCampoPrincipal::Origem);
        EXPECT_TRUE(m.Estado().origem);
    }
}

TEST(JanelaPrincipal, DriveQueNaoAbreDesabilitaOTamanho) {
    AmbienteFalso a;
    a.drives = {{u"A", 0}, {u"B", 3}};
    a.disponiveis = {3};
    a.proposto = 65536;
    TModeloJanelaPrincipal m(a, "");
    EXPECT_EQ(m.TextoTamanhoBloco(), u"65536");
    EXPECT_EQ(a.consultas, 0);  // sem fita escolhida nada é aberto
    m.EscolheFita();
    EXPECT_TRUE(m.Estado().tamanhoBloco);  // nenhum drive escolhido ainda
    m.EscolheDrive(0);
    EXPECT_FALSE(m.Estado().tamanhoBloco);
    m.EscolheDrive(1);
    EXPECT_TRUE(m.Estado().tamanhoBloco);
    m.EscolheDrive(7);  // fora da lista: nenhum
    EXPECT_EQ(m.DriveEscolhido(), std::nullopt);
}

TEST(JanelaPrincipal, ValidacaoDaFita) {
    struct Caso {
        const char16_t* tamanho;
        std::optional<size_t> drive;
        const char* mensagem;  // vazia: aceita
        TCampoPrincipal foco;
    } casos[] = {
        {u"abc", 0, "O tamanho do bloco deve ser um número inteiro.",
         TCampoPrincipal::TamanhoBloco},
        {u"", 0, "O tamanho do bloco deve ser um número inteiro.", TCampoPrincipal::TamanhoBloco},
        {u"-512", 0, "O tamanho do bloco deve ser um número inteiro.",
         TCampoPrincipal::TamanhoBloco},
        {u"99999999999", 0, "O tamanho do bloco deve ser um número inteiro.",
         TCampoPrincipal::TamanhoBloco},
        {u"32768", std::nullopt, "Selecione um drive de fita.", TCampoPrincipal::Drives},
        {u"+4096", 1, "", TCampoPrincipal::Nenhum},
    };
    for (const auto& c : casos) {
        AmbienteFalso a;
        a.drives = {{u"A", 0}, {u"B", 3}};
        TModeloJanelaPrincipal m(a, "");
        m.EscolheFita();
        m.EscolheDrive(c.drive);
        m.DefineTextoTamanhoBloco(c.tamanho);
        const TValidacaoPrincipal v = m.Valida();
        EXPECT_EQ(v.ok, *c.mensagem == 0) << c.mensagem;
        EXPECT_EQ(v.mensagem, W(c.mensagem));
        EXPECT_EQ(v.foco, c.foco);
        if (!v.ok) {
            EXPECT_EQ(v.flags, estilo::kErro);
        } else {
            EXPECT_EQ(m.Pedido().origem, TOrigemDoBackup::Fita);
            EXPECT_EQ(m.Pedido().drive, 3);
            EXPECT_EQ(m.Pedido().tamanhoBloco, 4096u);
        }
        // O tamanho convertido vai à configuração antes de se olhar o drive.
        const bool inteiro = c.foco != TCampoPrincipal::TamanhoBloco;
        EXPECT_EQ(a.guardados.size(), inteiro ? 1u : 0u);
    }
}

TEST(JanelaPrincipal, ValidacaoDoArquivo) {
    KAP_PULA_NO_WINDOWS(
        "a forma nativa digitada e escolhida é a do POSIX (Z:, file://): o "
        "programa com janelas não é construído no Windows");
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "backup.zip", "PK");
    const std::string nativo = (pasta / "backup.zip").string();
    const WideString programa = pasta.Programa() + u"\\backup.zip";
    struct Caso {
        WideString digitado;
        bool ok;
        WideString comeco;  // da mensagem
        uint32_t flags;
        WideString campoDepois;
    } casos[] = {
        {programa, true, u"", 0, programa},
        {texto::DeUtf8(nativo), true, u"", 0, programa},
        {texto::DeUtf8("file://" + nativo), true, u"", 0, programa},
        {u"arquivo.zip", false, W("Origem inválida. A origem deve:"), estilo::kAviso,
         u"arquivo.zip"},
        {pasta.Programa() + u"\\", false, W("Nome do arquivo de origem inválido."), estilo::kAviso,
         pasta.Programa() + u"\\"},
        {pasta.Programa() + u"\\nao.zip", false,
         u"O arquivo \"" + pasta.Programa() + W("\\nao.zip\" não existe."), estilo::kErro,
         pasta.Programa() + u"\\nao.zip"},
        {texto::DeUtf8((pasta / "nao.zip").string()), false,
         u"O arquivo \"" + pasta.Programa() + W("\\nao.zip\" não existe."), estilo::kErro,
         pasta.Programa() + u"\\nao.zip"},
    };
    for (const auto& c : casos) {
        AmbienteFalso a;
        TModeloJanelaPrincipal m(a, "/home/ana");
        m.DefineTextoOrigem(c.digitado);
        const TValidacaoPrincipal v = m.Valida();
        const std::string nome = texto::ParaUtf8(c.digitado);
        EXPECT_EQ(v.ok, c.ok) << nome;
        EXPECT_EQ(v.mensagem.rfind(c.comeco, 0), 0u) << texto::ParaUtf8(v.mensagem);
        EXPECT_EQ(v.flags, c.flags) << nome;
        EXPECT_EQ(v.foco, c.ok ? TCampoPrincipal::Nenhum : TCampoPrincipal::Origem) << nome;
        EXPECT_EQ(m.TextoOrigem(), c.campoDepois) << nome;
        if (c.ok) {
            EXPECT_EQ(m.Pedido().arquivoZip, programa);
            EXPECT_EQ(m.Pedido().origem, TOrigemDoBackup::Arquivo);
        }
    }
}

// A mensagem da origem sem unidade ensina também a forma nativa.
TEST(JanelaPrincipal, OrigemInvalidaMostraAFormaNativa) {
    AmbienteFalso a;
    TModeloJanelaPrincipal m(a, "/home/ana");
    m.DefineTextoOrigem(u"dados\\backup.zip");
    const WideString msg = m.Valida().mensagem;
    EXPECT_NE(msg.find(u"\"/home/ana/backup.zip\""), WideString::npos) << texto::ParaUtf8(msg);
    EXPECT_NE(msg.find(u"\"Z:\\home\\ana\\backup.zip\""), WideString::npos);
}

TEST(JanelaPrincipal, AberturaDoDialogoDeArquivo) {
    KAP_PULA_NO_WINDOWS(
        "a forma nativa digitada e escolhida é a do POSIX (Z:, file://): o "
        "programa com janelas não é construído no Windows");
    struct Caso {
        const char* campo;
        const char* pasta;
        const char* arquivo;
    } casos[] = {
        {"Z:\\srv\\backups\\", "/srv/backups", ""},
        {"Z:\\srv\\x.zip", "", "/srv/x.zip"},
        {"/srv/backups/", "/srv/backups", ""},  // nativo digitado
        {"", "", ""},
        {"Q:\\x.zip", "", ""},  // unidade não mapeada: onde estiver
    };
    for (const auto& c : casos) {
        AmbienteFalso a;
        TModeloJanelaPrincipal m(a, "");
        m.DefineTextoOrigem(W(c.campo));
        const TAberturaDoDialogo d = m.AberturaDoDialogo();
        EXPECT_EQ(d.pasta, c.pasta) << c.campo;
        EXPECT_EQ(d.arquivo, c.arquivo) << c.campo;
    }
    AmbienteFalso a;
    TModeloJanelaPrincipal m(a, "");
    m.ArquivoEscolhidoNoDialogo("/srv/b/BACKUP.ZIP");
    EXPECT_EQ(m.TextoOrigem(), u"Z:\\srv\\b\\BACKUP.ZIP");
}

TEST(JanelaPrincipal, DepoisDaRestauracaoEFechamento) {
    AmbienteFalso a;
    a.drives = {{u"A", 0}};
    TModeloJanelaPrincipal m(a, "");
    m.DefineTextoOrigem(u"Z:\\x.zip");
    EXPECT_EQ(m.DepoisDaRestauracao(), TCampoPrincipal::Origem);
    EXPECT_EQ(m.TextoOrigem(), u"");
    m.EscolheFita();
    EXPECT_EQ(m.DepoisDaRestauracao(), TCampoPrincipal::Nenhum);
    m.Encerra();
    EXPECT_EQ(a.encerrado, 1);
}

// OK e Testar: habilitados nas duas origens, desabilitados enquanto uma execução
// está em curso (uma por vez), de volta no fim.
TEST(JanelaPrincipal, UmaExecucaoPorVez) {
    AmbienteFalso a;
    a.drives = {{u"A", 0}};
    TModeloJanelaPrincipal m(a, "");
    EXPECT_TRUE(m.Estado().executar);
    m.EscolheFita();
    EXPECT_TRUE(m.Estado().executar);
    ASSERT_TRUE(m.Comeca());
    EXPECT_TRUE(m.EmCurso());
    EXPECT_FALSE(m.Estado().executar);
    EXPECT_FALSE(m.Comeca());  // a segunda espera o fim da primeira
    m.EscolheArquivo();
    EXPECT_FALSE(m.Estado().executar);  // trocar a origem não libera
    m.DepoisDaRestauracao();
    EXPECT_FALSE(m.EmCurso());
    EXPECT_TRUE(m.Estado().executar);
    EXPECT_TRUE(m.Comeca());
}

TEST(JanelaPrincipal, NomeInicialDoDialogo) {
    EXPECT_EQ(NomeInicialDoDialogo(u"Z:\\dados\\"), u"Z:\\dados\\*");
    EXPECT_EQ(NomeInicialDoDialogo(u"C:"), u"C:*");
    EXPECT_EQ(NomeInicialDoDialogo(u"Z:\\a.zip"), u"Z:\\a.zip");
    EXPECT_EQ(NomeInicialDoDialogo(u""), u"");
}

TEST(JanelaPrincipal, ConverteTamanhoBloco) {
    struct Caso {
        const char16_t* texto;
        bool ok;
        uint32_t valor;
    } casos[] = {
        {u"16384", true, 16384},   {u"+512", true, 512},
        {u"-0", true, 0},          {u"4294967295", true, 4294967295u},
        {u"4294967296", false, 0}, {u"-1", false, 0},
        {u"", false, 0},           {u"+", false, 0},
        {u"12 ", false, 0},        {u"0x10", false, 0},
    };
    for (const auto& c : casos) {
        uint32_t v = 7;
        EXPECT_EQ(ConverteTamanhoBloco(c.texto, v), c.ok) << texto::ParaUtf8(c.texto);
        if (c.ok) {
            EXPECT_EQ(v, c.valor);
        }
    }
}

}  // namespace
