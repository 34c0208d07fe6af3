// Arquivos no Windows: os três tempos de ida e volta, os atributos do próprio
// sistema e os códigos de erro que o resto do programa espera (os do sistema).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "PastaTemporaria.h"
#include "SobOWine.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"

namespace {

using namespace plataforma;

constexpr FileTime kCriacao = 130000000000000000ull;  // 2012
constexpr FileTime kAcesso = 131000000000000000ull;
constexpr FileTime kGravacao = 132000000000000007ull;  // com os 100 ns

DadosDeBusca Achado(const WideString& caminho) {
    Busca b;
    DadosDeBusca d;
    EXPECT_EQ(b.Inicia(caminho, d), 0u) << texto::ParaUtf8(caminho);
    return d;
}

TEST(ArquivosWindows, TemposDeIdaEVolta) {
    PastaDeTeste pasta;
    const WideString arquivo = pasta.Programa() + u"\\t.bin";
    const WideString sub = pasta.Programa() + u"\\sub";
    ASSERT_EQ(CriaPastaDoSistema(sub), 0u);
    {
        // Pelo arquivo aberto, depois de gravar: os três tempos ficam.
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(arquivo, Acesso::LeituraEscrita, Compartilhamento::Nenhum,
                                Criacao::CriaSempre, f),
                  0u);
        uint32_t n = 0;
        ASSERT_EQ(f.Grava("abc", 3, n), 0u);
        ASSERT_EQ(f.DefineTempos(&kCriacao, &kAcesso, &kGravacao), 0u);
    }
    DadosDeBusca d = Achado(arquivo);
    EXPECT_EQ(d.acesso, kAcesso);
    EXPECT_EQ(d.gravacao, kGravacao);
    // Pelo caminho, numa pasta, só a gravação: os outros ficam como estavam.
    const DadosDeBusca antes = Achado(sub);
    ASSERT_EQ(DefineTempos(sub, nullptr, nullptr, &kGravacao), 0u);
    d = Achado(sub);
    EXPECT_EQ(d.gravacao, kGravacao);
    EXPECT_EQ(d.acesso, antes.acesso);
    // Pasta aberta com semântica de backup, como a restauração das pastas faz.
    Arquivo p;
    ASSERT_EQ(Arquivo::Abre(sub, Acesso::Escrita, Compartilhamento::Escrita, Criacao::SoExistente,
                            p, true),
              0u);
    ASSERT_EQ(p.DefineTempos(nullptr, &kAcesso, nullptr), 0u);
    p.Fecha();
    EXPECT_EQ(Achado(sub).acesso, kAcesso);
    EXPECT_EQ(Achado(sub).gravacao, kGravacao);
    const FileTime agora = AgoraFileTime();
    EXPECT_GT(agora, 133000000000000000ull);  // depois de 2022
    EXPECT_EQ(DefineTempos(pasta.Programa() + u"\\falta", &agora, nullptr, nullptr),
              erro::kArquivoNaoEncontrado);
}

TEST(ArquivosWindows, TempoDeCriacao) {
    if (SobOWine()) {
        GTEST_SKIP() << kWineSemCriacao;
    }
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "c.txt", "x");
    ASSERT_EQ(CriaPastaDoSistema(pasta.Programa() + u"\\sub"), 0u);
    for (const WideString& item : {pasta.Programa() + u"\\c.txt", pasta.Programa() + u"\\sub"}) {
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(item, Acesso::Escrita, Compartilhamento::Escrita,
                                Criacao::SoExistente, f, true),
                  0u);
        ASSERT_EQ(f.DefineTempos(&kCriacao, nullptr, nullptr), 0u);
        f.Fecha();
        EXPECT_EQ(Achado(item).criacao, kCriacao) << texto::ParaUtf8(item);
        ASSERT_EQ(DefineTempos(item, &kGravacao, nullptr, nullptr), 0u);
        EXPECT_EQ(Achado(item).criacao, kGravacao) << texto::ParaUtf8(item);
    }
}

