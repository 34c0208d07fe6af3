// Ctrl+C (SIGINT) e SIGTERM em cada fase: abertura, pedido de disco e pergunta
// no terminal, dados de um ZIP e de uma fita, pastas, listagem. O programa sai
// com 3 logo depois do sinal, apaga o arquivo pela metade e a pasta temporária.
#include <gtest/gtest.h>

#include <csignal>

#include <filesystem>
#include <functional>
#include <memory>

#include "../app/VolumesDeTeste.h"
#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/VolumeFita.h"
#include "gera/ZipEntrada.h"

#ifdef _WIN32
// No Windows o pedido chega pelo tratador do console (Ctrl+C, Ctrl+Break), que só um
// processo no mesmo console recebe (GenerateConsoleCtrlEvent); os testes rodam sob o
// Wine sem console, e lá não há como entregar o Ctrl+C ao programa.
TEST(CliSinais, CtrlCNoConsoleDoWindows) {
    GTEST_SKIP() << "sem console sob o Wine: o Ctrl+C (GenerateConsoleCtrlEvent) não chega "
                    "ao programa; os pedidos e a vigia são os mesmos do POSIX, testados lá";
}
#else

namespace fs = std::filesystem;

namespace {

using std::chrono::milliseconds;

// Até quanto tempo depois do sinal o programa deve ter saído. O programa sai em
// menos de um segundo; a folga cobre uma máquina carregada.
constexpr milliseconds kDepoisDoSinal{5000};
// Quanto esperar a fase começar.
constexpr milliseconds kAteAFase{60000};

struct Fase;

// Os backups grandes, gravados uma vez para todos os casos.
class CliSinais : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        fixturas = std::make_unique<PastaDeTeste>();
        const PastaDeTeste& f = *fixturas;
        gera::EntradaZip grande = gera::ArquivoZip(u"grande.bin", "");
        grande.conteudo = gera::ConteudoRepetitivo(512u << 20);
        grande.nivelDeflate = 1;
        gera::GravaZip(f / "grande.zip", {grande});
        gera::GravaZip(f / "pequeno.zip", {gera::ArquivoZip(u"a.txt", "do backup")});

        std::vector<gera::EntradaZip> muitos;
        for (int i = 0; i < 150000; ++i) {
            muitos.push_back(gera::ArquivoZip(u"m\\" + texto::Decimal(i) + u".txt", "m"));
        }
        gera::GravaZip(f / "muitos.zip", muitos);

        std::vector<gera::EntradaZip> pastas;
        for (int i = 0; i < 40000; ++i) {
            pastas.push_back(
                gera::PastaZip(u"p" + texto::Decimal(i / 200) + u"\\" + texto::Decimal(i) + u"\\"));
        }
        gera::GravaZip(f / "pastas.zip", pastas);

        gera::OpcoesZip discos;
        discos.divisao = gera::Divisao::Discos;
        discos.discos = 2;
        const auto mapa = gera::GravaZip(
            f / "discos.zip",
            {gera::ArquivoZip(u"a.txt", std::string(3000, 'a')), gera::ArquivoZip(u"b.txt", "b")},
            discos);
        ultimoDisco = mapa.arquivos.back();

        gera::FitaSimples fita;
        fita.tamanhoBloco = 65536;
        fita.volumes = {
            VolumeDeTeste(u"Grande", {ItemDeTeste(u"fita.bin", std::string(96u << 20, 'f'))})};
        gera::GravaImagemSimh(gera::MontaFitaSimples(fita), f / "grande.tap");
        // Para o teste (que confere um arquivo grande em milissegundos): muitos
        // arquivos pequenos, em blocos pequenos.
        std::vector<gera::ItemDoVolume> itens;
        for (int i = 0; i < 300000; ++i) {
            itens.push_back(ItemDeTeste(u"m\\" + texto::Decimal(i) + u".txt", "m"));
        }
        gera::FitaSimples muitas;
        muitas.tamanhoBloco = 512;
        muitas.volumes = {VolumeDeTeste(u"Muitos", itens)};
        gera::GravaImagemSimh(gera::MontaFitaSimples(muitas), f / "muitos.tap");
    }
    static void TearDownTestSuite() { fixturas.reset(); }

    void SetUp() override { fs::create_directories(Temporaria()); }
    static fs::path Fixtura(const std::string& nome) { return *fixturas / nome; }
    fs::path Temporaria() const { return pasta / "tmp"; }
    bool TemporariaVazia() const { return fs::is_empty(Temporaria()); }
    fs::path Destino() const { return pasta / "rest"; }
    void Roda(const Fase& fase, int sinal);

    static std::unique_ptr<PastaDeTeste> fixturas;
    static fs::path ultimoDisco;
    PastaDeTeste pasta;
};

