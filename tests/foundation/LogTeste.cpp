#include "foundation/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "PastaTemporaria.h"
#include "foundation/Erros.h"
#include "platform/Caminhos.h"

namespace {

namespace fs = std::filesystem;

class Log : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa());
        DefineRelogioDosLogs([this] { return agora; });
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    std::string Le(const std::string& nome) { return LeArquivoInteiro(pasta / nome); }

    PastaDeTeste pasta;
    DataHoraLocal agora{2024, 3, 5, 14, 7, 33};
};

TEST_F(Log, SemArquivoCriaELinhaDoTamanhoZero) {
    TLoggerSingle log(u"KAPRestaura.log");
    EXPECT_EQ(Le("KAPRestaura.log"),
              "05/03/2024 14:07:33 - Log do tamanho do arquivo de log - "
              "Tamanho do arquivo KAPRestaura.log: 0\r\n");
}

TEST_F(Log, LinhaDoTamanhoContaOQueJaHavia) {
    GravaArquivoInteiro(pasta / "KAPRestaura.log", "0123456789");
    TLoggerSingle log(u"KAPRestaura.log");
    EXPECT_EQ(Le("KAPRestaura.log"),
              "0123456789"
              "05/03/2024 14:07:33 - Log do tamanho do arquivo de log - "
              "Tamanho do arquivo KAPRestaura.log: 10\r\n");
}

TEST_F(Log, FormasDaLinha) {
    TLoggerSingle log(u"a.log");
    fs::remove(pasta / "a.log");
    struct Caso {
        TMessageType tipo;
        bool data, antes, depois;
        const char* esperado;
    };
    const Caso casos[] = {
        {_LOG, true, false, false, "05/03/2024 14:07:33 - TZIPFile.X - ação\r\n"},
        {_WARNING, true, false, false,
         "05/03/2024 14:07:33 ***** ATENÇÃO *****  - TZIPFile.X - ação\r\n"},
        {_LOG, false, false, false, " - TZIPFile.X - ação\r\n"},
        {_WARNING, false, false, false, " ***** ATENÇÃO *****  - TZIPFile.X - ação\r\n"},
        {_LOG, false, true, true, "\r\n - TZIPFile.X - ação\r\n\r\n"},
        {_LOG, false, true, false, "\r\n - TZIPFile.X - ação\r\n"},
    };
    for (const auto& c : casos) {
        fs::remove(pasta / "a.log");
        log.LogMessage(c.tipo, u"TZIPFile.X", W("ação"), c.data, c.antes, c.depois);
        EXPECT_EQ(Le("a.log"), c.esperado);
    }
}

TEST_F(Log, LogMessageDebugNaoGravaNada) {
    TLoggerSingle log(u"a.log");
    std::string antes = Le("a.log");
    log.LogMessageDebug(_WARNING, u"x", u"y", true, true, true);
    EXPECT_EQ(Le("a.log"), antes);
}

TEST_F(Log, AcrescentaSemApagar) {
    TLoggerSingle log(u"a.log");
    log.LogMessage(_LOG, u"l", u"1", false);
    log.LogMessage(_LOG, u"l", u"2", false);
    std::string t = Le("a.log");
    EXPECT_NE(t.find(" - l - 1\r\n - l - 2\r\n"), std::string::npos) << t;
}

// Tamanho inicial para que, depois da linha do tamanho, o arquivo tenha "final" bytes.
uint64_t TamanhoAntesDaLinha(uint64_t final) {
    // A linha cita o tamanho antes dela; com 9 dígitos, o comprimento é fixo.
    std::string linha =
        "05/03/2024 14:07:33 - Log do tamanho do arquivo de log - "
        "Tamanho do arquivo KAPRestaura.log: 123456789\r\n";
    return final - linha.size();
}

TEST_F(Log, RodaSoAcimaDe500MiB) {
    struct Caso {
        uint64_t finalDepoisDaLinha;
        bool roda;
    };
    const Caso casos[] = {{kTamanhoMaximoDoLog, false}, {kTamanhoMaximoDoLog + 1, true}};
    for (const auto& c : casos) {
        fs::remove_all(pasta.Nativa());
        fs::create_directories(pasta.Nativa());
        { std::ofstream f(pasta / "KAPRestaura.log"); }
        fs::resize_file(pasta / "KAPRestaura.log", TamanhoAntesDaLinha(c.finalDepoisDaLinha));
        TLoggerSingle log(u"KAPRestaura.log");
        const fs::path rodado = pasta / "KAPRestaura.log2024-03-05, 14h07min";
        EXPECT_EQ(fs::exists(rodado), c.roda) << c.finalDepoisDaLinha;
        EXPECT_EQ(fs::exists(pasta / "KAPRestaura.log"), !c.roda);
        fs::path atual = c.roda ? rodado : pasta / "KAPRestaura.log";
        EXPECT_EQ(fs::file_size(atual), c.finalDepoisDaLinha);
        if (c.roda) {
            // A próxima linha cria um log novo.
            log.LogMessage(_LOG, u"l", u"m", false);
            EXPECT_EQ(Le("KAPRestaura.log"), " - l - m\r\n");
        }
    }
}

