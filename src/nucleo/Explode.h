// Descompressor "explode" do formato implode da DCL (método 10 dos ZIP e algoritmo 10
// das fitas), em forma retomável.
//
// O núcleo não faz E/S: trabalha sobre a entrada e a saída de quem chama (next_in/avail_in,
// next_out/avail_out), para em qualquer byte de uma ou de outra e continua na chamada
// seguinte. Todo o estado (acumulador de bits, contadores parciais, janela de 4 KiB) mora
// num só registro privado.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct TEstadoExplode;

// Buffers de quem chama; o núcleo avança os ponteiros e soma os totais.
struct TFluxoExplode {
    const uint8_t* next_in = nullptr;
    size_t avail_in = 0;
    uint8_t* next_out = nullptr;
    size_t avail_out = 0;
    uint64_t total_in = 0;
    uint64_t total_out = 0;
};

enum class TResultadoExplode {
    Ok,              // houve progresso (consumiu entrada ou produziu saída)
    FaltaEntrada,    // nenhum progresso: precisa de mais entrada (não é erro)
    FaltaSaida,      // nenhum progresso: precisa de espaço na saída (não é erro)
    Fim,             // código de fim lido; avail_in diz quantos bytes sobraram sem uso
    DadosInvalidos,  // dados corrompidos; repete-se até Reinicia()
};

class TNucleoExplode {
  public:
    TNucleoExplode();
    ~TNucleoExplode();
    TNucleoExplode(const TNucleoExplode&) = delete;
    TNucleoExplode& operator=(const TNucleoExplode&) = delete;

    // Volta ao começo de um fluxo novo (apaga também o erro).
    void Reinicia();

    // Descomprime o quanto der com a entrada e o espaço de saída de fluxo.
    TResultadoExplode Descomprime(TFluxoExplode& fluxo);

    // Depois de DadosInvalidos: texto fixo do defeito e posição (0 = primeiro byte do
    // fluxo comprimido) do byte em que ele foi percebido. Para logs.
    const char* MensagemDoErro() const;
    uint64_t OffsetDoErro() const;

  private:
    std::unique_ptr<TEstadoExplode> pEstado;
};
