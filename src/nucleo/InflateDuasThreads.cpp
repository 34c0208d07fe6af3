#include "nucleo/InflateDuasThreads.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "nucleo/InflateLaco.h"

namespace {

// Blocos de entrada pequenos (a trabalhadora começa logo) e de saída grandes (menos
// gravações); quatro de cada: cabem em kMemoriaDoPar.
constexpr size_t kBlocoDeEntrada = 64 * 1024;
constexpr size_t kBlocoDeSaida = 256 * 1024;
constexpr int kBlocosPorFila = 4;
static_assert(kBlocosPorFila * (kBlocoDeEntrada + kBlocoDeSaida) <= kMemoriaDoPar);

struct TBloco {
    explicit TBloco(size_t capacidade) : bytes(capacidade) {}
    std::vector<uint8_t> bytes;
    size_t n = 0;
};
using PBloco = std::unique_ptr<TBloco>;

// O que as duas threads dividem, sob um só mutex. Os blocos vão e voltam:
// livre -> cheio -> livre, e nenhum é criado depois do começo.
class TPar {
  public:
    TPar() {
        for (int i = 0; i < kBlocosPorFila; ++i) {
            entradasLivres.push_back(std::make_unique<TBloco>(kBlocoDeEntrada));
            saidasLivres.push_back(std::make_unique<TBloco>(kBlocoDeSaida));
        }
    }

    std::mutex m;
    std::condition_variable mudou;
    std::deque<PBloco> entradasLivres, entradasCheias, saidasLivres, saidasCheias;
    bool fimDaEntrada = false;  // a que chama: não há mais bytes comprimidos
    bool parar = false;         // a que chama: o fluxo acabou para ela (falha ou fim)
    // O status da trabalhadora, depois da sua última saída cheia.
    std::optional<TStatusDecodificacao> resultado;
    std::exception_ptr excecao;
};

// A fonte da trabalhadora: os blocos cheios da fila de entrada.
class TFonteDaFila {
  public:
    explicit TFonteDaFila(TPar& par) : pPar(par) {}
    ~TFonteDaFila() { Devolve(); }

    size_t Le(const uint8_t*& dados) {
        std::unique_lock trava(pPar.m);
        DevolveTravado();
        pPar.mudou.wait(
            trava, [&] { return !pPar.entradasCheias.empty() || pPar.fimDaEntrada || pPar.parar; });
        if (pPar.parar || pPar.entradasCheias.empty()) {
            pMotivo =
                pPar.parar ? TStatusDecodificacao::Cancelada : TStatusDecodificacao::Concluida;
            return 0;
        }
        pAtual = std::move(pPar.entradasCheias.front());
        pPar.entradasCheias.pop_front();
        dados = pAtual->bytes.data();
        return pAtual->n;
    }
    TStatusDecodificacao Motivo() const { return pMotivo; }
    bool Troca() const { return false; }

  private:
    void Devolve() {
        std::lock_guard trava(pPar.m);
        DevolveTravado();
    }
    void DevolveTravado() {
        if (pAtual) {
            pPar.entradasLivres.push_back(std::move(pAtual));
            pPar.mudou.notify_all();
        }
    }

    TPar& pPar;
    PBloco pAtual;
    TStatusDecodificacao pMotivo = TStatusDecodificacao::Concluida;
};

// O destino da trabalhadora: blocos livres da fila de saída, que voltam cheios.
class TDestinoDaFila {
  public:
    explicit TDestinoDaFila(TPar& par) : pPar(par) {}
    ~TDestinoDaFila() {
        if (pAtual) {
            std::lock_guard trava(pPar.m);
            pPar.saidasLivres.push_back(std::move(pAtual));
        }
    }

