// O confinamento do destino diante de links: com ele vivo, nenhuma chamada por caminho da camada de
// arquivos atravessa um link plantado em qualquer nível abaixo da pasta confinada
// (nos dois percursos: openat2 e nível a nível); o último nome, quando é o link, é
// tratado como link, nunca como o alvo; fora da pasta, e depois do confinamento,
// tudo segue como antes.
#include "platform/Confinamento.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "ConfinamentoApoio.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/posix/Lugar.h"

namespace fs = std::filesystem;
using namespace plataforma;
using namespace apoio_confinamento;

namespace {

struct Chamada {
    const char* nome;
    // Recebe a pasta do destino e a pasta "a\b" abaixo dela (forma do programa).
    std::function<uint32_t(const WideString& destino, const WideString& ab)> faz;
};

// Todas as chamadas por caminho, sobre itens de a\b.
const std::vector<Chamada> kChamadas = {
    {"cria novo",
     [](auto&, auto& ab) { return Abre(ab + u"\\novo.txt", Acesso::Escrita, Criacao::CriaNovo); }},
    {"cria novo sobre x.txt",
     [](auto&, auto& ab) { return Abre(ab + u"\\x.txt", Acesso::Escrita, Criacao::CriaNovo); }},
    {"cria sempre",
     [](auto&, auto& ab) { return Abre(ab + u"\\x.txt", Acesso::Escrita, Criacao::CriaSempre); }},
    {"abre ou cria",
     [](auto&, auto& ab) {
         return Abre(ab + u"\\x.txt", Acesso::LeituraEscrita, Criacao::AbreOuCria);
     }},
    {"abre para gravar",
     [](auto&, auto& ab) { return Abre(ab + u"\\x.txt", Acesso::Escrita, Criacao::SoExistente); }},
    {"abre pasta (backup)",
     [](auto&, auto& ab) {
         return Abre(ab + u"\\vazia", Acesso::Leitura, Criacao::SoExistente, true);
     }},
    {"lê atributos",
     [](auto&, auto& ab) {
         uint32_t a = 0;
         return LeAtributos(ab + u"\\x.txt", a);
     }},
    {"define atributos",
     [](auto&, auto& ab) {
         return DefineAtributos(ab + u"\\x.txt", atributo::kSomenteLeitura | atributo::kOculto);
     }},
    {"define tempos",
     [](auto&, auto& ab) { return DefineTempos(ab + u"\\x.txt", nullptr, &kTempo, &kTempo); }},
    {"apaga", [](auto&, auto& ab) { return ApagaArquivoDoSistema(ab + u"\\x.txt"); }},
    {"cria pasta", [](auto&, auto& ab) { return CriaPastaDoSistema(ab + u"\\nova"); }},
    {"remove pasta", [](auto&, auto& ab) { return RemovePastaDoSistema(ab + u"\\vazia"); }},
    {"renomeia dali",
     [](auto& d, auto& ab) { return RenomeiaArquivo(ab + u"\\x.txt", d + u"\\y.txt"); }},
    {"renomeia para lá",
     [](auto& d, auto& ab) { return RenomeiaArquivo(d + u"\\ok.txt", ab + u"\\novo.txt"); }},
    {"substitui lá",
     [](auto& d, auto& ab) { return SubstituiArquivo(d + u"\\ok.txt", ab + u"\\x.txt"); }},
    {"busca com curinga", [](auto&, auto& ab) { return IniciaBusca(ab + u"\\*"); }},
    {"busca um nome", [](auto&, auto& ab) { return IniciaBusca(ab + u"\\x.txt"); }},
};

TEST_F(Confinamento, UmLinkEmQualquerNivelRecusaTodaChamada) {
    for (const bool porNivel : {false, true}) {
        for (const int nivel : {1, 2}) {
            for (const auto& c : kChamadas) {
                SCOPED_TRACE(std::string(c.nome) + ", link no nível " + std::to_string(nivel) +
                             (porNivel ? ", nível a nível" : ", openat2"));
                TearDown();
                fs::remove_all(pasta.Nativa());
                fs::create_directories(pasta.Nativa());
                SetUp();
                PlantaLink(nivel);
                std::optional<posix::PercursoPorNivel> percurso;
                if (porNivel) {
                    percurso.emplace();
                }
                const ConfinamentoDoDestino confinamento(Destino() + u"\\");
                EXPECT_EQ(c.faz(Destino(), AB()), erro::kPassaPorLink);
                EXPECT_EQ(Mudancas(antes, Retrata(pasta / "fora")), "");
                EXPECT_EQ(LeArquivoInteiro(pasta / "dest/ok.txt"), "ok");
            }
        }
    }
}

// O último nome é o link (x.txt -> fora\x.txt, vazia -> fora\vazia): o que vale
// para um ponto de reparse vale para ele; abrir, datar ou listar através dele, não.
TEST_F(Confinamento, OLinkNoUltimoNomeEhTratadoComoLink) {
    struct Caso {
        const char* chamada;
        uint32_t esperado;
    };
    const std::vector<Caso> casos = {
        {"cria novo", erro::kSucesso},                    // novo.txt não é o link
        {"cria novo sobre x.txt", erro::kArquivoExiste},  // o link conta como existente
        {"cria sempre", erro::kPassaPorLink},
        {"abre ou cria", erro::kPassaPorLink},
        {"abre para gravar", erro::kPassaPorLink},
        {"abre pasta (backup)", erro::kPassaPorLink},
        {"lê atributos", erro::kSucesso},
        {"define atributos", erro::kSucesso},  // o link fica como está
        {"define tempos", erro::kPassaPorLink},
        {"apaga", erro::kSucesso},          // apaga o link
        {"cria pasta", erro::kSucesso},     // nova não é o link
        {"remove pasta", erro::kSucesso},   // remove o link
        {"renomeia dali", erro::kSucesso},  // renomeia o link
        {"renomeia para lá", erro::kSucesso},
        {"substitui lá", erro::kSucesso},  // o link dá lugar ao arquivo
        {"busca com curinga", erro::kSucesso},
        {"busca um nome", erro::kSucesso},
    };
    ASSERT_EQ(casos.size(), kChamadas.size());
    for (size_t i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(casos[i].chamada);
        ASSERT_STREQ(casos[i].chamada, kChamadas[i].nome);
        TearDown();
        fs::remove_all(pasta.Nativa());
        fs::create_directories(pasta.Nativa());
        SetUp();
        fs::remove(pasta / "dest/a/b/x.txt");
        fs::remove(pasta / "dest/a/b/vazia");
        fs::create_symlink(pasta / "fora/x.txt", pasta / "dest/a/b/x.txt");
        fs::create_directory_symlink(pasta / "fora/vazia", pasta / "dest/a/b/vazia");
        const ConfinamentoDoDestino confinamento(Destino());
        EXPECT_EQ(kChamadas[i].faz(Destino(), AB()), casos[i].esperado);
        EXPECT_EQ(Mudancas(antes, Retrata(pasta / "fora")), "");
    }
}

TEST_F(Confinamento, LerAtributosDoLinkMostraOPontoDeReparse) {
    fs::remove(pasta / "dest/a/b/x.txt");
    fs::create_symlink(pasta / "fora/x.txt", pasta / "dest/a/b/x.txt");
    const ConfinamentoDoDestino confinamento(Destino());
    uint32_t a = 0;
    ASSERT_EQ(LeAtributos(AB() + u"\\x.txt", a), erro::kSucesso);
    EXPECT_NE(a & atributo::kReparse, 0u);
    ASSERT_EQ(LeAtributos(AB() + u"\\vazia", a), erro::kSucesso);
    EXPECT_EQ(a & (atributo::kPasta | atributo::kReparse), atributo::kPasta);
}

// Fora da pasta confinada, um link é seguido como sempre; as aberturas só de leitura
// também; e, acabado o confinamento, nada dele fica.
TEST_F(Confinamento, ForaDaPastaEDepoisDelaNadaMuda) {
    fs::create_directory_symlink(pasta / "fora", pasta / "atalho");
    PlantaLink(2);
    {
        const ConfinamentoDoDestino confinamento(Destino());
        EXPECT_EQ(Abre(pasta.Programa() + u"\\atalho\\x.txt", Acesso::Escrita, Criacao::CriaSempre),
                  erro::kSucesso);
        EXPECT_EQ(Abre(AB() + u"\\x.txt", Acesso::Leitura, Criacao::SoExistente), erro::kSucesso);
        EXPECT_EQ(Abre(AB() + u"\\x.txt", Acesso::Escrita, Criacao::CriaSempre),
                  erro::kPassaPorLink);
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "fora/x.txt"), "");
    GravaArquivoInteiro(pasta / "fora/x.txt", "de fora");
    EXPECT_EQ(Abre(AB() + u"\\x.txt", Acesso::Escrita, Criacao::CriaSempre), erro::kSucesso);
    EXPECT_EQ(LeArquivoInteiro(pasta / "fora/x.txt"), "");
}

