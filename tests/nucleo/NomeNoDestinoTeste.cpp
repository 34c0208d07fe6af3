// A guarda do destino: nomes que sairiam da pasta, componentes "." e "..",
// caracteres e nomes que o sistema do backup não aceita, a unidade do local
// original fora do mapa e links simbólicos já presentes dentro do destino.
#include <gtest/gtest.h>

#include <filesystem>

#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "nucleo/NomeNoDestino.h"
#include "platform/Caminhos.h"
#include "platform/FalhasInjetadas.h"

namespace fs = std::filesystem;

TEST(NomeNoDestino, NomesRecusadosEAceitos) {
    // As raízes do local original dos casos abaixo levam ao disco.
    estado::ReiniciaTudo();
    plataforma::MapaDeUnidades::Global().DefineUnidade(u'C', "/srv/c");
    plataforma::MapaDeUnidades::Global().DefineCompartilhamento(u"\\\\servidor\\pasta", "/mnt/p");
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
    estado::ReiniciaTudo();
}

// No local original, a unidade ou o compartilhamento que o backup grava só leva ao
// disco pelo mapa de [UNIDADES] (no POSIX), Z: inclusive; fora dele, a pasta do nome
// "não existe". Um nome sem unidade nem compartilhamento não tem lugar algum.
TEST(NomeNoDestino, LocalOriginalSoNasRaizesMapeadas) {
    estado::ReiniciaTudo();
    auto& mapa = plataforma::MapaDeUnidades::Global();
    mapa.DefineUnidade(u'C', "/srv/c");
    mapa.DefineCompartilhamento(u"\\\\srv\\dados", "/mnt/dados");
#ifdef _WIN32
    const bool soPeloMapa = false;  // o local original é a unidade de verdade
#else
    const bool soPeloMapa = true;
#endif
    struct Caso {
        const char16_t* nome;
        bool mapeada;           // a raiz está no mapa
        const char16_t* pasta;  // a pasta que a recusa nomeia
    };
    const Caso casos[] = {
        {u"C:\\dados\\a.txt", true, u""},
        {u"c:\\dados\\", true, u""},
        {u"\\\\SRV\\Dados\\x\\a.txt", true, u""},
        {u"Z:\\home\\ana\\a.txt", false, u"Z:\\home\\ana\\"},
        {u"Z:\\a.txt", false, u"Z:\\"},
        {u"D:\\dados\\sub\\", false, u"D:\\dados\\sub\\"},
        {u"\\\\srv\\outra\\a.txt", false, u"\\\\srv\\outra\\"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(texto::ParaUtf8(c.nome));
        if (c.mapeada || !soPeloMapa) {
            EXPECT_NO_THROW(VerificaNomeNoDestino(c.nome, u""));
            EXPECT_TRUE(NomeAceitoNoDestino(c.nome, u""));
            continue;
        }
        try {
            VerificaNomeNoDestino(c.nome, u"");
            ADD_FAILURE() << "aceito";
        } catch (const EFileExists& e) {
            EXPECT_EQ(e.FileName(), c.pasta);
        }
        EXPECT_FALSE(NomeAceitoNoDestino(c.nome, u""));
    }
    // Z=/ no mapa libera Z: para o backup.
    mapa.DefineUnidade(u'Z', "/");
    EXPECT_NO_THROW(VerificaNomeNoDestino(u"Z:\\home\\ana\\a.txt", u""));
    // Sem unidade nem compartilhamento (nos dois sistemas).
    for (const char16_t* nome : {u"\\dados\\a.txt", u"\\:dados\\a.txt", u"dados\\a.txt"}) {
        SCOPED_TRACE(texto::ParaUtf8(nome));
        EXPECT_THROW(VerificaNomeNoDestino(nome, u""), EFileExists);
        EXPECT_FALSE(NomeAceitoNoDestino(nome, u""));
    }
    estado::ReiniciaTudo();
}

// No Windows os nomes de dispositivo e os que terminam em ponto ou branco são
// recusados como nome inválido (o arquivo criado pelo prefixo longo ficaria fora do
// alcance dos outros programas); no Linux são nomes comuns e são restaurados.
TEST(NomeNoDestino, NomesProibidosSoNoWindows) {
#ifdef _WIN32
    const bool recusados = true;
#else
    const bool recusados = false;
#endif
    struct Caso {
        const char16_t* nome;
        const char16_t* destino;
    };
    const Caso casos[] = {
        {u"nul.txt", u"Z:\\dest\\"},   {u"pasta\\Aux\\a.txt", u"Z:\\dest\\"},
        {u"a\\b.", u"Z:\\dest\\"},     {u"fim \\x.txt", u"Z:\\dest\\"},
        {u"C:\\dados\\com1.log", u""},  // depois da unidade do local original
    };
    plataforma::MapaDeUnidades::Global().DefineUnidade(u'C', "/srv/c");
    for (const Caso& c : casos) {
        SCOPED_TRACE(texto::ParaUtf8(c.nome));
        if (!recusados) {
            EXPECT_NO_THROW(VerificaNomeNoDestino(c.nome, c.destino));
            continue;
        }
        try {
            VerificaNomeNoDestino(c.nome, c.destino);
            ADD_FAILURE() << "aceito";
        } catch (const EPathError& e) {
            EXPECT_NE(e.Message().find(TextoErroWindows(123)), WideString::npos);
        }
    }
    estado::ReiniciaTudo();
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
