// O explode da libdynamite (pacote libdynamite-dev) sobre buffers em memória; usado
// pelos testes e pelo benchmark do explode, que se ligam à biblioteca.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" {
#include <libdynamite.h>
}

namespace explode_teste {

struct TCanosDynamite {
    const std::vector<uint8_t>* entrada;
    size_t posicao;
    std::vector<uint8_t>* saida;
};

inline size_t LeDynamite(void* buffer, size_t tamanho, void* cookie) {
    auto* c = static_cast<TCanosDynamite*>(cookie);
    const size_t n = std::min(tamanho, c->entrada->size() - c->posicao);
    if (n > 0) {  // vazio: data() pode ser nulo
        std::memcpy(buffer, c->entrada->data() + c->posicao, n);
    }
    c->posicao += n;
    return n;
}

inline size_t GravaDynamite(void* buffer, size_t tamanho, void* cookie) {
    auto* c = static_cast<TCanosDynamite*>(cookie);
    const auto* b = static_cast<const uint8_t*>(buffer);
    c->saida->insert(c->saida->end(), b, b + tamanho);
    return tamanho;
}

// Descomprime o fluxo inteiro, acrescentando a saída ao fim de "saida".
inline DynamiteResult ExplodeDynamite(const std::vector<uint8_t>& comprimido,
                                      std::vector<uint8_t>& saida) {
    TCanosDynamite canos{&comprimido, 0, &saida};
    return dynamite_explode(LeDynamite, GravaDynamite, &canos);
}

}  // namespace explode_teste