// A própria pasta de destino pode ser alcançada por um link: o usuário a escolheu.
TEST_F(Confinamento, ODestinoPodeSerUmLink) {
    fs::create_directory_symlink(pasta / "dest", pasta / "escolhida");
    const WideString escolhida = pasta.Programa() + u"\\escolhida";
    const ConfinamentoDoDestino confinamento(escolhida);
    EXPECT_EQ(Abre(escolhida + u"\\a\\b\\n.txt", Acesso::Escrita, Criacao::CriaNovo),
              erro::kSucesso);
    EXPECT_TRUE(fs::exists(pasta / "dest/a/b/n.txt"));
    fs::create_directory_symlink(pasta / "fora", pasta / "dest/a/q");
    EXPECT_EQ(CriaPastaDoSistema(escolhida + u"\\a\\q\\r"), erro::kPassaPorLink);
    EXPECT_FALSE(fs::exists(pasta / "fora/r"));
}

// "." e ".." abaixo da pasta confinada não saem dela: o nome é inválido.
TEST_F(Confinamento, PontosNoCaminhoNaoSaemDaPasta) {
    const ConfinamentoDoDestino confinamento(Destino());
    EXPECT_EQ(Abre(Destino() + u"\\a\\..\\..\\fora\\x.txt", Acesso::Escrita, Criacao::CriaSempre),
              erro::kNomeInvalido);
    EXPECT_EQ(CriaPastaDoSistema(Destino() + u"\\.\\nova"), erro::kNomeInvalido);
    EXPECT_EQ(Mudancas(antes, Retrata(pasta / "fora")), "");
}

// Nos locais originais: as pastas das unidades e compartilhamentos mapeados.
TEST_F(Confinamento, LocaisOriginaisSaoAsUnidadesMapeadas) {
    MapaDeUnidades::Global().DefineUnidade(u'C', (pasta / "dest").string());
    MapaDeUnidades::Global().DefineCompartilhamento(u"\\\\srv\\dados", (pasta / "dest/a").string());
    PlantaLink(2);
    const ConfinamentoDoDestino confinamento(WideString{});
    EXPECT_EQ(confinamento.Pastas(),
              (std::vector<std::string>{(pasta / "dest").string(), (pasta / "dest/a").string()}));
    EXPECT_EQ(Abre(u"C:\\a\\b\\x.txt", Acesso::Escrita, Criacao::CriaSempre), erro::kPassaPorLink);
    EXPECT_EQ(Abre(u"\\\\srv\\dados\\b\\x.txt", Acesso::Escrita, Criacao::CriaSempre),
              erro::kPassaPorLink);
    EXPECT_EQ(Mudancas(antes, Retrata(pasta / "fora")), "");
}

}  // namespace
