#include "platform/Ini.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PastaTemporaria.h"
#include "platform/Caminhos.h"

namespace {

using plataforma::ConteudoIni;

std::string Grava(const std::string& antes, const char16_t* secao, const char16_t* chave,
                  const char16_t* valor) {
    ConteudoIni c = ConteudoIni::DeBytes(antes);
    c.Grava(secao, chave, valor);
    return c.ParaBytes();
}

TEST(Ini, Leitura) {
    const std::string arquivo =
        "; comentário\r\n"
        "[Geral]\r\n"
        "  Nome  =  valor com brancos  \r\n"
        "Aspas=\"  entre aspas \"\r\n"
        "Simples='x'\r\n"
        "Meia=\"só uma\r\n"
        ";Comentada=1\r\n"
        "Vazia=\r\n"
        "Repetida=primeira\r\n"
        "repetida=segunda\r\n"
        "SemIgual\r\n"
        "Igual=a=b\r\n"
        "[ geral ]\r\n"
        "Outra=da segunda seção\r\n"
        "[UNIDADES]   ; comentário depois do cabeçalho\r\n"
        "C=/srv/c\r\n";
    ConteudoIni c = ConteudoIni::DeBytes(arquivo);
    struct Caso {
        const char16_t* secao;
        const char16_t* chave;
        const char* esperado;  // nullptr: não existe
    };
    const Caso casos[] = {
        {u"Geral", u"Nome", "valor com brancos"},
        {u"GERAL", u"nome", "valor com brancos"},
        {u"Geral", u"Aspas", "  entre aspas "},
        {u"Geral", u"Simples", "x"},
        {u"Geral", u"Meia", "\"só uma"},
        {u"Geral", u"Comentada", nullptr},
        {u"Geral", u"Vazia", ""},
        {u"Geral", u"Repetida", "primeira"},
        {u"Geral", u"SemIgual", nullptr},
        {u"Geral", u"Igual", "a=b"},
        {u"Geral", u"Outra", nullptr},  // só a primeira seção com o nome vale
        {u"unidades", u"c", "/srv/c"},
        {u"Falta", u"Nome", nullptr},
    };
    for (const auto& caso : casos) {
        auto v = c.Le(caso.secao, caso.chave);
        if (caso.esperado) {
            ASSERT_TRUE(v.has_value()) << texto::ParaUtf8(caso.chave);
            EXPECT_EQ(texto::ParaUtf8(*v), caso.esperado);
        } else {
            EXPECT_FALSE(v.has_value()) << texto::ParaUtf8(caso.chave);
        }
    }
    auto unidades = c.LeSecao(u"UNIDADES");
    ASSERT_EQ(unidades.size(), 1u);
    EXPECT_EQ(unidades[0].first, u"C");
    EXPECT_EQ(unidades[0].second, u"/srv/c");
    auto geral = c.LeSecao(u"geral");
    EXPECT_EQ(geral.size(), 7u);  // Repetida conta uma vez
}

TEST(Ini, GravacaoPreservaOResto) {
    struct Caso {
        const char* antes;
        const char16_t* secao;
        const char16_t* chave;
        const char16_t* valor;
        const char* depois;
    };
    const Caso casos[] = {
        // arquivo novo: CR LF
        {"", u"ZIP_FILE", u"Const_part_zip", u"#part#", "[ZIP_FILE]\r\nConst_part_zip=#part#\r\n"},
        // seção nova no fim, com o fim de linha do arquivo (LF)
        {"[A]\nx=1\n", u"B", u"y", u"2", "[A]\nx=1\n[B]\ny=2\n"},
        // chave nova no fim da sua seção, antes das linhas vazias
        {"[A]\r\nx=1\r\n\r\n[B]\r\nz=3\r\n", u"a", u"y", u"2",
         "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
        // chave existente: troca só o valor, mantém o nome como estava
        {"; c\r\n[A]\r\n  Chave = velho \r\nw=9\r\n", u"A", u"CHAVE", u"novo",
         "; c\r\n[A]\r\nChave=novo\r\nw=9\r\n"},
        // comentário com o mesmo nome não é a chave
        {"[A]\r\n;x=1\r\n", u"A", u"x", u"2", "[A]\r\n;x=1\r\nx=2\r\n"},
        // seção vazia no fim do arquivo sem fim de linha
        {"[A]", u"A", u"x", u"1", "[A]\r\nx=1\r\n"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Grava(c.antes, c.secao, c.chave, c.valor), c.depois) << c.antes;
    }
}

TEST(Ini, TextoEmWindows1252ELidoComoTal) {
    ConteudoIni c = ConteudoIni::DeBytes("[A]\r\nx=S\xE3o Paulo\r\n");
    EXPECT_EQ(c.Le(u"A", u"x"), W("São Paulo"));
    ConteudoIni bom = ConteudoIni::DeBytes("\xEF\xBB\xBF[A]\r\nx=S\xC3\xA3o\r\n");
    EXPECT_EQ(bom.Le(u"a", u"X"), W("São"));
}

TEST(Ini, InteiroDoPerfil) {
    struct Caso {
        const char16_t* valor;
        int32_t esperado;
    };
    const Caso casos[] = {{u"120", 120}, {u" 42 ", 42}, {u"12abc", 12}, {u"abc", 0},
                          {u"-5", -5},   {u"0x1F", 31}, {u"+7", 7},     {u"4294967297", 1}};
    for (const auto& c : casos) {
        EXPECT_EQ(plataforma::InteiroDoPerfil(c.valor), c.esperado) << texto::ParaUtf8(c.valor);
    }
}

TEST(Ini, ArquivoNoDisco) {
    PastaDeTeste pasta;
    const WideString arquivo = pasta.Programa() + u"\\KAP.ini";
    std::optional<WideString> v;
    EXPECT_EQ(plataforma::LeValorIni(arquivo, u"A", u"x", v), 0u);  // falta: vazio
    EXPECT_FALSE(v.has_value());
    EXPECT_FALSE(std::filesystem::exists(pasta / "KAP.ini"));

    EXPECT_EQ(plataforma::GravaValorIni(arquivo, u"A", u"x", W("ação")), 0u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "KAP.ini"), "[A]\r\nx=ação\r\n");
    EXPECT_EQ(plataforma::LeTextoIni(arquivo, u"a", u"X", u"padrão"), W("ação"));
    EXPECT_EQ(plataforma::LeTextoIni(arquivo, u"a", u"y", u"padrão"), u"padrão");

    GravaArquivoInteiro(pasta / "KAP.ini", "[T]\nn=\nm=15\n");
    EXPECT_EQ(plataforma::LeInteiroIni(arquivo, u"T", u"n", 7), 7);  // vazio: padrão
    EXPECT_EQ(plataforma::LeInteiroIni(arquivo, u"T", u"m", 7), 15);
    EXPECT_EQ(plataforma::GravaValorIni(arquivo, u"T", u"o", u"1"), 0u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "KAP.ini"), "[T]\nn=\nm=15\no=1\n");
    // Nenhum arquivo temporário fica para trás.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Nativa()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Ini, FalhasRespondemCodigo) {
    PastaDeTeste pasta;
    const WideString naPastaQueFalta = pasta.Programa() + u"\\falta\\KAP.ini";
    EXPECT_NE(plataforma::GravaValorIni(naPastaQueFalta, u"A", u"x", u"1"), 0u);
    EXPECT_NE(plataforma::GravaValorIni(u"Q:\\nao\\mapeada.ini", u"A", u"x", u"1"), 0u);
    EXPECT_EQ(plataforma::LeTextoIni(u"Q:\\nao\\mapeada.ini", u"A", u"x", u"p"), u"p");
}

