#include "foundation/Utilitarios.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/Privilegios.h"

namespace {

namespace fs = std::filesystem;

uint16_t DataDos(int ano, int mes, int dia) {
    return static_cast<uint16_t>(((ano - 1980) << 9) | (mes << 5) | dia);
}
uint16_t HoraDos(int h, int m, int s) {
    return static_cast<uint16_t>((h << 11) | (m << 5) | (s / 2));
}

TEST(DataHora, DataHoraDOS) {
    struct Caso {
        uint16_t data, hora;
        double esperado;
    };
    const Caso casos[] = {
        {DataDos(2024, 3, 5), HoraDos(14, 7, 32), 45356 + 50852 / 86400.0},
        {DataDos(1980, 1, 1), 0, 29221},
        {DataDos(2107, 12, 31), HoraDos(23, 59, 58), 75971 + 86398 / 86400.0},
        {DataDos(2024, 2, 29), 0, 45351},  // ano bissexto
        {0, 0, 0},                         // mês 0
        {DataDos(2023, 2, 29), 0, 0},
        {DataDos(2024, 13, 1), 0, 0},
        {DataDos(2024, 1, 0), 0, 0},
        {DataDos(2024, 1, 1), HoraDos(24, 0, 0), 0},
        {DataDos(2024, 1, 1), HoraDos(0, 60, 0), 0},
        {DataDos(2024, 1, 1), 30, 0},  // 60 segundos
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(DataHoraDOS(c.data, c.hora), c.esperado) << c.data << " " << c.hora;
    }
}

plataforma::FileTime FileTimeDe(int64_t diasDesde1970, int64_t segundoDoDia, int64_t resto100ns) {
    return static_cast<plataforma::FileTime>(
        (diasDesde1970 * 86400 + segundoDoDia + 11644473600LL) * 10000000LL + resto100ns);
}

TEST(DataHora, DataHoraArquivo) {
    struct Caso {
        plataforma::FileTime ft;
        double esperado;
    };
    const Caso casos[] = {
        // 05/03/2024 14:07:33,1234567 -> segundos pares do DOS: 14:07:32
        {FileTimeDe(19787, 50853, 1234567), 45356 + 50852 / 86400.0},
        {FileTimeDe(3652, 0, 0), 29221},                         // 01/01/1980
        {FileTimeDe(3651, 86399, 9999999), 0},                   // 31/12/1979 23:59:59
        {FileTimeDe(50402, 86399, 0), 75971 + 86398 / 86400.0},  // 31/12/2107 23:59:59
        {FileTimeDe(50403, 0, 0), 0},                            // 01/01/2108
        {0, 0},
    };
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(DataHoraArquivo(c.ft), c.esperado) << c.ft;
    }
}