    uint8_t* Buffer(size_t& capacidade) {
        if (!pAtual) {
            std::unique_lock trava(pPar.m);
            pPar.mudou.wait(trava, [&] { return !pPar.saidasLivres.empty() || pPar.parar; });
            if (pPar.parar) {
                return nullptr;
            }
            pAtual = std::move(pPar.saidasLivres.front());
            pPar.saidasLivres.pop_front();
        }
        capacidade = pAtual->bytes.size();
        return pAtual->bytes.data();
    }
    bool Entrega(size_t n) {
        std::lock_guard trava(pPar.m);
        pAtual->n = n;
        pPar.saidasCheias.push_back(std::move(pAtual));
        pPar.mudou.notify_all();
        return !pPar.parar;
    }
    // Só para quando a que chama parou: o status dela é o que vale.
    TStatusDecodificacao Motivo() const { return TStatusDecodificacao::Cancelada; }

  private:
    TPar& pPar;
    PBloco pAtual;
};

void Trabalhadora(TPar& par, TNucleoInflate& nucleo) {
    TStatusDecodificacao status = TStatusDecodificacao::DadosInvalidos;
    std::exception_ptr excecao;
    try {
        TFonteDaFila fonte(par);
        TDestinoDaFila destino(par);
        status = LacoInflate(nucleo, fonte, destino).value_or(TStatusDecodificacao::Cancelada);
    } catch (...) {
        excecao = std::current_exception();
    }
    std::lock_guard trava(par.m);
    par.resultado = status;
    par.excecao = excecao;
    par.mudou.notify_all();
}

// A trabalhadora nunca sobrevive à chamada: qualquer saída (exceção inclusive)
// para e espera por ela.
class TTrabalhadora {
  public:
    TTrabalhadora(TPar& par, TNucleoInflate& nucleo)
        : pPar(par), pThread([&par, &nucleo] { Trabalhadora(par, nucleo); }) {}
    ~TTrabalhadora() {
        {
            std::lock_guard trava(pPar.m);
            pPar.parar = true;
        }
        pPar.mudou.notify_all();
        pThread.join();
    }
    TTrabalhadora(const TTrabalhadora&) = delete;
    TTrabalhadora& operator=(const TTrabalhadora&) = delete;

  private:
    TPar& pPar;
    std::thread pThread;
};

// O lado de quem chama: grava as saídas prontas; senão lê mais entrada se houver
// bloco livre; senão espera a trabalhadora.
TStatusDecodificacao Conduz(TPar& par, TEntradaDecodificador& entrada, TSaidaDecodificador& saida) {
    std::unique_lock trava(par.m);
    for (;;) {
        if (!par.saidasCheias.empty()) {
            PBloco bloco = std::move(par.saidasCheias.front());
            par.saidasCheias.pop_front();
            trava.unlock();
            const bool aceitou = saida.Grava(bloco->bytes.data(), bloco->n);
            trava.lock();
            par.saidasLivres.push_back(std::move(bloco));
            par.mudou.notify_all();
            if (!aceitou) {
                return saida.Motivo();
            }
            continue;
        }
        if (par.resultado) {
            if (par.excecao) {
                std::rethrow_exception(par.excecao);
            }
            return *par.resultado;
        }
        if (!par.fimDaEntrada && !par.entradasLivres.empty()) {
            PBloco bloco = std::move(par.entradasLivres.front());
            par.entradasLivres.pop_front();
            trava.unlock();
            bloco->n =
                std::min(entrada.Le(bloco->bytes.data(), bloco->bytes.size()), bloco->bytes.size());
            trava.lock();
            if (bloco->n == 0) {
                par.entradasLivres.push_back(std::move(bloco));
                if (entrada.Motivo() != TStatusDecodificacao::Concluida) {
                    return entrada.Motivo();
                }
                par.fimDaEntrada = true;
            } else {
                par.entradasCheias.push_back(std::move(bloco));
            }
            par.mudou.notify_all();
            continue;
        }
        par.mudou.wait(trava);
    }
}

}  // namespace

TStatusDecodificacao InflaEmDuasThreads(TNucleoInflate& nucleo, TEntradaDecodificador& entrada,
                                        TSaidaDecodificador& saida) {
    TPar par;
    TTrabalhadora trabalhadora(par, nucleo);
    return Conduz(par, entrada, saida);
}
