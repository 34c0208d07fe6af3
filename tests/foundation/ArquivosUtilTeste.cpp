// Abrir, criar, medir e apagar arquivos; remover árvores; gravar segurança.
#include "foundation/ArquivosUtil.h"

#ifndef _WIN32
#include <sys/xattr.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/SobOWine.h"
#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "foundation/Erros.h"
#include "foundation/Seguranca.h"

namespace fs = std::filesystem;
using plataforma::Arquivo;

namespace {

std::string Xattr(const fs::path& p, const char* nome) {
#ifdef _WIN32
    return "<ausente>";
#else
    char buf[4096];
    ssize_t n = getxattr(p.c_str(), nome, buf, sizeof buf);
    return n < 0 ? std::string("<ausente>") : std::string(buf, static_cast<size_t>(n));
#endif
}

void PoeLE(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

std::string Registro(uint32_t id, const std::u16string& nome, const std::string& dados) {
    std::string r;
    PoeLE(r, id, 4);
    PoeLE(r, 0, 4);
    PoeLE(r, dados.size(), 8);
    PoeLE(r, nome.size() * 2, 4);
    for (char16_t c : nome) {
        PoeLE(r, c, 2);
    }
    return r + dados;
}

void SomenteLeitura(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

template <class E, class F>
WideString Lanca(F f) {
    try {
        f();
    } catch (const E& e) {
        return e.pMsg;
    }
    return u"<não lançou>";
}

class ArquivosUtil : public ::testing::Test {
  protected:
    WideString P(const char* resto) const { return pasta.Programa() + W(resto); }
    PastaDeTeste pasta;
};

TEST_F(ArquivosUtil, OpenFile2LeOuLancaEFileOpenComONome) {
    GravaArquivoInteiro(pasta / "a.txt", "conteudo");
    fs::create_directory(pasta / "sub");
    Arquivo f = OpenFile2(P("\\a.txt"));
    char buf[16];
    uint32_t lidos = 0;
    ASSERT_EQ(f.Le(buf, sizeof buf, lidos), 0u);
    EXPECT_EQ(std::string(buf, lidos), "conteudo");
    uint32_t gravados = 0;
    EXPECT_NE(f.Grava("x", 1, gravados), 0u);  // só leitura
    for (const char* nome : {"\\falta.txt", "\\nao\\a.txt", "\\sub"}) {
        EXPECT_EQ(Lanca<EFileOpen>([&] { OpenFile2(P(nome)); }), P(nome)) << nome;
    }
    EXPECT_EQ(Lanca<EFileOpen>([] { OpenFile2(u"Q:\\a.txt"); }), u"Q:\\a.txt");
}

TEST_F(ArquivosUtil, CriaArquivoSubstituiENaoCompartilha) {
    GravaArquivoInteiro(pasta / "a.txt", "conteudo antigo e longo");
    {
        Arquivo f = CriaArquivo(P("\\a.txt"));
        uint32_t gravados = 0;
        ASSERT_EQ(f.Grava("novo", 4, gravados), 0u);
        EXPECT_EQ(Lanca<EFileOpen>([&] { OpenFile2(P("\\a.txt")); }), P("\\a.txt"));
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "a.txt"), "novo");
    EXPECT_EQ(Lanca<EFileCreate>([&] { CriaArquivo(P("\\nao\\b.txt")); }), P("\\nao\\b.txt"));
    GravaArquivoInteiro(pasta / "ro.txt", "r");
    SomenteLeitura(pasta / "ro.txt");
    // Sob o Wine o somente leitura fica nos bits do Unix, que o superusuário não respeita.
    if (!SobOWine()) {
        EXPECT_EQ(Lanca<EFileCreate>([&] { CriaArquivo(P("\\ro.txt")); }), P("\\ro.txt"));
    }
}

TEST_F(ArquivosUtil, CriaArquivoACLDaOContextoDaGravacaoDeBackup) {
    KAP_PULA_NO_WINDOWS(kSemXattrNoWindows);
    GravaArquivoInteiro(pasta / "a.bin", "velho conteudo");
    const std::string backup = Registro(1, u"", "dados do arquivo") +
                               Registro(4, u":nota:$DATA", "texto") +
                               Registro(3, u"", std::string("\x01\x00\x04\x80", 4));
    TArquivoACL criado = CriaArquivoACL(P("\\a.bin"));
    TArquivoACL movido = std::move(criado);
    uint32_t consumidos = 0;
    ASSERT_EQ(movido.Grava(backup.data(), static_cast<uint32_t>(backup.size()), consumidos, true),
              0u);
    EXPECT_EQ(consumidos, backup.size());
    EXPECT_TRUE(movido.pContexto.Completo());
    movido.pArquivo.Fecha();
    EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin"), "dados do arquivo");
    EXPECT_EQ(Xattr(pasta / "a.bin", "user.DosStream.nota:$DATA"), std::string("texto\0", 6));
    EXPECT_EQ(Xattr(pasta / "a.bin", "user.KAP.Seguranca"), std::string("\x01\x00\x04\x80", 4));
    EXPECT_EQ(Lanca<EFileCreate>([&] { CriaArquivoACL(P("\\nao\\a.bin")); }), P("\\nao\\a.bin"));
}

TEST_F(ArquivosUtil, ApagaArquivo) {
    GravaArquivoInteiro(pasta / "ro.txt", "r");
    SomenteLeitura(pasta / "ro.txt");
    GravaArquivoInteiro(pasta / "comum.txt", "c");
    fs::create_directory(pasta / "sub");
    struct Caso {
        const char* nome;
        bool apagou;
    };
    const Caso casos[] = {
        {"\\ro.txt", true},      {"\\comum.txt", true}, {"\\falta.txt", false},
        {"\\nao\\x.txt", false}, {"\\sub", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ApagaArquivo(P(c.nome)), c.apagou) << c.nome;
    }
    EXPECT_FALSE(fs::exists(pasta / "ro.txt"));
    EXPECT_TRUE(fs::is_directory(pasta / "sub"));
}

TEST_F(ArquivosUtil, ApagaArquivoDeLinkNaoTocaOAlvo) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    PastaDeTeste fora;
    GravaArquivoInteiro(fora / "alvo.txt", "alvo");
    SomenteLeitura(fora / "alvo.txt");
    fs::create_symlink(fora / "alvo.txt", pasta / "link");
    EXPECT_TRUE(ApagaArquivo(P("\\link")));
    EXPECT_FALSE(fs::is_symlink(pasta / "link"));
    EXPECT_EQ(LeArquivoInteiro(fora / "alvo.txt"), "alvo");
    EXPECT_EQ(fs::status(fora / "alvo.txt").permissions() & fs::perms::owner_write,
              fs::perms::none);
}

TEST_F(ArquivosUtil, TamanhoArquivo) {
    GravaArquivoInteiro(pasta / "a.txt", "12345");
    GravaArquivoInteiro(pasta / "b.txt", "123456789");
    EXPECT_EQ(TamanhoArquivo(P("\\a.txt"), u""), 5u);
    EXPECT_EQ(TamanhoArquivo(P("\\a.txt"), P("\\b.txt")), 9u);
    EXPECT_EQ(TamanhoArquivo(P("\\falta.txt"), u""), 0u);
    EXPECT_EQ(TamanhoArquivo(P("\\a.txt"), P("\\falta.txt")), 0u);
}

// Árvore: raiz/{a.txt, ro.txt, sub/{b.txt, fundo/c.txt}, guarda/g.txt}
void MontaArvore(const fs::path& raiz) {
    fs::create_directories(raiz / "sub" / "fundo");
    fs::create_directories(raiz / "guarda");
    GravaArquivoInteiro(raiz / "a.txt", "a");
    GravaArquivoInteiro(raiz / "ro.txt", "r");
    SomenteLeitura(raiz / "ro.txt");
    GravaArquivoInteiro(raiz / "sub" / "b.txt", "b");
    GravaArquivoInteiro(raiz / "sub" / "fundo" / "c.txt", "c");
    GravaArquivoInteiro(raiz / "guarda" / "g.txt", "g");
}

TEST_F(ArquivosUtil, ApagaPastaRemoveAArvoreInteira) {
    MontaArvore(pasta / "raiz");
    ApagaPasta(P("\\raiz"), {});
    EXPECT_FALSE(fs::exists(pasta / "raiz"));
}

TEST_F(ArquivosUtil, ApagaPastaComExcecoes) {
    struct Caso {
        const char* excecao;
        bool raizFica, aFica, subFica, guardaFica;
    };
    const Caso casos[] = {
        {"\\RAIZ\\", true, true, true, true},  // a própria pasta, outra caixa
        {"\\raiz\\", true, true, true, true},
        {"\\raiz\\Guarda\\", true, false, false, true},
        {"\\raiz\\sub\\FUNDO\\", true, false, true, false},
        {"\\raiz\\guarda", false, false, false, false},  // sem a barra final não é a mesma
    };
    for (const auto& c : casos) {
        ApagaArvore(pasta / "raiz");
        MontaArvore(pasta / "raiz");
        ApagaPasta(P("\\raiz"), {P(c.excecao)});
        EXPECT_EQ(fs::exists(pasta / "raiz"), c.raizFica) << c.excecao;
        EXPECT_EQ(fs::exists(pasta / "raiz" / "a.txt"), c.aFica) << c.excecao;
        EXPECT_EQ(fs::exists(pasta / "raiz" / "sub"), c.subFica) << c.excecao;
        EXPECT_EQ(fs::exists(pasta / "raiz" / "guarda" / "g.txt"), c.guardaFica) << c.excecao;
        if (c.raizFica) {
            fs::permissions(pasta / "raiz", fs::perms::owner_all, fs::perm_options::add);
        }
    }
    // Exceção com a barra final já no nome da pasta pedida.
    ApagaArvore(pasta / "raiz");
    MontaArvore(pasta / "raiz");
    ApagaPasta(P("\\raiz\\"), {P("\\raiz\\")});
    EXPECT_TRUE(fs::exists(pasta / "raiz" / "a.txt"));
}

TEST_F(ArquivosUtil, ApagaPastaNaoSegueLinksSimbolicos) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    PastaDeTeste fora;
    fs::create_directory(fora / "alvo");
    GravaArquivoInteiro(fora / "alvo" / "precioso.txt", "p");
    GravaArquivoInteiro(fora / "arquivo.txt", "f");
    MontaArvore(pasta / "raiz");
    fs::create_directory_symlink(fora / "alvo", pasta / "raiz" / "sub" / "linkpasta");
    fs::create_symlink(fora / "arquivo.txt", pasta / "raiz" / "linkarquivo");
    fs::create_symlink(fora / "sumiu", pasta / "raiz" / "quebrado");
    ApagaPasta(P("\\raiz"), {});
    EXPECT_FALSE(fs::exists(fs::symlink_status(pasta / "raiz")));
    EXPECT_EQ(LeArquivoInteiro(fora / "alvo" / "precioso.txt"), "p");
    EXPECT_EQ(LeArquivoInteiro(fora / "arquivo.txt"), "f");
}