TEST_F(Log, RotacoesNoMesmoMinutoGanhamContador) {
    agora = {2026, 1, 2, 3, 4, 5};
    const std::string base = "KAPRestaura.log2026-01-02, 03h04min";
    const char* const esperados[] = {"", "1", "12", "123"};
    for (const char* sufixo : esperados) {
        { std::ofstream f(pasta / "KAPRestaura.log"); }
        fs::resize_file(pasta / "KAPRestaura.log", kTamanhoMaximoDoLog + 1);
        TLoggerSingle log(u"KAPRestaura.log");
        EXPECT_TRUE(fs::exists(pasta / (base + sufixo))) << sufixo;
        EXPECT_FALSE(fs::exists(pasta / "KAPRestaura.log"));
    }
}

TEST_F(Log, GravaLogDebug) {
    struct Caso {
        const char* local;
        const char* mensagem;
        bool data;
        const char* esperado;
    };
    const Caso casos[] = {
        {"", "", true, "\r\n"},
        {"", "", false, "\r\n"},
        {"Classe.Metodo", "texto", true, "05/03/2024 14:07:33 - Classe.Metodo - texto\r\n"},
        {"Classe.Metodo", "texto", false, "Classe.Metodo - texto\r\n"},
        {"", "só mensagem", false, " - só mensagem\r\n"},
    };
    for (const auto& c : casos) {
        fs::remove(pasta / "KAP.log");
        GravaLogDebug(W(c.local), W(c.mensagem), u"KAP.log", c.data);
        EXPECT_EQ(Le("KAP.log"), c.esperado);
    }
}

TEST_F(Log, ThreadsNaoPerdemLinhas) {
    constexpr int kThreads = 4, kLinhas = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLinhas; ++i) {
                GravaLogDebug(u"T" + texto::Decimal(t), texto::Decimal(i), u"ThreadException.Log",
                              false);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    std::istringstream log(Le("ThreadException.Log"));
    std::string linha;
    int linhas = 0;
    while (std::getline(log, linha)) {
        ++linhas;
        EXPECT_EQ(linha.rfind("T", 0), 0u) << linha;
        EXPECT_EQ(linha.back(), '\r') << linha;
    }
    EXPECT_EQ(linhas, kThreads * kLinhas);
}

TEST_F(Log, FalhaAoGravarLancaEFileWriteComOCaminho) {
    const WideString inexistente = pasta.Programa() + u"\\nao\\existe";
    DefinePastaDeLogsEConfiguracao(inexistente);
    try {
        GravaLogDebug(u"l", u"m", u"KAP.log");
        FAIL() << "não lançou";
    } catch (const EFileWrite& e) {
        EXPECT_EQ(e.pMsg, inexistente + u"\\KAP.log");
    }
    TLoggerSingle* log = nullptr;
    // Criar o logger não falha: as verificações engolem os erros.
    ASSERT_NO_THROW(log = new TLoggerSingle(u"KAPRestaura.log"));
    EXPECT_THROW(log->LogMessage(_LOG, u"l", u"m"), EFileWrite);
    delete log;
}

// Registrar sem falhar: sem logger não faz nada; com um log que não grava não lança;
// com um que grava, a linha fica.
TEST_F(Log, RegistraSemFalharNuncaLanca) {
    struct Caso {
        const char* nome;
        bool comLogger;
        bool pastaQueFalta;
    };
    const Caso casos[] = {{"sem logger", false, false},
                          {"log que não grava", true, true},
                          {"log que grava", true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(c.pastaQueFalta ? pasta.Programa() + u"\\nao\\existe"
                                                       : pasta.Programa());
        if (c.comLogger) {
            logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
        }
        EXPECT_NO_THROW(RegistraSemFalhar(_WARNING, u"l", u"m"));
        EXPECT_EQ(Le("KAPRestaura.log").find(" - l - m\r\n") != std::string::npos,
                  c.comLogger && !c.pastaQueFalta);
    }
}

TEST_F(Log, PastaDoProgramaEADoExecutavel) {
    WideString p = PastaDoPrograma();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.back(), u'\\');
    const fs::path exe = ExecutavelDoTeste();
    EXPECT_EQ(p, plataforma::CaminhoDoPrograma(TextoUtf8(exe.parent_path())) + u"\\");
}

TEST_F(Log, EscolhaDaPasta) {
    // Pasta do programa gravável: ela mesma, com barra final (também dada com a barra,
    // como PastaDoPrograma a devolve).
    EXPECT_EQ(EscolhePastaDeLogsEConfiguracao(pasta.Programa()).pasta, pasta.Programa() + u"\\");
    EXPECT_EQ(EscolhePastaDeLogsEConfiguracao(pasta.Programa() + u"\\").pasta,
              pasta.Programa() + u"\\");
    // Não gravável (aqui: não existe): a pasta de estado do usuário, criada.
    const WideString escolhida = [&] {
        AmbienteTrocado estado(kVariavelDaPastaDeEstado, TextoUtf8(pasta / "estado"));
        return EscolhePastaDeLogsEConfiguracao(pasta.Programa() + u"\\usr\\bin").pasta;
    }();
    EXPECT_EQ(escolhida, pasta.Programa() + u"\\estado\\kap-restaura\\");
    EXPECT_TRUE(fs::is_directory(pasta / "estado" / "kap-restaura"));
}