TEST(ArquivosWindows, AtributosDoSistema) {
    PastaDeTeste pasta;
    const WideString arquivo = pasta.Programa() + u"\\a.txt";
    GravaArquivoInteiro(pasta / "a.txt", "x");
    struct Caso {
        uint32_t definido;
        uint32_t lido;
    };
    // Os bits que o programa restaura; arquivo, normal e temporário à parte (abaixo).
    constexpr uint32_t kConferidos = atributo::kSomenteLeitura | atributo::kOculto |
                                     atributo::kSistema | atributo::kPasta | atributo::kReparse;
    const Caso casos[] = {
        {atributo::kOculto | atributo::kSistema, atributo::kOculto | atributo::kSistema},
        {atributo::kSomenteLeitura | atributo::kArquivo, atributo::kSomenteLeitura},
        {atributo::kNormal, 0},
        // Pasta, reparse e os bits altos de um modo Unix ficam fora.
        {0x81A40000u | atributo::kOculto, atributo::kOculto},
        {atributo::kPasta | atributo::kReparse | atributo::kSistema, atributo::kSistema},
        {atributo::kNormal | atributo::kOculto, atributo::kOculto},
    };
    for (const auto& c : casos) {
        ASSERT_EQ(DefineAtributos(arquivo, c.definido), 0u) << std::hex << c.definido;
        uint32_t lido = 0;
        ASSERT_EQ(LeAtributos(arquivo, lido), 0u);
        EXPECT_EQ(lido & kConferidos, c.lido) << std::hex << c.definido;
    }
    uint32_t lido = 0;
    ASSERT_EQ(LeAtributos(pasta.Programa(), lido), 0u);
    EXPECT_NE(lido & atributo::kPasta, 0u);
    EXPECT_EQ(LeAtributos(pasta.Programa() + u"\\falta", lido), erro::kArquivoNaoEncontrado);
    EXPECT_EQ(lido, atributo::kInvalido);
    EXPECT_EQ(DefineAtributos(pasta.Programa() + u"\\falta\\x", 0), erro::kCaminhoNaoEncontrado);
}

TEST(ArquivosWindows, NormalArquivoETemporarioComoOSistemaDa) {
    if (SobOWine()) {
        GTEST_SKIP() << kWineSemNormal;
    }
    PastaDeTeste pasta;
    const WideString arquivo = pasta.Programa() + u"\\a.txt";
    GravaArquivoInteiro(pasta / "a.txt", "x");
    for (const auto& [definido, lido] :
         {std::pair<uint32_t, uint32_t>{0, atributo::kNormal},
          {atributo::kNormal, atributo::kNormal},
          {atributo::kArquivo, atributo::kArquivo},
          {atributo::kNormal | atributo::kArquivo, atributo::kArquivo}}) {
        ASSERT_EQ(DefineAtributos(arquivo, definido), 0u);
        uint32_t a = 0;
        ASSERT_EQ(LeAtributos(arquivo, a), 0u);
        EXPECT_EQ(a, lido) << std::hex << definido;
    }
}

TEST(ArquivosWindows, SomenteLeituraRecusaGravacao) {
    if (SobOWine()) {
        GTEST_SKIP() << kWineSomenteLeituraNoUnix;
    }
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "ro.txt", "1");
    ASSERT_EQ(DefineAtributos(pasta.Programa() + u"\\ro.txt", atributo::kSomenteLeitura), 0u);
    Arquivo f;
    EXPECT_EQ(Arquivo::Abre(pasta.Programa() + u"\\ro.txt", Acesso::Escrita,
                            Compartilhamento::LeituraEscrita, Criacao::SoExistente, f),
              erro::kAcessoNegado);
    EXPECT_EQ(Arquivo::Abre(pasta.Programa() + u"\\ro.txt", Acesso::Leitura,
                            Compartilhamento::LeituraEscrita, Criacao::SoExistente, f),
              0u);
}