TEST_F(ArquivosUtil, ApagaPastaQueELinkNaoETocada) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    PastaDeTeste fora;
    fs::create_directory(fora / "alvo");
    GravaArquivoInteiro(fora / "alvo" / "precioso.txt", "p");
    fs::create_directory_symlink(fora / "alvo", pasta / "link");
    ApagaPasta(P("\\link"), {});
    EXPECT_TRUE(fs::is_symlink(pasta / "link"));
    EXPECT_EQ(LeArquivoInteiro(fora / "alvo" / "precioso.txt"), "p");
    ApagaPasta(P("\\nao-existe"), {});  // nada a fazer, nada lançado
    GravaArquivoInteiro(pasta / "arquivo", "x");
    ApagaPasta(P("\\arquivo"), {});  // um arquivo não é pasta: fica
    EXPECT_TRUE(fs::exists(pasta / "arquivo"));
}

TEST_F(ArquivosUtil, GravaSegurancaEmArquivoEPasta) {
    KAP_PULA_NO_WINDOWS(kSemXattrNoWindows);
    const std::string descritor("\x01\x00\x04\x80\x14\x00\x00\x00", 8);
    const std::string bloco = Registro(3, u"", descritor);
    GravaArquivoInteiro(pasta / "a.txt", "conteudo");
    SomenteLeitura(pasta / "a.txt");
    fs::create_directory(pasta / "sub");
    for (const char* nome : {"\\a.txt", "\\sub"}) {
        GravaSeguranca(P(nome), bloco.data(), static_cast<uint32_t>(bloco.size()));
        EXPECT_EQ(Xattr(pasta / (nome + 1), "user.KAP.Seguranca"), descritor) << nome;
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "a.txt"), "conteudo");
    GravaSeguranca(P("\\falta"), bloco.data(), static_cast<uint32_t>(bloco.size()));
    EXPECT_FALSE(fs::exists(pasta / "falta"));
    const std::string ruim = "lixo que não é um registro de fluxo........";
    GravaSeguranca(P("\\sub"), ruim.data(), static_cast<uint32_t>(ruim.size()));
    EXPECT_EQ(Xattr(pasta / "sub", "user.KAP.Seguranca"), descritor);
}

}  // namespace