TEST(Utilitarios, FormataTamanho) {
    struct Caso {
        uint64_t bytes;
        bool ateGB;
        const char* esperado;
    };
    const uint64_t T = 1ull << 40, P = 1ull << 50;
    const Caso casos[] = {
        {0, false, "0,00 B"},
        {1023, false, "1.023,00 B"},
        {1024, false, "1,00 KB"},
        {1536, false, "1,50 KB"},
        {5 * T, true, "5.120,00 GB"},
        {5 * T, false, "5,00 TB"},
        {3 * P, false, "3,00 PB"},
        {3 * P, true, "3.145.728,00 GB"},
        {UINT64_MAX, false, "16,00 EB"},
        {UINT64_MAX, true, "17.179.869.184,00 GB"},
        {1048575, false, "1.024,00 KB"},  // arredonda para cima nas duas casas
        {999999, false, "976,56 KB"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(texto::ParaUtf8(FormataTamanho(c.bytes, c.ateGB)), c.esperado) << c.bytes;
    }
}

TEST(Utilitarios, MetadesDe64Bits) {
    const uint64_t valores[] = {0,         1, 0xFFFFFFFFull, 0x100000000ull, 0x123456789ABCDEF0ull,
                                UINT64_MAX};
    for (uint64_t v : valores) {
        EXPECT_EQ(Junta64(ParteAlta(v), ParteBaixa(v)), v);
    }
    EXPECT_EQ(ParteAlta(0x123456789ABCDEF0ull), 0x12345678u);
    EXPECT_EQ(ParteBaixa(0x123456789ABCDEF0ull), 0x9ABCDEF0u);
}

TEST(Utilitarios, PrivilegiosNaoConcedidosEmSilencio) {
    KAP_PULA_NO_WINDOWS("no Windows os privilégios são os da conta (sob o Wine, todos concedidos)");
    for (const char16_t* nome : {u"SeBackupPrivilege", u"SeRestorePrivilege",
                                 u"SeTakeOwnershipPrivilege", u"sesecurityprivilege"}) {
        EXPECT_FALSE(AjustaPrivilegio(nome, true));
        EXPECT_FALSE(AjustaPrivilegio(nome, false));
        EXPECT_EQ(plataforma::AjustaPrivilegioDoProcesso(nome, true),
                  plataforma::erro::kPrivilegioNaoConcedido);
    }
    EXPECT_FALSE(AjustaPrivilegio(u"SeNaoExiste", true));
    EXPECT_EQ(plataforma::AjustaPrivilegioDoProcesso(u"SeNaoExiste", true),
              plataforma::erro::kPrivilegioInexistente);
}

// Testes que usam a pasta dos logs e do KAP.ini.
class ComPasta : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa());
    }
    void TearDown() override { estado::ReiniciaTudo(); }
    std::string Ini() { return LeArquivoInteiro(pasta / "KAP.ini"); }

    PastaDeTeste pasta;
};

using CriaProcessoTeste = ComPasta;

// Um programa do sistema que termina bem.
#ifdef _WIN32
const WideString kComandoQueTermina = u"cmd /c exit 0";
#else
const WideString kComandoQueTermina = u"sh -c true";
#endif

TEST_F(CriaProcessoTeste, LimiteDaLinhaDeComando) {
    WideString aceita = kComandoQueTermina;
    aceita.resize(254, u' ');
    TInformacaoProcesso info;
    ASSERT_NO_THROW(info = CriaProcesso(aceita, u""));
    uint32_t codigo = 1;
    ASSERT_EQ(info.EsperaTermino(codigo), 0u);
    EXPECT_EQ(codigo, 0u);

    WideString recusada = aceita + u" ";
    try {
        CriaProcesso(recusada, u"");
        FAIL() << "não lançou";
    } catch (const ECMDMuitoLonga& e) {
        EXPECT_EQ(e.pMsg,
                  W("A linha de comando é maior que o permitido. Linha de comando: ") + recusada);
    }
}

TEST_F(CriaProcessoTeste, CaminhosDoProgramaViramNativos) {
    KAP_PULA_NO_WINDOWS("no Windows o caminho do programa já é o nativo (não há Z: a converter)");
    GravaArquivoInteiro(pasta / "script.sh", "printf '%s|%s' \"$0\" \"$1\" > saida\n");
    fs::create_directories(pasta / "trabalho");
    const WideString linha =
        u"Z:\\bin\\sh \"" + pasta.Programa() + u"\\script.sh\" \"" + pasta.Programa() + u"\\x y\"";
    TInformacaoProcesso info = CriaProcesso(linha, pasta.Programa() + u"\\trabalho");
    ASSERT_TRUE(info.Iniciado());
    uint32_t codigo = 1;
    info.EsperaTermino(codigo);
    EXPECT_EQ(codigo, 0u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "trabalho" / "saida"),
              (pasta / "script.sh").string() + "|" + (pasta / "x y").string());
    EXPECT_FALSE(fs::exists(pasta / "KAP.log"));  // sem modoDebug, nada no log
}

TEST_F(CriaProcessoTeste, FalhaDevolveInformacaoVazia) {
    const WideString linhas[] = {u"programa-que-nao-existe-kap a", u"Q:\\nao\\mapeado.exe", u"",
                                 u"\"\""};
    for (const auto& linha : linhas) {
        TInformacaoProcesso info;
        ASSERT_NO_THROW(info = CriaProcesso(linha, u""));
        EXPECT_FALSE(info.Iniciado()) << texto::ParaUtf8(linha);
    }
    EXPECT_FALSE(CriaProcesso(kComandoQueTermina, pasta.Programa() + u"\\falta").Iniciado());
}