TEST(Ini, PastaQueAceitaGravacao) {
    PastaDeTeste pasta;
    EXPECT_TRUE(plataforma::PastaAceitaGravacao(pasta.Programa()));
    EXPECT_TRUE(plataforma::PastaAceitaGravacao(pasta.Programa() + u"\\"));
    EXPECT_FALSE(plataforma::PastaAceitaGravacao(pasta.Programa() + u"\\falta"));
    GravaArquivoInteiro(pasta / "arquivo", "x");
    EXPECT_FALSE(plataforma::PastaAceitaGravacao(pasta.Programa() + u"\\arquivo"));
}

#ifndef _WIN32
TEST(Ini, PastaAlternativaNoEstadoDoXdg) {
    PastaDeTeste pasta;
    WideString comEstado, comCasa;
    {
        AmbienteTrocado estado("XDG_STATE_HOME", TextoUtf8(pasta / "estado"));
        comEstado = plataforma::PastaAlternativaDeConfiguracao();
    }
    {
        AmbienteTrocado estado("XDG_STATE_HOME", "");
        AmbienteTrocado casa("HOME", TextoUtf8(pasta / "casa"));
        comCasa = plataforma::PastaAlternativaDeConfiguracao();
    }
    EXPECT_EQ(comEstado, pasta.Programa() + u"\\estado\\kap-restaura");
    EXPECT_EQ(comCasa, pasta.Programa() + u"\\casa\\.local\\state\\kap-restaura");
    EXPECT_TRUE(
        std::filesystem::is_directory(pasta / "casa" / ".local" / "state" / "kap-restaura"));
}