// Programa instalado (a marca na pasta dele): a pasta de estado, mesmo quando a do
// programa aceita gravação (root).
TEST_F(Log, ProgramaInstaladoUsaAPastaDeEstado) {
    fs::create_directories(pasta / "lib");
    const WideString programa = pasta.Programa() + u"\\lib";
    EXPECT_EQ(EscolhePastaDeLogsEConfiguracao(programa).pasta, programa + u"\\");
    GravaArquivoInteiro(pasta / "lib" / "instalado", "");
    const WideString escolhida = [&] {
        AmbienteTrocado estado(kVariavelDaPastaDeEstado, TextoUtf8(pasta / "estado"));
        return EscolhePastaDeLogsEConfiguracao(programa).pasta;
    }();
    EXPECT_EQ(escolhida, pasta.Programa() + u"\\estado\\kap-restaura\\");
}

// Nem a pasta do programa (instalado) nem a de estado servem: os logs vão para a
// pasta temporária do usuário (ou não são gravados), sem o KAP.ini, e o aviso diz
// a pasta que falhou e a variável que resolve.
TEST_F(Log, SemPastaDeEstadoOsLogsVaoParaATemporaria) {
    fs::create_directories(pasta / "lib");
    GravaArquivoInteiro(pasta / "lib" / "instalado", "");
    GravaArquivoInteiro(pasta / "arq", "um arquivo no caminho");
    fs::create_directories(pasta / "tmp");
    const WideString estadoQueFalha = pasta.Programa() + u"\\arq\\estado\\kap-restaura";
    struct Caso {
        const char* nome;
        std::string estado, casa, temporaria;
        bool comLogs;
        WideString mostrado;  // no aviso
    };
    std::vector<Caso> casos = {
        {"pasta de estado sob um arquivo", TextoUtf8(pasta / "arq" / "estado"), "",
         TextoUtf8(pasta / "tmp"), true, estadoQueFalha},
        {"nem a temporária", TextoUtf8(pasta / "arq" / "estado"), "", TextoUtf8(pasta / "arq"),
         false, W("Os logs desta execução não são gravados")},
#ifndef _WIN32
        {"sem HOME", "", "", TextoUtf8(pasta / "tmp"), true,
         W("sem pasta absoluta em XDG_STATE_HOME e HOME.")},
#endif
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbienteTrocado estado(kVariavelDaPastaDeEstado, c.estado);
        AmbienteTrocado temporaria(kVariavelDaPastaTemporaria, c.temporaria);
#ifndef _WIN32
        AmbienteTrocado casa("HOME", c.casa);
#endif
        const TPastaDeEstado r = EscolhePastaDeLogsEConfiguracao(pasta.Programa() + u"\\lib");
        EXPECT_FALSE(r.comKapIni);
        if (c.comLogs) {
            EXPECT_EQ(r.pasta.rfind(pasta.Programa() + u"\\tmp\\kap-restaura", 0), 0u)
                << texto::ParaUtf8(r.pasta);
            EXPECT_EQ(r.pasta.back(), u'\\');
            EXPECT_NE(r.aviso.find(W("Os logs desta execução vão para \"") +
                                   r.pasta.substr(0, r.pasta.size() - 1) + u"\""),
                      WideString::npos)
                << texto::ParaUtf8(r.aviso);
        } else {
            EXPECT_EQ(r.pasta, u"");
        }
        EXPECT_NE(r.aviso.find(c.mostrado), WideString::npos) << texto::ParaUtf8(r.aviso);
        EXPECT_NE(r.aviso.find(W("defina ") + texto::DeUtf8(kVariavelDaPastaDeEstado) +
                               W(" com uma pasta que aceite gravação")),
                  WideString::npos)
            << texto::ParaUtf8(r.aviso);
    }
    EXPECT_FALSE(fs::exists(pasta / "lib" / "KAP.ini"));
}

TEST_F(Log, PastaFixadaVoltaAoNormalNoReinicio) {
    EXPECT_EQ(PastaDeLogsEConfiguracao(), pasta.Programa() + u"\\");
    estado::ReiniciaTudo();
    EXPECT_NE(PastaDeLogsEConfiguracao(), pasta.Programa() + u"\\");
}

TEST_F(Log, LoggerDoProcessoReiniciavel) {
    EXPECT_FALSE(logger.Existe());
    logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
    logger->LogMessage(_LOG, u"l", u"m", false);
    EXPECT_NE(Le("KAPRestaura.log").find(" - l - m\r\n"), std::string::npos);
    modoDebug = true;
    estado::ReiniciaTudo();
    EXPECT_FALSE(logger.Existe());
    EXPECT_FALSE(modoDebug);
}

}  // namespace