TEST_F(CriaProcessoTeste, DiagnosticoComModoDebug) {
    modoDebug = true;
    CriaProcesso(kComandoQueTermina, u"");
    CriaProcesso(u"programa-que-nao-existe-kap", u"Z:\\");
    std::string log = LeArquivoInteiro(pasta / "KAP.log");
    const std::string trechos[] = {
        " - SysUtils2.CriaProcesso() - cmdLine = " + texto::ParaUtf8(kComandoQueTermina) +
            ", currentDir = \r\n",
        " - SysUtils2.CriaProcesso() - createProcessResult = TRUE\r\n",
        " - SysUtils2.CriaProcesso() - SysUtils2.CriaProcesso() - END\r\n",
        (" - SysUtils2.CriaProcesso() - cmdLine = programa-que-nao-existe-kap, currentDir = "
         "Z:\\\r\n"),
        " - SysUtils2.CriaProcesso() - createProcessResult = FALSE, lasError = 2\r\n",
    };
    for (const std::string& t : trechos) {
        EXPECT_NE(log.find(t), std::string::npos) << t << "\n" << log;
    }
}

using Configuracoes = ComPasta;

TEST_F(Configuracoes, SemArquivoGravaOsPadroes) {
    EXPECT_EQ(ArquivoIniDoPrograma(), pasta.Programa() + u"\\KAP.ini");
    EXPECT_EQ(LeConstPartZip(), u"#part#");
    EXPECT_EQ(Ini(), "[ZIP_FILE]\r\nConst_part_zip=#part#\r\n");
    EXPECT_FALSE(LeTimerLigado());
    EXPECT_EQ(LeTempoEmMinutos(), 120);
    EXPECT_EQ(Ini(),
              "[ZIP_FILE]\r\nConst_part_zip=#part#\r\n"
              "[TIMER_RESTAURACAO]\r\nLigado=0\r\nTempo_em_minutos=120\r\n");
}

TEST_F(Configuracoes, SecaoQueFaltaEAcrescentada) {
    GravaArquivoInteiro(pasta / "KAP.ini", "[TIMER_RESTAURACAO]\nLigado=1\nTempo_em_minutos=30\n");
    EXPECT_EQ(LeConstPartZip(), u"#part#");
    EXPECT_EQ(Ini(),
              "[TIMER_RESTAURACAO]\nLigado=1\nTempo_em_minutos=30\n"
              "[ZIP_FILE]\nConst_part_zip=#part#\n");
}

TEST_F(Configuracoes, ValoresExistentesNaoMudamOArquivo) {
    struct Caso {
        const char* ligado;
        const char* tempo;
        bool ligadoEsperado;
        int32_t tempoEsperado;
    };
    const Caso casos[] = {
        {"1", "30", true, 30},      {"0", "0", false, 0},   {"2", " 45 ", true, 45},
        {"sim", "abc", false, 120},  // texto que não é número: o padrão
        {"", "", false, 120},       {"-1", "-5", true, -5}, {"1", "12abc", true, 120},
    };
    for (const auto& c : casos) {
        const std::string conteudo = std::string("[ZIP_FILE]\r\nConst_part_zip=_p_\r\n") +
                                     "[timer_restauracao]\r\nligado=" + c.ligado +
                                     "\r\ntempo_em_minutos=" + c.tempo + "\r\n";
        GravaArquivoInteiro(pasta / "KAP.ini", conteudo);
        EXPECT_EQ(LeTimerLigado(), c.ligadoEsperado) << c.ligado;
        EXPECT_EQ(LeTempoEmMinutos(), c.tempoEsperado) << c.tempo;
        EXPECT_EQ(LeConstPartZip(), u"_p_");
        EXPECT_EQ(Ini(), conteudo);
    }
}

TEST_F(Configuracoes, ErroDevolveOPadrao) {
    DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\falta");
    EXPECT_EQ(LeConstPartZip(), u"#part#");
    EXPECT_FALSE(LeTimerLigado());
    EXPECT_EQ(LeTempoEmMinutos(), 120);
    EXPECT_FALSE(fs::exists(pasta / "falta"));
}