// Sem a pasta de estado, o motivo: a pasta tentada e o código (vazia sem HOME).
TEST(Ini, FalhaDaPastaAlternativa) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "arq", "x");
    plataforma::FalhaDaPastaDeEstado falha;
    {
        AmbienteTrocado estado("XDG_STATE_HOME", TextoUtf8(pasta / "arq"));
        EXPECT_EQ(plataforma::PastaAlternativaDeConfiguracao(&falha), u"");
    }
    EXPECT_EQ(falha.pasta, pasta.Programa() + u"\\arq\\kap-restaura");
    EXPECT_NE(falha.erro, 0u);
    {
        AmbienteTrocado estado("XDG_STATE_HOME", "");
        AmbienteTrocado casa("HOME", "relativa");
        EXPECT_EQ(plataforma::PastaAlternativaDeConfiguracao(&falha), u"");
    }
    EXPECT_EQ(falha.pasta, u"");
}

// A pasta temporária dos logs só serve sendo do usuário, fechada aos outros e não
// um link (numa pasta de todos, outro usuário pode ter criado o nome antes).
TEST(Ini, PastaTemporariaDosLogsSoDoUsuario) {
    PastaDeTeste pasta;
    AmbienteTrocado tmp("TMPDIR", TextoUtf8(pasta / "tmp"));
    std::filesystem::create_directories(pasta / "tmp");
    const WideString criada = plataforma::PastaTemporariaDosLogs();
    ASSERT_EQ(criada.rfind(pasta.Programa() + u"\\tmp\\kap-restaura-", 0), 0u);
    std::string texto;
    ASSERT_EQ(plataforma::CaminhoNativo(criada, texto), 0u);
    const std::filesystem::path nativa = CaminhoUtf8(texto);
    EXPECT_EQ(std::filesystem::status(nativa).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_EQ(plataforma::PastaTemporariaDosLogs(), criada);  // a mesma a cada execução
    std::filesystem::permissions(nativa, std::filesystem::perms::all);
    EXPECT_EQ(plataforma::PastaTemporariaDosLogs(), u"");
    std::filesystem::remove(nativa);
    std::filesystem::create_directories(pasta / "outra");
    std::filesystem::permissions(pasta / "outra", std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(pasta / "outra", nativa);
    EXPECT_EQ(plataforma::PastaTemporariaDosLogs(), u"");
}
#else
TEST(Ini, PastaAlternativaNosDadosLocaisDoUsuario) {
    PastaDeTeste pasta;
    WideString alternativa;
    {
        AmbienteTrocado locais("LOCALAPPDATA", TextoUtf8(pasta / "locais"));
        std::filesystem::create_directory(pasta / "locais");
        alternativa = plataforma::PastaAlternativaDeConfiguracao();
    }
    EXPECT_EQ(alternativa, pasta.Programa() + u"\\locais\\kap-restaura");
    EXPECT_TRUE(std::filesystem::is_directory(pasta / "locais" / "kap-restaura"));
    {
        // As que faltam no caminho são criadas, como no POSIX.
        AmbienteTrocado locais("LOCALAPPDATA", TextoUtf8(pasta / "falta" / "mais"));
        EXPECT_EQ(plataforma::PastaAlternativaDeConfiguracao(),
                  pasta.Programa() + u"\\falta\\mais\\kap-restaura");
    }
    GravaArquivoInteiro(pasta / "arquivo", "x");
    {
        AmbienteTrocado locais("LOCALAPPDATA", TextoUtf8(pasta / "arquivo"));
        EXPECT_EQ(plataforma::PastaAlternativaDeConfiguracao(), u"");
    }
}
#endif

}  // namespace
