// Compressor "implode" da DCL, só para gerar exemplos de teste (método 10 dos ZIP e
// algoritmo 10 das fitas). Casamento guloso com cadeia de hash; nada de otimização.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gera {

// literaisCodificados: modo de literais com código (texto) em vez de 8 bits crus.
// bitsDicionario: 4, 5 ou 6 (janela de 1, 2 ou 4 KiB); outro valor lança
// std::invalid_argument. Devolve o fluxo completo: cabeçalho, dados e código de fim.
std::vector<uint8_t> Implode(const uint8_t* dados, size_t n, bool literaisCodificados,
                             unsigned bitsDicionario);

}  // namespace gera
