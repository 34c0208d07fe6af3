// Thread de trabalho: exceções guardadas como cópia e relançadas por quem espera,
// exceções de fora da família embrulhadas, espera com prazo, log da mensagem vazia.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "interacao/InteracaoRoteirizada.h"
#include "tape/format/ThreadKAP.h"

namespace {

using namespace std::chrono_literals;

class ThreadDeTeste : public TKAPThread {
  public:
    ThreadDeTeste(TInteracao& porta, std::function<void()> corpo)
        : TKAPThread(porta), pCorpo(std::move(corpo)) {}
    ~ThreadDeTeste() override {
        Libera();
        WaitFor();
    }
    void Libera() {
        std::lock_guard<std::mutex> t(m);
        liberada = true;
        cv.notify_all();
    }
    bool esperaLiberacao = false;

  protected:
    void Execute() override {
        if (esperaLiberacao) {
            std::unique_lock<std::mutex> t(m);
            cv.wait(t, [this] { return liberada; });
        }
        pCorpo();
    }

  private:
    std::function<void()> pCorpo;
    std::mutex m;
    std::condition_variable cv;
    bool liberada = false;
};

// Relança a exceção guardada e devolve a mensagem, conferindo a classe.
template <class E>
WideString RelancaComo(TKAPThread& t) {
    const std::exception_ptr e = t.GetRaisedException();
    EXPECT_TRUE(e);
    try {
        std::rethrow_exception(e);
    } catch (const E& ex) {
        return ex.pMsg;
    } catch (...) {
        ADD_FAILURE() << "classe errada";
    }
    return {};
}

TEST(ThreadKAP, ExcecaoDaFamiliaVoltaComAClasseEAMensagem) {
    TInteracaoRoteirizada porta;
    ThreadDeTeste t(porta, [] { throw EFileWrite(u"Z:\\destino\\a.txt"); });
    EXPECT_FALSE(t.Finished());
    t.Start();
    t.WaitFor();
    EXPECT_TRUE(t.Error());
    EXPECT_TRUE(t.Finished());
    EXPECT_EQ(RelancaComo<EFileWrite>(t), u"Z:\\destino\\a.txt");
}

TEST(ThreadKAP, ExcecaoDeForaDaFamiliaVaiEmbrulhada) {
    TInteracaoRoteirizada porta;
    ThreadDeTeste t(porta, [] { throw std::runtime_error("sem memória"); });
    t.Start();
    t.WaitFor();
    EXPECT_EQ(RelancaComo<WideException>(t), u"sem memória");
}

TEST(ThreadKAP, SemErroNaoHaExcecaoGuardada) {
    TInteracaoRoteirizada porta;
    ThreadDeTeste t(porta, [] {});
    t.Start();
    t.WaitFor();
    EXPECT_FALSE(t.Error());
    EXPECT_FALSE(t.GetRaisedException());
}

TEST(ThreadKAP, EsperaComPrazoNaoGiraEAvisaOFim) {
    TInteracaoRoteirizada porta;
    ThreadDeTeste t(porta, [] {});
    t.esperaLiberacao = true;
    t.Start();
    EXPECT_FALSE(t.EsperaFim(20ms));
    t.Libera();
    EXPECT_TRUE(t.EsperaFim(5000ms));
    EXPECT_TRUE(t.Finished());
}

TEST(ThreadKAP, TerminarPedeOFimEMarcaTerminada) {
    TInteracaoRoteirizada porta;
    ThreadDeTeste t(porta, [] {});
    t.Terminate();
    EXPECT_TRUE(t.Terminated());
    EXPECT_TRUE(t.Finished());
    EXPECT_TRUE(t.EsperaFim(0ms));  // nunca começou: nada a esperar
}

TEST(ThreadKAP, CancelamentoSemMensagemDeixaLinhaNoLogDasThreads) {
    estado::ReiniciaTudo();
    PastaDeTeste pasta;
    DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    TInteracaoRoteirizada porta;
    ThreadDeTeste t(porta, [] { throw EUserCancel(); });
    t.Start();
    t.WaitFor();
    RelancaComo<EUserCancel>(t);
    const std::string log = LeArquivoInteiro(pasta / "ThreadException.Log");
    EXPECT_NE(log.find("TKAPThread.GetRaisedException() - pRaisedException.Message = nulo"),
              std::string::npos)
        << log;
    estado::ReiniciaTudo();
}

TEST(ThreadKAP, JanelaDeEsperaEmNomeDaThreadPassaPelaInterface) {
    estado::ReiniciaTudo();
    TInteracaoRoteirizada porta;
    ThreadDeTeste t(porta, [&] {
        t.SynchronizedApplicationBringToFront();
        t.SynchronizedCriaWaitForm(u"Ejetando a fita...");
    });
    t.Start();
    t.WaitFor();
    EXPECT_FALSE(t.Error());
    EXPECT_TRUE(t.WaitFormAberta());
    EXPECT_EQ(t.WaitFormMessage(), u"\rEjetando a fita...");
    t.SynchronizedFechaWaitForm();
    EXPECT_FALSE(t.WaitFormAberta());
    EXPECT_TRUE(t.WaitFormMessage().empty());
    EXPECT_GE(porta.MensagensProcessadas(), 2);
    estado::ReiniciaTudo();
}

}  // namespace
