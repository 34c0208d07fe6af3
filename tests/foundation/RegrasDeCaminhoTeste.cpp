#include "foundation/RegrasDeCaminho.h"

#include <gtest/gtest.h>

#include "PastaTemporaria.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "platform/Arquivos.h"

namespace {

std::string U8(const WideString& s) {
    return texto::ParaUtf8(s);
}

// Confere uma tabela de casos: f(entrada) == esperado.
template <class F, class Caso, size_t N>
void Confere(F f, const Caso (&casos)[N]) {
    for (const auto& c : casos) {
        EXPECT_EQ(f(c.entrada), c.esperado) << U8(c.entrada);
    }
}

struct CasoTexto {
    const char16_t* entrada;
    bool opcao;
    const char16_t* esperado;
};

TEST(RegrasDeCaminho, IncluiBarraFinal) {
    const CasoTexto casos[] = {
        {u"", false, u""},
        {u"", true, u""},
        {u"C:\\dados", false, u"C:\\dados\\"},
        {u"C:\\dados\\", false, u"C:\\dados\\"},
        {u"C:\\dados", true, u"C:\\dados\\*.*"},
        {u"C:\\dados\\", true, u"C:\\dados\\*.*"},
        {u"\\\\srv\\sh", true, u"\\\\srv\\sh\\*.*"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(IncluiBarraFinal(c.entrada, c.opcao), c.esperado) << U8(c.entrada);
    }
}

TEST(RegrasDeCaminho, RetiraMascaraFinal) {
    const CasoTexto casos[] = {
        {u"C:\\dados\\*.*", true, u"C:\\dados"},
        {u"C:\\dados\\*.*", false, u"C:\\dados\\"},
        {u"C:\\dados\\", true, u"C:\\dados"},  // a barra sai mesmo sem máscara
        {u"C:\\dados\\", false, u"C:\\dados\\"},
        {u"C:\\dados", true, u"C:\\dados"},
        {u"*.*", false, u""},   // mais de 2 caracteres: a máscara sai
        {u".*", false, u".*"},  // curto demais
        {u"\\", true, u""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(RetiraMascaraFinal(c.entrada, c.opcao), c.esperado) << U8(c.entrada);
    }
}

struct CasoSimples {
    const char16_t* entrada;
    const char16_t* esperado;
};

TEST(RegrasDeCaminho, RetiraBarrasIniciais) {
    const CasoSimples casos[] = {
        {u"\\\\srv\\sh", u"srv\\sh"},
        {u"\\\\\\a", u"a"},
        {u"\\a", u"a"},
        {u"/a", u"a"},
        {u"\\\\/a", u"a"},
        {u"a\\b", u"a\\b"},
        {u"\\", u"\\"},
        {u"", u""},
        {u"\\\\", u""},
    };
    Confere(RetiraBarrasIniciais, casos);
}

TEST(RegrasDeCaminho, RetiraBarraInicial) {
    const CasoSimples casos[] = {
        {u"\\\\srv\\sh\\a", u"\\\\srv\\sh\\a"},
        {u"\\dados\\a", u"dados\\a"},
        {u"/dados/a", u"dados/a"},
        {u"/\\x", u"/\\x"},
        {u"\\", u"\\"},
        {u"dados", u"dados"},
        {u"\\a", u"a"},
    };
    Confere(RetiraBarraInicial, casos);
}

TEST(RegrasDeCaminho, NomeDoArquivo) {
    const CasoSimples casos[] = {
        {u"C:\\dados\\a.txt", u"a.txt"},
        {u"dados/sub/a.txt", u"a.txt"},
        {u"a.txt", u"a.txt"},
        {u"C:\\dados\\", u""},
        {u"", u""},
    };
    Confere(NomeDoArquivo, casos);
}

TEST(RegrasDeCaminho, RaizDoCaminho) {
    const CasoSimples casos[] = {
        {u"C:\\dados\\a.txt", u"C:\\"},
        {u"C:", u"C:"},
        {u"\\\\srv\\sh\\a\\b", u"\\\\srv\\sh\\"},
        {u"\\\\srv\\sh", u"\\\\srv\\"},  // falta a barra depois da pasta: a peça é vazia
        {u"\\\\srv", u"\\\\"},
        {u"\\\\", u"\\\\"},  // 2 caracteres: primeiros 3
        {u"dados\\a", u"dad"},
    };
    Confere(RaizDoCaminho, casos);
}

struct CasoBool {
    const char16_t* entrada;
    bool esperado;
};

TEST(RegrasDeCaminho, CaminhoComUnidade) {
    const CasoBool casos[] = {
        {u"c:\\", true},  {u"C:\\dados", true}, {u"z:\\a", true}, {u"c:", false},
        {u"1:\\", false}, {u"C:dados", false},  {u"", false},     {u"\\\\srv\\sh", false},
    };
    Confere(CaminhoComUnidade, casos);
}

TEST(RegrasDeCaminho, CaminhoUNC) {
    const CasoBool casos[] = {
        {u"\\\\server\\share", true},
        {u"\\\\server\\share\\a", true},
        {u"\\\\server\\share\\*.*", true},
        {u"\\\\server", false},
        {u"\\\\server\\", false},
        {u"\\\\\\x", false},
        {u"\\\\s\\x", true},
        {u"\\\\server\\*.*", false},
        {u"C:\\dados", false},
        {u"\\\\", false},
    };
    Confere(CaminhoUNC, casos);
}

TEST(RegrasDeCaminho, CaminhoGlobalRoot) {
    const CasoBool casos[] = {
        {u"\\\\?\\GLOBALROOT\\Device\\X", true},
        {u"\\\\?\\globalroot\\device", true},
        {u"\\\\?\\GLOBALROO", false},
        {u"\\\\?\\C:\\a", false},
    };
    Confere(CaminhoGlobalRoot, casos);
}

const char* const kRegras =
    "\r- iniciar com \"x:\\\" - onde \"x\" é uma unidade local ou mapeada via rede; ou"
    "\r- iniciar com \"\\\\servidor\\pasta\" - \"pasta\" deve estar compartilhada em "
    "\"servidor\"; ou"
    "\r- iniciar com \"\\\\servidor\\pasta$\" - acesso direto a \"pasta\" em \"servidor\" sem "
    "que a \"pasta\" esteja compartilhada de maneira visível.";

WideString MensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const EPathError& e) {
        return e.pMsg;
    }
    return u"(não lançou)";
}

TEST(RegrasDeCaminho, ValidaCaminhoRecusaComATextoDoTipo) {
    struct Caso {
        TTipoDeCaminho tipo;
        const char* primeira;
    };
    const Caso casos[] = {{tcCaminho, "Caminho inválido. O caminho deve:"},
                          {tcOrigem, "Origem inválida. A origem deve:"},
                          {tcDestino, "Destino inválido. O destino deve:"}};
    for (const auto& c : casos) {
        EXPECT_EQ(U8(MensagemDe([&] { ValidaCaminho(u"dados\\a.txt", c.tipo); })),
                  std::string(c.primeira) + kRegras);
    }
    // Três linhas, cada uma começando com CR e nenhum LF.
    WideString m = MensagemDe([] { ValidaCaminho(u"c:", tcOrigem); });
    EXPECT_EQ(std::count(m.begin(), m.end(), u'\r'), 3);
    EXPECT_EQ(m.find(u'\n'), WideString::npos);
}

TEST(RegrasDeCaminho, ValidaCaminhoAceitaUnidadeECompartilhamento) {
    for (const char16_t* c : {u"C:\\", u"d:\\x\\y", u"\\\\srv\\sh", u"\\\\srv\\pasta$\\a"}) {
        EXPECT_NO_THROW(ValidaCaminho(c, tcDestino)) << U8(c);
    }
    EXPECT_THROW(ValidaCaminho(u"\\\\srv\\", tcDestino), EPathError);
}

TEST(RegrasDeCaminho, ValidaNomeArquivo) {
    EXPECT_NO_THROW(ValidaNomeArquivo(u"C:\\a.zip", tcOrigem));
    EXPECT_NO_THROW(ValidaNomeArquivo(u"a.zip", tcOrigem));
    struct Caso {
        const char16_t* caminho;
        TTipoDeCaminho tipo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {u"C:\\dados\\", tcCaminho, "Nome do arquivo inválido."},
        {u"C:", tcOrigem, "Nome do arquivo de origem inválido."},
        {u"", tcDestino, "Nome do arquivo de destino inválido."},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(U8(MensagemDe([&] { ValidaNomeArquivo(c.caminho, c.tipo); })), c.mensagem);
    }
}

TEST(RegrasDeCaminho, CaminhoLongo) {
    const CasoSimples casos[] = {
        {u"C:\\a", u"\\\\?\\C:\\a"},
        {u"\\\\srv\\sh\\a", u"\\\\?\\UNC\\srv\\sh\\a"},
        {u"\\\\?\\C:\\a", u"\\\\?\\C:\\a"},
        {u"\\\\?\\UNC\\srv\\sh", u"\\\\?\\UNC\\srv\\sh"},
        {u"x\\\\?\\y", u"x\\\\?\\y"},  // "\\?\" em qualquer lugar
        {u"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy1\\a",
         u"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy1\\a"},
    };
    Confere(CaminhoLongo, casos);
}

TEST(RegrasDeCaminho, RetiraERepoeUnidadeOuUNC) {
    struct Caso {
        const char16_t* entrada;
        const char16_t* sem;
        TResultTratamentoUnidadeUNC resultado;
    };
    const Caso casos[] = {
        {u"C:\\dados\\a.txt", u"C\\dados\\a.txt", tuuTirouUnidade},
        {u"\\\\srv\\sh\\a", u"srv\\sh\\a", tuuTirouUNC},
        {u"C:", u"C:", tuuNadaFeito},  // 2 caracteres não bastam
        {u"\\\\", u"\\\\", tuuNadaFeito},
        {u"dados\\a", u"dados\\a", tuuNadaFeito},
        {u"C:x", u"Cx", tuuTirouUnidade},
    };
    for (const auto& c : casos) {
        TResultTratamentoUnidadeUNC r = tuuNadaFeito;
        WideString sem = RetiraUnidadeOuUNC(c.entrada, r);
        EXPECT_EQ(sem, c.sem) << U8(c.entrada);
        EXPECT_EQ(r, c.resultado) << U8(c.entrada);
        EXPECT_EQ(RepoeUnidadeOuUNC(sem, r), c.entrada) << U8(c.entrada);
    }
}

TEST(RegrasDeCaminho, NomeDestinoZip) {
    struct Caso {
        bool pathCompleto;
        const char16_t* destino;
        const char16_t* nome;
        bool restaurarPastas;
        bool unc;
        const char16_t* esperado;
    };
    const Caso casos[] = {
        {true, u"", u"C\\dados\\a.txt", true, false, u"C:\\dados\\a.txt"},
        {true, u"", u"srv\\sh\\a.txt", true, true, u"\\\\srv\\sh\\a.txt"},
        {true, u"", u"C\\dados\\a.txt", false, false, u"a.txt"},
        {true, u"D:\\rest\\", u"C\\dados\\a.txt", true, false, u"C\\dados\\a.txt"},
        {true, u"D:\\rest\\", u"C\\dados\\a.txt", false, false, u"a.txt"},
        {false, u"", u"dados\\a.txt", true, false, u"dados\\a.txt"},
        {true, u"", u"?\\x\\a.txt", false, false, u"?\\x\\a.txt"},  // "?" fica inteiro
        {true, u"", u"C\\dados/a.txt", false, false, u"a.txt"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(NomeDestinoZip(c.pathCompleto, c.destino, c.nome, c.restaurarPastas, c.unc),
                  c.esperado)
            << U8(c.nome);
    }
}

TEST(RegrasDeCaminho, NomeDestinoFita) {
    struct Caso {
        bool pathCompleto;
        const char16_t* destino;
        const char16_t* nome;
        bool restaurarPastas;
        const char16_t* esperado;
        TResultTratamentoUnidadeUNC resultado;
    };
    const Caso casos[] = {
        {true, u"D:\\rest\\", u"C:\\dados\\a.txt", true, u"C\\dados\\a.txt", tuuTirouUnidade},
        {true, u"", u"C:\\dados\\a.txt", true, u"C:\\dados\\a.txt", tuuNadaFeito},
        {true, u"", u"\\\\srv\\sh\\a.txt", true, u"\\\\srv\\sh\\a.txt", tuuNadaFeito},
        {true, u"D:\\rest\\", u"\\\\srv\\sh\\a.txt", true, u"srv\\sh\\a.txt", tuuTirouUNC},
        {true, u"D:\\rest\\", u"C:\\dados\\a.txt", false, u"a.txt", tuuTirouUnidade},
        {true, u"D:\\rest\\", u"C:/dados/a.txt", true, u"C\\dados\\a.txt", tuuTirouUnidade},
        {false, u"D:\\rest\\", u"\\dados\\a.txt", true, u"dados\\a.txt", tuuNadaFeito},
    };
    for (const auto& c : casos) {
        TResultTratamentoUnidadeUNC r = tuuTirouUNC;
        EXPECT_EQ(NomeDestinoFita(c.pathCompleto, c.destino, c.nome, c.restaurarPastas, r),
                  c.esperado)
            << U8(c.nome);
        EXPECT_EQ(r, c.resultado) << U8(c.nome);
    }
}

// Os nomes de dispositivo em qualquer caixa, com extensão e brancos antes dela, e os
// nomes terminados em ponto ou branco; os parecidos que o Windows aceita.
TEST(RegrasDeCaminho, NomeProibidoNoWindows) {
    const CasoBool casos[] = {
        {u"CON", true},        {u"con", true},           {u"Prn.txt", true}, {u"aux", true},
        {u"NUL.tar.gz", true}, {u"nul .txt", true},      {u"nul   ", true},  {u"nul..", true},
        {u"Com1", true},       {u"COM9.log", true},      {u"lpt1", true},    {u"LPT9.x", true},
        {u"COM\u00B9", true},  {u"lpt\u00B3.txt", true}, {u"a.", true},      {u"fim ", true},
        {u"x.txt.", true},     {u"CONSOLE.txt", false},  {u"com10", false},  {u"com0", false},
        {u"LPT", false},       {u"nula.txt", false},     {u"x.con", false},  {u"a.b", false},
        {u" começo", false},   {u".oculto", false},      {u".", false},      {u"..", false},
        {u"", false},
    };
    Confere(NomeProibidoNoWindows, casos);
}

TEST(RegrasDeCaminho, DecodificaNomeZip) {
    EXPECT_EQ(DecodificaNomeZip("\x87\x84\x98"), W("çäÿ"));
    // 0x80 é "Ç" pela tabela (não o euro do Windows-1252) e 0xE9 é "Ú"; 0x9F não
    // está na tabela: vai pela página ANSI ("Ÿ").
    EXPECT_EQ(DecodificaNomeZip("\x80\xE9\x9F"), W("ÇÚŸ"));
    EXPECT_EQ(DecodificaNomeZip("a\\B.txt"), u"a\\B.txt");
    EXPECT_EQ(DecodificaNomeZip("\xA9\xFC"), W("©ü"));  // fora da tabela: Windows-1252
    EXPECT_EQ(DecodificaNomeZip(""), u"");
}

TEST(RegrasDeCaminho, TabelaDeNomesZipConfereComAPagina850) {
    // Cada letra, menos "Ÿ", decodificada do seu código na página 850.
    const WideString letras = W("àáäâãåèéëêìíïîòóöôõùúüûýÿçñÀÁÄÂÃÅÈÉËÊÌÍÏÎÒÓÖÔÕÙÚÜÛÝÇÑ");
    for (char16_t letra : letras) {
        int achados = 0;
        for (int b = 0x80; b <= 0xFF; ++b) {
            if (texto::CaractereOem850(static_cast<uint8_t>(b)) == letra) {
                std::string um(1, static_cast<char>(b));
                EXPECT_EQ(DecodificaNomeZip(um), WideString(1, letra)) << b;
                ++achados;
            }
        }
        EXPECT_EQ(achados, 1) << static_cast<int>(letra);
    }
}

// Medidor de largura fixa: 10 pixels por caractere.
int Largura(const WideString& s) {
    return static_cast<int>(s.size()) * 10;
}

TEST(RegrasDeCaminho, EncurtaCaminho) {
    const WideString caminho = u"C:\\Documentos\\Projetos\\relatorio.txt";  // 36 caracteres
    struct Caso {
        int maximo;
        const char16_t* esperado;
    };
    const Caso casos[] = {
        {361, u"C:\\Documentos\\Projetos\\relatorio.txt"},  // cabe: não muda
        {360, u"C:\\...mentos\\Projetos\\relatorio.txt"},   // igual ao máximo já não cabe
        {350, u"C:\\...entos\\Projetos\\relatorio.txt"},
        {260, u"C:\\...jetos\\relatorio.txt"},
        {71, u"C:\\...t"},
        {61, u"C:\\..."},
        {60, u"C:\\..."},  // nada mais a tirar: raiz + "..."
        {1, u"C:\\..."},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(EncurtaCaminho(caminho, Largura, c.maximo), c.esperado) << c.maximo;
    }
    EXPECT_EQ(EncurtaCaminho(u"\\\\srv\\sh\\pasta\\arquivo.txt", Largura, 200),
              u"\\\\srv\\sh\\...ivo.txt");
    EXPECT_EQ(EncurtaCaminho(u"C:\\ab", Largura, 10), u"C:\\...");
}

TEST(RegrasDeCaminho, PastaTemporariaNaFormaDoPrograma) {
    PastaDeTeste pasta;
    std::filesystem::create_directories(pasta / "Temp Longo");
    const WideString t = [&] {
        AmbienteTrocado temporaria(kVariavelDaPastaTemporaria, TextoUtf8(pasta / "Temp Longo"));
        return PastaTemporaria();
    }();
    EXPECT_EQ(t, pasta.Programa() + u"\\Temp Longo");
}

}  // namespace