TEST_F(Configuracoes, UnidadesDoIni) {
    KAP_PULA_NO_WINDOWS(
        "[UNIDADES] mapeia unidades para pastas do POSIX; no Windows os caminhos "
        "do programa são os nativos");
    GravaArquivoInteiro(pasta / "KAP.ini",
                        "[UNIDADES]\r\n"
                        "C=/srv/c\r\n"
                        "d = /x/d/ \r\n"
                        "\\\\srv\\sh=/mnt/sh\r\n"
                        "\\\\srv\\sh2\\=/mnt/sh2\r\n"
                        "Z=/outra\r\n"
                        "1=/x\r\n"
                        "E=relativo\r\n"
                        "\\\\srv=/y\r\n"
                        "\\\\srv\\sh\\mais=/z\r\n"
                        "[OUTRA]\r\nF=/f\r\n");
    std::vector<WideString> problemas = CarregaUnidadesDoIni();
    auto& mapa = plataforma::MapaDeUnidades::Global();
    EXPECT_EQ(mapa.PastaDaUnidade(u'C'), "/srv/c");
    EXPECT_EQ(mapa.PastaDaUnidade(u'D'), "/x/d/");
    EXPECT_EQ(mapa.PastaDaUnidade(u'F'), "");
    EXPECT_EQ(mapa.PastaDaUnidade(u'E'), "");
    EXPECT_EQ(mapa.PastaDaUnidade(u'Z'), "/");
    EXPECT_EQ(mapa.PastaDoCompartilhamento(u"\\\\SRV\\SH"), "/mnt/sh");
    EXPECT_EQ(mapa.PastaDoCompartilhamento(u"\\\\srv\\sh2"), "/mnt/sh2");
    ASSERT_EQ(problemas.size(), 5u);
    EXPECT_EQ(problemas[0], W("KAP.ini, seção [UNIDADES], chave \"Z\": Z: é sempre a raiz \"/\"."));
    EXPECT_EQ(problemas[2],
              W("KAP.ini, seção [UNIDADES], chave \"E\": o valor deve ser uma pasta nativa "
                "absoluta (\"/...\")."));
    std::string nativo;
    EXPECT_EQ(plataforma::CaminhoNativo(u"c:\\dados\\a.txt", nativo), 0u);
    EXPECT_EQ(nativo, "/srv/c/dados/a.txt");
}

// Z=/ é aceito (libera Z: para o local original de um backup); Z: continua a raiz.
TEST_F(Configuracoes, UnidadeZSoComARaiz) {
    KAP_PULA_NO_WINDOWS("[UNIDADES] é do POSIX");
    GravaArquivoInteiro(pasta / "KAP.ini", "[UNIDADES]\r\nZ=/\r\n");
    EXPECT_TRUE(CarregaUnidadesDoIni().empty());
    auto& mapa = plataforma::MapaDeUnidades::Global();
    EXPECT_TRUE(mapa.UnidadeMapeada(u'Z'));
    EXPECT_EQ(mapa.PastaDaUnidade(u'Z'), "/");
}

// Uma pasta nativa cujo nome tem uma metade solta (na forma de 3 bytes) é a mesma
// pasta, não uma com U+FFFD no lugar.
TEST_F(Configuracoes, UnidadeEmPastaComMetadeSolta) {
    KAP_PULA_NO_WINDOWS("[UNIDADES] é do POSIX");
    GravaArquivoInteiro(pasta / "KAP.ini", "[UNIDADES]\r\nC=/srv/a\xED\xA0\x80z\r\n");
    EXPECT_TRUE(CarregaUnidadesDoIni().empty());
    EXPECT_EQ(plataforma::MapaDeUnidades::Global().PastaDaUnidade(u'C'), "/srv/a\xED\xA0\x80z");
}

TEST_F(Configuracoes, SemIniNaoHaUnidades) {
    EXPECT_TRUE(CarregaUnidadesDoIni().empty());
    EXPECT_EQ(plataforma::MapaDeUnidades::Global().PastaDaUnidade(u'C'), "");
    EXPECT_FALSE(fs::exists(pasta / "KAP.ini"));
}

}  // namespace
