// TExplodeDCL: o explode com as funções de leitura e gravação do descompressor da DCL,
// como o adaptador de descompressão o chama para o método 10.
//
// Pede a entrada à função de leitura em pedaços de até tamanhoBuffer bytes (0 = acabou)
// e entrega a saída à função de gravação em pedaços de até tamanhoBuffer bytes (nunca 0).
// Para no código de fim sem pedir mais entrada.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "nucleo/Explode.h"

struct TResultadoExplodeDCL {
    // true: o código de fim foi lido. false: a leitura devolveu 0 antes dele (fluxo
    // truncado ou leitura interrompida) ou a gravação pediu para parar (parado); tudo
    // o que foi descomprimido até ali já foi entregue à gravação.
    bool completo = false;
    bool parado = false;  // a gravação devolveu false
    // Bytes que a última leitura entregou depois do código de fim (não usados).
    size_t bytesNaoUsados = 0;
    uint64_t bytesLidos = 0;     // comprimidos, entregues pela leitura
    uint64_t bytesGravados = 0;  // descomprimidos, entregues à gravação
};

class TExplodeDCL {
  public:
    // (buffer, tamanho) -> quantos bytes pôs no buffer; 0 = fim da entrada.
    using TLeitura = std::function<size_t(uint8_t* buffer, size_t tamanho)>;
    // (buffer, tamanho): recebe bytes descomprimidos; false: parar.
    using TGravacao = std::function<bool(const uint8_t* buffer, size_t tamanho)>;

    static constexpr size_t kTamanhoBuffer = 12596;

    explicit TExplodeDCL(size_t tamanhoBuffer = kTamanhoBuffer);

    // Descomprime um fluxo inteiro. Dados corrompidos: lança EDCLExplode (mensagem vazia),
    // depois de entregar à gravação o que saiu antes do defeito; MensagemDoErro e
    // OffsetDoErro dizem o quê e onde, para o log. Exceções das funções passam adiante.
    TResultadoExplodeDCL Descomprime(const TLeitura& ler, const TGravacao& gravar);

    const char* MensagemDoErro() const { return pNucleo.MensagemDoErro(); }
    uint64_t OffsetDoErro() const { return pNucleo.OffsetDoErro(); }

  private:
    TNucleoExplode pNucleo;
    std::vector<uint8_t> pEntrada;
    std::vector<uint8_t> pSaida;
};
