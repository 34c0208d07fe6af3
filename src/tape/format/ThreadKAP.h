// Thread de trabalho do programa: nasce suspensa, guarda a exceção que o corpo
// levantar (uma cópia, para a thread que espera relançar) e oferece ações que
// rodam na thread da interface, para código que roda numa thread de trabalho.
//
// O corpo (Execute) roda numa std::thread; o destrutor pede o fim e espera a
// thread terminar (RAII: nunca fica uma thread solta).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "base/Texto.h"
#include "foundation/Erros.h"
#include "tape/device/ThreadSincronizada.h"

class TKAPThread : public TThreadSincronizada {
  public:
    // Suspensa: Start() a põe para rodar. A porta serve às ações na interface.
    explicit TKAPThread(TInteracao& porta) : TThreadSincronizada(porta) {}
    ~TKAPThread() override;
    TKAPThread(const TKAPThread&) = delete;
    TKAPThread& operator=(const TKAPThread&) = delete;

    // Põe o corpo para rodar (uma vez só; as demais chamadas não fazem nada).
    void Start();
    // pFinished = true e pede o fim ao corpo (Terminated passa a responder true).
    void Terminate();
    bool Terminated() const { return pTerminado.load(); }
    // Espera o corpo terminar; sem Start, volta logo.
    void WaitFor();
    // Espera o fim do corpo por até espera; true quando ele já terminou.
    bool EsperaFim(std::chrono::milliseconds espera);

    // Guarda uma cópia da exceção (CreateCopy) e liga pError.
    void SetError(const WideException& e);
    // Um WideException com a mensagem de uma exceção que não é da família do programa.
    static WideException WrapException(const std::exception& e);
    // A exceção guardada (nula quando não há). Mensagem vazia: linha no
    // "ThreadException.Log".
    std::exception_ptr GetRaisedException();

    // Ações na thread da interface (pela porta de interação); voltam quando
    // terminam. Trazer a aplicação para a frente: o padrão da base.
    void SynchronizedCriaWaitForm(const WideString& mensagem) override;
    void SynchronizedFechaWaitForm() override;
    // Texto da janela de espera aberta em nome desta thread; vazio quando não há.
    WideString WaitFormMessage() const;
    bool WaitFormAberta() const { return pWaitFormAberta.load(); }

    // Uma exceção foi guardada (SetError); o corpo terminou (ou Terminate foi pedido).
    bool Error() const { return pError.load(); }
    bool Finished() const { return pFinished.load(); }

  protected:
    virtual void Execute() = 0;

  private:
    void Corpo();
    void ProcessaMensagensNaInterface();

    std::atomic<bool> pError{false};
    std::atomic<bool> pFinished{false};
    std::thread pThread;
    std::atomic<bool> pTerminado{false};
    mutable std::mutex pTrava;
    std::condition_variable pFim;
    bool pAcabou = false;
    std::exception_ptr pRaisedException;
    WideString pRaisedMessage;
    WideString pWaitFormMessage;
    std::atomic<bool> pWaitFormAberta{false};
};