TEST(ArquivosWindows, CodigosDeErroDoSistema) {
    PastaDeTeste pasta;
    const WideString base = pasta.Programa();
    GravaArquivoInteiro(pasta / "existe.txt", "1234");
    GravaArquivoInteiro(pasta / "outro.txt", "5");
    GravaArquivoInteiro(pasta / "ro.txt", "1");
    ASSERT_EQ(DefineAtributos(base + u"\\ro.txt", atributo::kSomenteLeitura), 0u);
    ASSERT_EQ(CriaPastaDoSistema(base + u"\\cheia"), 0u);
    GravaArquivoInteiro(pasta / "cheia" / "x", "1");
    auto abre = [](const WideString& c, Acesso a, Compartilhamento s, Criacao cr, bool b = false) {
        Arquivo f;
        const uint32_t r = Arquivo::Abre(c, a, s, cr, f, b);
        EXPECT_EQ(f.Aberto(), r == 0);
        return r;
    };
    const auto L = Acesso::Leitura;
    const auto E = Acesso::Escrita;
    const auto todos = Compartilhamento::LeituraEscrita;
    struct Caso {
        const char* nome;
        std::function<uint32_t()> chamada;
        uint32_t codigo;
    };
    const Caso casos[] = {
        {"abrir o que falta",
         [&] { return abre(base + u"\\falta.txt", L, todos, Criacao::SoExistente); },
         erro::kArquivoNaoEncontrado},
        {"abrir numa pasta que falta",
         [&] { return abre(base + u"\\nao\\a.txt", L, todos, Criacao::SoExistente); },
         erro::kCaminhoNaoEncontrado},
        {"criar novo o que existe",
         [&] { return abre(base + u"\\existe.txt", E, todos, Criacao::CriaNovo); },
         erro::kArquivoExiste},
        {"pasta sem semântica de backup",
         [&] { return abre(base + u"\\cheia", L, todos, Criacao::SoExistente); },
         erro::kAcessoNegado},
        {"pasta com semântica de backup",
         [&] { return abre(base + u"\\cheia", L, todos, Criacao::SoExistente, true); },
         erro::kSucesso},
        {"caminho relativo", [&] { return abre(u"relativo.txt", L, todos, Criacao::SoExistente); },
         erro::kCaminhoNaoEncontrado},
        {"apagar somente leitura", [&] { return ApagaArquivoDoSistema(base + u"\\ro.txt"); },
         erro::kAcessoNegado},
        {"apagar uma pasta", [&] { return ApagaArquivoDoSistema(base + u"\\cheia"); },
         erro::kAcessoNegado},
        {"criar pasta que existe", [&] { return CriaPastaDoSistema(base + u"\\cheia"); },
         erro::kJaExiste},
        {"criar pasta sem a mãe", [&] { return CriaPastaDoSistema(base + u"\\nao\\sub"); },
         erro::kCaminhoNaoEncontrado},
        {"remover pasta cheia", [&] { return RemovePastaDoSistema(base + u"\\cheia"); },
         erro::kPastaNaoVazia},
        {"remover um arquivo como pasta",
         [&] { return RemovePastaDoSistema(base + u"\\existe.txt"); }, erro::kNomeDePastaInvalido},
        {"renomear sobre um existente",
         [&] { return RenomeiaArquivo(base + u"\\outro.txt", base + u"\\existe.txt"); },
         erro::kJaExiste},
        {"substituir uma pasta",
         [&] { return SubstituiArquivo(base + u"\\outro.txt", base + u"\\cheia"); },
         erro::kAcessoNegado},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.chamada(), c.codigo) << c.nome;
    }
    // Compartilhamento: o do próprio sistema.
    Arquivo exclusivo;
    ASSERT_EQ(Arquivo::Abre(base + u"\\existe.txt", L, Compartilhamento::Nenhum,
                            Criacao::SoExistente, exclusivo),
              0u);
    EXPECT_EQ(abre(base + u"\\existe.txt", L, todos, Criacao::SoExistente),
              erro::kViolacaoDeCompartilhamento);
    exclusivo.Fecha();
    Arquivo leitor;
    ASSERT_EQ(Arquivo::Abre(base + u"\\existe.txt", L, Compartilhamento::Leitura,
                            Criacao::SoExistente, leitor),
              0u);
    EXPECT_EQ(
        abre(base + u"\\existe.txt", L, Compartilhamento::LeituraEscrita, Criacao::SoExistente),
        erro::kSucesso);
    EXPECT_EQ(abre(base + u"\\existe.txt", E, todos, Criacao::SoExistente),
              erro::kViolacaoDeCompartilhamento);  // o leitor não compartilha a escrita
    // Posição antes do início e arquivo fechado.
    EXPECT_EQ(leitor.Posiciona(-1, Origem::Inicio), 131u);  // ERROR_NEGATIVE_SEEK
    leitor.Fecha();
    uint32_t n = 0;
    char buf[4];
    EXPECT_EQ(leitor.Le(buf, 4, n), erro::kIdentificadorInvalido);
    // Substituir troca o conteúdo numa operação; o de origem some. Um somente
    // leitura no destino também é substituído, como no POSIX.
    ASSERT_EQ(DefineAtributos(base + u"\\existe.txt", atributo::kSomenteLeitura), 0u);
    EXPECT_EQ(SubstituiArquivo(base + u"\\outro.txt", base + u"\\existe.txt"), 0u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "existe.txt"), "5");
    EXPECT_FALSE(std::filesystem::exists(pasta / "outro.txt"));
}

