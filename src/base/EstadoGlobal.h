// Estado do processo reiniciável.
//
// Os objetos e chaves do processo (logger, configuracao, modoDebug...) moram em
// portadores declarados como variáveis globais. Cada portador se registra ao ser
// construído; estado::ReiniciaTudo() devolve todos ao estado de partida, para
// que nenhum teste dependa das sobras de outro.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace estado {

// Registro interno: cada portador entra com a sua função de reinício.
class Reiniciavel {
  public:
    Reiniciavel();
    virtual ~Reiniciavel();
    Reiniciavel(const Reiniciavel&) = delete;
    Reiniciavel& operator=(const Reiniciavel&) = delete;
    virtual void Reinicia() = 0;
};

// Devolve todo o estado registrado ao de partida (objetos liberados, valores
// iniciais). Só para testes e para o fim do programa.
void ReiniciaTudo();

// Um objeto do processo, criado e liberado explicitamente (como o logger).
template <class T>
class Objeto : public Reiniciavel {
  public:
    Objeto() = default;

    template <class U = T, class... Args>
    U& Cria(Args&&... args) {
        auto novo = std::make_unique<U>(std::forward<Args>(args)...);
        U& ref = *novo;
        std::lock_guard<std::mutex> trava(pTrava);
        pObjeto = std::move(novo);
        return ref;
    }
    void Instala(std::unique_ptr<T> objeto) {
        std::lock_guard<std::mutex> trava(pTrava);
        pObjeto = std::move(objeto);
    }
    void Libera() {
        std::unique_ptr<T> velho;
        std::lock_guard<std::mutex> trava(pTrava);
        velho.swap(pObjeto);
    }
    void Reinicia() override { Libera(); }

    bool Existe() const { return pObjeto != nullptr; }
    T* Ponteiro() const { return pObjeto.get(); }
    // Usar um objeto que não foi criado é erro de programação.
    T& operator*() const { return *Garante(); }
    T* operator->() const { return Garante(); }

  private:
    T* Garante() const {
        if (!pObjeto) {
            throw std::logic_error("objeto do processo usado antes de ser criado");
        }
        return pObjeto.get();
    }
    mutable std::mutex pTrava;
    std::unique_ptr<T> pObjeto;
};

// Um valor simples do processo (chave, contador), lido e escrito de qualquer thread.
template <class T>
class Valor : public Reiniciavel {
    static_assert(std::is_trivially_copyable_v<T>, "Valor guarda só tipos simples");

  public:
    explicit Valor(T inicial) : pInicial(inicial), pValor(inicial) {}
    operator T() const { return pValor.load(); }
    T Le() const { return pValor.load(); }
    Valor& operator=(T novo) {
        pValor.store(novo);
        return *this;
    }
    void Reinicia() override { pValor.store(pInicial); }
    std::atomic<T>& Atomico() { return pValor; }

  private:
    const T pInicial;
    std::atomic<T> pValor;
};

// Um valor qualquer (texto, função) protegido por trava, com valor inicial.
template <class T>
class Protegido : public Reiniciavel {
  public:
    Protegido() = default;
    explicit Protegido(T inicial) : pInicial(inicial), pValor(std::move(inicial)) {}
    T Le() const {
        std::lock_guard<std::mutex> trava(pTrava);
        return pValor;
    }
    void Define(T novo) {
        std::lock_guard<std::mutex> trava(pTrava);
        pValor = std::move(novo);
    }
    void Reinicia() override { Define(pInicial); }

  private:
    mutable std::mutex pTrava;
    T pInicial{};
    T pValor{};
};

}  // namespace estado
