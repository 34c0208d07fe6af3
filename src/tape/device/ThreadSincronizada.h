// O que uma thread de trabalho oferece ao objeto de fita para falar com a
// interface (a thread de leitura da fita implementa). Tudo o que ela faz na
// interface passa pela porta, com ExecutaNaThreadDaInterface.
#pragma once

#include "base/Texto.h"

class TInteracao;

class TThreadSincronizada {
  public:
    explicit TThreadSincronizada(TInteracao& porta) : pPorta(porta) {}
    virtual ~TThreadSincronizada() = default;
    TThreadSincronizada(const TThreadSincronizada&) = delete;
    TThreadSincronizada& operator=(const TThreadSincronizada&) = delete;

    // A porta pela qual a thread fala com a interface.
    TInteracao& Porta() const { return pPorta; }
    // Janela de espera aberta em nome da thread (uma por vez) e o seu fechamento.
    virtual void SynchronizedCriaWaitForm(const WideString& mensagem) = 0;
    virtual void SynchronizedFechaWaitForm() = 0;
    // Padrão: TrazAplicacaoParaFrente da porta, na thread da interface.
    virtual void SynchronizedApplicationBringToFront();
    // Tira a aplicação de minimizada e põe a janela principal à frente; e o inverso.
    // Padrão: trazer para a frente / nada (a porta não tem as duas chamadas).
    virtual void SynchronizedApplicationRestore();
    virtual void SynchronizedApplicationMinimize() {}

  private:
    TInteracao& pPorta;
};