TEST(ArquivosWindows, RecriaOcultoEDeSistema) {
    // Como no POSIX, criar sempre substitui também um arquivo oculto ou de sistema.
    PastaDeTeste pasta;
    const WideString arquivo = pasta.Programa() + u"\\o.txt";
    for (uint32_t a :
         {atributo::kOculto, atributo::kSistema, atributo::kOculto | atributo::kSistema}) {
        GravaArquivoInteiro(pasta / "o.txt", "antigo");
        ASSERT_EQ(DefineAtributos(arquivo, a), 0u);
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(arquivo, Acesso::LeituraEscrita, Compartilhamento::Nenhum,
                                Criacao::CriaSempre, f),
                  0u)
            << a;
        uint64_t tamanho = 9;
        ASSERT_EQ(f.Tamanho(tamanho), 0u);
        EXPECT_EQ(tamanho, 0u) << a;
        f.Fecha();
        ASSERT_EQ(DefineAtributos(arquivo, atributo::kNormal), 0u);
    }
}

TEST(ArquivosWindows, LeituraPosicionadaNaoMexeNaPosicao) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "d.bin", "0123456789");
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\d.bin", Acesso::LeituraEscrita,
                            Compartilhamento::Nenhum, Criacao::SoExistente, f),
              0u);
    char buf[16] = {};
    uint32_t n = 0;
    ASSERT_EQ(f.Le(buf, 2, n), 0u);
    ASSERT_EQ(f.LeEm(6, buf, 16, n), 0u);  // até o fim: 4 bytes, sem erro
    EXPECT_EQ(std::string(buf, n), "6789");
    ASSERT_EQ(f.LeEm(40, buf, 4, n), 0u);  // além do fim: nada
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(f.Le(buf, 3, n), 0u);
    EXPECT_EQ(std::string(buf, n), "234");
    uint64_t posicao = 0;
    ASSERT_EQ(f.Posiciona(4, Origem::Inicio), 0u);
    ASSERT_EQ(f.TruncaAqui(), 0u);
    ASSERT_EQ(f.Tamanho(posicao), 0u);
    EXPECT_EQ(posicao, 4u);
    ASSERT_EQ(f.Posiciona(0, Origem::Fim, &posicao), 0u);
    EXPECT_EQ(posicao, 4u);
}

TEST(ArquivosWindows, PastaTemporariaEExecutavel) {
    const WideString temporaria = PastaTemporariaDoSistema();
    ASSERT_FALSE(temporaria.empty());
    EXPECT_NE(temporaria.back(), u'\\');
    uint32_t a = 0;
    ASSERT_EQ(LeAtributos(temporaria, a), 0u);
    EXPECT_NE(a & atributo::kPasta, 0u);
    const WideString exe = CaminhoDoExecutavel();
    EXPECT_EQ(texto::Maiusculas(exe.substr(exe.size() - 4)), u".EXE");
    EXPECT_EQ(LeAtributos(exe, a), 0u);
    EXPECT_EQ(a & atributo::kPasta, 0u);
}

}  // namespace