std::unique_ptr<PastaDeTeste> CliSinais::fixturas;
fs::path CliSinais::ultimoDisco;

bool Existe(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool NaoVazio(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec) && fs::file_size(p, ec) > 0;
}

// Os temporários da restauração na pasta ("~kap" + 8 dígitos hexadecimais + ".tmp").
std::vector<fs::path> Temporarios(const fs::path& pasta) {
    std::vector<fs::path> r;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pasta, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() == 16 && n.rfind("~kap", 0) == 0 && n.substr(12) == ".tmp") {
            r.push_back(e.path());
        }
    }
    return r;
}

// Os dados de um arquivo já estão sendo gravados: o temporário dele cresce (o nome
// final só aparece com o arquivo completo).
bool GravandoEm(const fs::path& pasta) {
    for (const fs::path& t : Temporarios(pasta)) {
        if (NaoVazio(t)) {
            return true;
        }
    }
    return false;
}

struct Fase {
    const char* nome;
    std::function<std::vector<std::string>(const CliSinais&)> args;
    bool terminal;
    // A fase começou (o sinal é mandado então).
    std::function<bool(TProcessoCli&, const CliSinais&)> comecou;
    // O arquivo pela metade, que não pode ficar (vazio: nenhum).
    std::function<fs::path(const CliSinais&)> naoFica;
};

void CliSinais::Roda(const Fase& fase, int sinal) {
    fs::remove_all(Destino());
    fs::remove_all(Temporaria());
    fs::create_directories(Temporaria());
    TOpcoesProcessoCli opcoes;
    opcoes.terminal = fase.terminal;
    TProcessoCli p(fase.args(*this), pasta.Nativa(),
                   opcoes.Ambiente(kVariavelDaPastaTemporaria, Temporaria().string()));
    ASSERT_TRUE(p.EsperaQue([&] { return fase.comecou(p, *this); }, kAteAFase))
        << "a fase não começou";
    ASSERT_FALSE(p.Terminou()) << "terminou antes do sinal";
    p.Interrompe(sinal);
    const auto e = p.Espera(kDepoisDoSinal);
    EXPECT_EQ(e.codigo, 3) << e.erros;
    EXPECT_NE(e.erros.find("kap-restaura-cli: interrompido."), std::string::npos) << e.erros;
    EXPECT_TRUE(TemporariaVazia());
    if (fase.naoFica) {
        EXPECT_FALSE(Existe(fase.naoFica(*this))) << fase.naoFica(*this);
    }
    EXPECT_TRUE(Temporarios(Destino()).empty()) << "ficou um temporário no destino";
}

// A linha de progresso do teste já mostra um arquivo sendo conferido. Sem nada
// gravado, um arquivo grande é conferido em milissegundos: as fases do teste usam
// backups de muitos arquivos.
bool ConferindoNoTeste(TProcessoCli& p, const std::string& arquivo) {
    return p.Tela().find(arquivo) != std::string::npos;
}

