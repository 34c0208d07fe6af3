// O núcleo de um inflate em fluxo (deflate cru), sobre buffers do chamador: a zlib
// ou a ISA-L atrás da mesma interface. Nenhum núcleo faz E/S; o laço que lê e
// grava (InflateLaco.h) é um só para os dois.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "nucleo/Descompressao.h"

enum class TPassoInflate {
    Continua,  // chamar de novo (com mais entrada, ou para esvaziar a saída pendente)
    Fim,       // o fluxo terminou e toda a saída foi entregue
    Invalido,  // não é um fluxo deflate válido (e continua não sendo)
};

class TNucleoInflate {
  public:
    virtual ~TNucleoInflate() = default;
    // Os próximos bytes comprimidos: continuam do chamador até EntradaPendente()
    // chegar a 0.
    virtual void Entrada(const uint8_t* dados, size_t n) = 0;
    virtual size_t EntradaPendente() const = 0;
    // Descomprime o que puder para saida (até capacidade bytes); produzidos diz
    // quantos.
    virtual TPassoInflate Passo(uint8_t* saida, size_t capacidade, size_t& produzidos) = 0;
};

// Nulo quando a implementação não foi construída (ou não inicia).
std::unique_ptr<TNucleoInflate> NovoNucleoZlib();
std::unique_ptr<TNucleoInflate> NovoNucleoIsal();
// A construção tem a ISA-L.
bool TemNucleoIsal();
