#include "tape/format/ThreadKAP.h"

#include "foundation/Log.h"
#include "interacao/Interacao.h"

namespace {
const char16_t* const kLogThreads = u"ThreadException.Log";
}  // namespace

TKAPThread::~TKAPThread() {
    // Subclasses já esperaram as suas threads; esta é a rede de segurança.
    pTerminado = true;
    if (pThread.joinable()) {
        pThread.join();
    }
}

void TKAPThread::Start() {
    if (pThread.joinable() || pAcabou) {
        return;
    }
    pThread = std::thread([this] { Corpo(); });
}

void TKAPThread::Corpo() {
    try {
        Execute();
    } catch (const WideException& e) {
        SetError(e);
    } catch (const std::exception& e) {
        SetError(WrapException(e));
    } catch (...) {
        SetError(WideException(u"exceção desconhecida na thread de trabalho"));
    }
    pFinished = true;  // o "ao terminar" da thread
    {
        std::lock_guard<std::mutex> trava(pTrava);
        pAcabou = true;
    }
    pFim.notify_all();
}

void TKAPThread::Terminate() {
    pFinished = true;
    pTerminado = true;
}

void TKAPThread::WaitFor() {
    if (pThread.joinable() && pThread.get_id() != std::this_thread::get_id()) {
        pThread.join();
    }
}

bool TKAPThread::EsperaFim(std::chrono::milliseconds espera) {
    std::unique_lock<std::mutex> trava(pTrava);
    if (!pThread.joinable() && !pAcabou) {
        return true;  // nunca começou
    }
    return pFim.wait_for(trava, espera, [this] { return pAcabou; });
}

void TKAPThread::SetError(const WideException& e) {
    {
        std::lock_guard<std::mutex> trava(pTrava);
        pRaisedException = e.CreateCopy();
        pRaisedMessage = e.pMsg;
    }
    pError = true;
}

WideException TKAPThread::WrapException(const std::exception& e) {
    return WideException(texto::DeUtf8(e.what()));
}

std::exception_ptr TKAPThread::GetRaisedException() {
    std::exception_ptr excecao;
    WideString mensagem;
    {
        std::lock_guard<std::mutex> trava(pTrava);
        excecao = pRaisedException;
        mensagem = pRaisedMessage;
    }
    if (excecao && mensagem.empty()) {
        try {
            GravaLogDebug(u"TKAPThread.GetRaisedException()", u"pRaisedException.Message = nulo",
                          kLogThreads);
        } catch (const WideException&) {
            // o log de diagnóstico nunca impede relançar o erro
        }
    }
    return excecao;
}

void TKAPThread::ProcessaMensagensNaInterface() {
    TInteracao& porta = Porta();
    porta.ExecutaNaThreadDaInterface([&porta] { porta.ProcessaMensagens(); });
}

void TKAPThread::SynchronizedCriaWaitForm(const WideString& mensagem) {
    {
        std::lock_guard<std::mutex> trava(pTrava);
        pWaitFormMessage = u"\r" + mensagem;
    }
    pWaitFormAberta = true;
    ProcessaMensagensNaInterface();
}

void TKAPThread::SynchronizedFechaWaitForm() {
    if (!pWaitFormAberta.exchange(false)) {
        return;
    }
    ProcessaMensagensNaInterface();
}

WideString TKAPThread::WaitFormMessage() const {
    std::lock_guard<std::mutex> trava(pTrava);
    return pWaitFormAberta ? pWaitFormMessage : WideString();
}
