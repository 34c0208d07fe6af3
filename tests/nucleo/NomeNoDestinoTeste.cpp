// A guarda do destino: nomes que sairiam da pasta, componentes "." e "..",
// caracteres que o sistema do backup não aceita em nomes, e links simbólicos já
// presentes dentro do destino.
#include <gtest/gtest.h>

#include <filesystem>

#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "nucleo/NomeNoDestino.h"
#include "platform/FalhasInjetadas.h"

namespace fs = std::filesystem;

TEST(NomeNoDestino, NomesRecusadosEAceitos) {
    struct Caso {
        const char16_t* nome;
        const char16_t* destino;
        bool aceito;
    };
    const Caso casos[] = {
        {u"a\\b\\c.txt", u"Z:\\dest\\", true},
        {u"a\\b\\", u"Z:\\dest\\", true},
        {u"..\\fora.txt", u"Z:\\dest\\", false},
        {u"a\\..\\..\\fora.txt", u"Z:\\dest\\", false},
        {u"a/../fora.txt", u"Z:\\dest\\", false},
        {u".", u"Z:\\dest\\", false},
        {u".\\", u"Z:\\dest\\", false},
        {u"a\\.\\b.txt", u"Z:\\dest\\", false},
        {u"..x\\.y", u"Z:\\dest\\", true},  // nomes que só começam com ponto
        {u"\\raiz.txt", u"Z:\\dest\\", false},
        {u"C:\\x.txt", u"Z:\\dest\\", false},
        {u"a.txt:fluxo", u"Z:\\dest\\", false},
        {u"esc\x1b.txt", u"Z:\\dest\\", false},
        {u"sino\a", u"Z:\\dest\\", false},
        {u"linha\nnova.txt", u"Z:\\dest\\", false},
        {u"a|b.txt", u"Z:\\dest\\", false},
        {u"a?b.txt", u"Z:\\dest\\", false},
        {u"a*b.txt", u"Z:\\dest\\", false},
        {u"a<b>.txt", u"Z:\\dest\\", false},
        {u"aspas\".txt", u"Z:\\dest\\", false},
        {u"acentuação é válida.txt", u"Z:\\dest\\", true},
        // Destino = o local gravado: o nome traz a unidade ou o compartilhamento.
        {u"C:\\dados\\a.txt", u"", true},
        {u"\\\\servidor\\pasta\\a.txt", u"", true},
        {u"C:\\dados\\..\\a.txt", u"", false},
        {u"C:\\dados\\a:b.txt", u"", false},
        {u"C:\\dados\\tab\t.txt", u"", false},
    };
    for (const Caso& c : casos) {
        const WideString nome = c.nome;
        if (c.aceito) {
            EXPECT_NO_THROW(VerificaNomeNoDestino(nome, c.destino)) << texto::ParaUtf8(nome);
        } else {
            EXPECT_THROW(VerificaNomeNoDestino(nome, c.destino), EPathError)
                << texto::ParaUtf8(nome);
        }
    }
}

TEST(NomeNoDestino, NomeInvalidoUsaOTextoDoSistema) {
    try {
        VerificaNomeNoDestino(u"a\x1b.txt", u"Z:\\d\\");
        FAIL();
    } catch (const EPathError& e) {
        EXPECT_NE(e.Message().find(TextoErroWindows(123)), WideString::npos);
    }
}

// Uma pasta do destino que é link simbólico para fora: nada é criado através
// dela, e a conferência sem criar também a vê.
TEST(NomeNoDestino, LinkDentroDoDestinoNaoESeguido) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    PastaDeTeste destino, fora;
    fs::create_directory(destino / "real");
    fs::create_directory_symlink(fora.Nativa(), destino / "link");
    const WideString d = destino.Programa() + u"\\";

    EXPECT_THROW(CriaPastasNoDestino(u"link\\sub\\", d), EPathError);
    EXPECT_FALSE(fs::exists(fora / "sub"));
    EXPECT_THROW(CriaPastasNoDestino(u"real\\..\\link\\", d), EPathError);

    int niveis = 0;
    CriaPastasNoDestino(u"real\\a\\b\\", d, [&](const WideString&) { ++niveis; });
    EXPECT_TRUE(fs::is_directory(destino / "real" / "a" / "b"));
    EXPECT_GE(niveis, 3);

    EXPECT_TRUE(SemLinksNoDestino(u"real\\a\\b\\", d));
    EXPECT_TRUE(SemLinksNoDestino(u"real\\a\\x.txt", d));
    EXPECT_FALSE(SemLinksNoDestino(u"link\\", d));
    EXPECT_FALSE(SemLinksNoDestino(u"link\\x.txt", d));

    // A pasta de destino em si pode ser um link (foi o usuário quem a escolheu).
    PastaDeTeste outra;
    fs::create_directory_symlink(destino.Nativa(), outra / "dest");
    EXPECT_NO_THROW(CriaPastasNoDestino(u"real\\c\\", outra.Programa() + u"\\dest\\"));
    EXPECT_TRUE(fs::is_directory(destino / "real" / "c"));
}

TEST(NomeNoDestino, PastasDoDestinoCriaAsQueFaltam) {
    PastaDeTeste destino;
    const WideString d = destino.Programa() + u"\\novo\\";  // a própria pasta falta
    TPastasDoDestino pastas;
    pastas.Prepara(u"x\\y\\", d);
    pastas.Prepara(u"x\\y\\", d);
    pastas.Prepara(u"", d);
    EXPECT_TRUE(fs::is_directory(destino / "novo" / "x" / "y"));
}

// Um backup que alterna as pastas a cada arquivo não refaz a criação nem a
// conferência de nenhuma delas.
TEST(NomeNoDestino, PastasDoDestinoConfereCadaPastaUmaVezEmQualquerOrdem) {
    estado::ReiniciaTudo();
    PastaDeTeste destino;
    const WideString d = destino.Programa() + u"\\";
    plataforma::falhas::Programa(
        {plataforma::falhas::Chamada::CriaPasta, 0, 0, false, destino.Nativa().string()});
    TPastasDoDestino pastas;
    pastas.Prepara(u"a\\x\\", d);
    pastas.Prepara(u"b\\", d);
    const uint64_t primeiraVez =
        plataforma::falhas::Contagem(plataforma::falhas::Chamada::CriaPasta);
    EXPECT_GT(primeiraVez, 0u);
    for (int i = 0; i < 3; ++i) {
        pastas.Prepara(u"a\\x\\", d);
        pastas.Prepara(u"b\\", d);
    }
    EXPECT_EQ(plataforma::falhas::Contagem(plataforma::falhas::Chamada::CriaPasta), primeiraVez);
    EXPECT_TRUE(fs::is_directory(destino / "a" / "x"));
    EXPECT_TRUE(fs::is_directory(destino / "b"));
    estado::ReiniciaTudo();
}