const Fase kFases[] = {
    {"abertura de 150.000 entradas",
     [](const CliSinais& t) {
         // Com --disco o programa cria a sua pasta temporária (o link) antes de abrir.
         return std::vector<std::string>{"testar", "--disco", (t.Fixtura("muitos.zip")).string()};
     },
     false, [](TProcessoCli&, const CliSinais& t) { return !fs::is_empty(t.Temporaria()); },
     nullptr},
    {"listagem de 150.000 entradas",
     [](const CliSinais& t) {
         return std::vector<std::string>{"listar", (t.Fixtura("muitos.zip")).string()};
     },
     false, [](TProcessoCli&, const CliSinais& t) { return NaoVazio(t.pasta / "cli.out"); },
     nullptr},
    {"pedido de disco no terminal",
     [](const CliSinais& t) {
         return std::vector<std::string>{"testar", CliSinais::ultimoDisco.string()};
     },
     true,
     [](TProcessoCli& p, const CliSinais&) {
         return p.Tela().find("Por favor, insira o disco #1.") != std::string::npos;
     },
     nullptr},
    {"pergunta de sobrescrita no terminal",
     [](const CliSinais& t) {
         fs::create_directories(t.Destino());
         GravaArquivoInteiro(t.Destino() / "a.txt", "meu");
         return std::vector<std::string>{"restaurar", "--disco", t.Fixtura("pequeno.zip").string(),
                                         "--destino", t.Destino().string()};
     },
     true,
     [](TProcessoCli& p, const CliSinais&) {
         return p.Tela().find("Trocar arquivo:") != std::string::npos;
     },
     nullptr},
    {"dados de um ZIP",
     [](const CliSinais& t) {
         return std::vector<std::string>{"restaurar", t.Fixtura("grande.zip").string(), "--destino",
                                         t.Destino().string()};
     },
     false, [](TProcessoCli&, const CliSinais& t) { return GravandoEm(t.Destino()); },
     [](const CliSinais& t) { return t.Destino() / "grande.bin"; }},
    {"dados de um ZIP no teste",
     [](const CliSinais& t) {
         return std::vector<std::string>{"testar", t.Fixtura("muitos.zip").string()};
     },
     true,
     // O teste não grava nada: a linha de progresso já mostra os membros.
     [](TProcessoCli& p, const CliSinais&) { return ConferindoNoTeste(p, ".txt"); }, nullptr},
    {"pastas vazias",
     [](const CliSinais& t) {
         return std::vector<std::string>{"restaurar", t.Fixtura("pastas.zip").string(), "--destino",
                                         t.Destino().string()};
     },
     false, [](TProcessoCli&, const CliSinais& t) { return Existe(t.Destino() / "p0"); }, nullptr},
    {"dados de uma fita",
     [](const CliSinais& t) {
         return std::vector<std::string>{
             "fita",     "restaurar", "--imagem",  t.Fixtura("grande.tap").string(),
             "--volume", "1",         "--destino", t.Destino().string()};
     },
     false, [](TProcessoCli&, const CliSinais& t) { return GravandoEm(t.Destino()); },
     [](const CliSinais& t) { return t.Destino() / "fita.bin"; }},
    {"dados de uma fita no teste",
     [](const CliSinais& t) {
         return std::vector<std::string>{
             "fita", "testar", "--imagem", t.Fixtura("muitos.tap").string(), "--volume", "1"};
     },
     true, [](TProcessoCli& p, const CliSinais&) { return ConferindoNoTeste(p, ".txt"); }, nullptr},
};

TEST_F(CliSinais, SigtermEmCadaFase) {
    for (const auto& fase : kFases) {
        SCOPED_TRACE(fase.nome);
        Roda(fase, SIGTERM);
    }
}

TEST_F(CliSinais, SigintEmCadaFase) {
    for (const auto& fase : kFases) {
        SCOPED_TRACE(fase.nome);
        Roda(fase, SIGINT);
    }
}

// Com --json, a interrupção também sai como um documento de erro.
TEST_F(CliSinais, InterrupcaoComJson) {
    // Com --disco o programa cria a sua pasta temporária (o link) antes de abrir.
    TProcessoCli p(
        {"listar", "--disco", Fixtura("muitos.zip").string(), "--json"}, pasta.Nativa(),
        TOpcoesProcessoCli().Ambiente(kVariavelDaPastaTemporaria, Temporaria().string()));
    ASSERT_TRUE(p.EsperaQue([&] { return !fs::is_empty(Temporaria()); }, kAteAFase));
    p.Interrompe(SIGTERM);
    const auto e = p.Espera(kDepoisDoSinal);
    EXPECT_EQ(e.codigo, 3);
    EXPECT_EQ(e.saida, "{\"erro\":{\"codigo\":3,\"mensagem\":\"interrompido\"}}\n");
    EXPECT_TRUE(TemporariaVazia());
}

// A resposta do terminal, mesmo interrompida, não apaga o que já existia.
TEST_F(CliSinais, ArquivoExistenteFicaNaPerguntaDeSobrescrita) {
    Roda(kFases[3], SIGINT);
    EXPECT_EQ(LeArquivoInteiro(Destino() / "a.txt"), "meu");
}

}  // namespace

#endif  // _WIN32
