// Blocos de controle da fita, cada um com exatamente um bloco, zerado além dos
// campos: o bloco de validação (primeiro bloco da fita), o de fim de partição (o
// volume continua em outra fita) e o de fim de volume (a metade do setmark
// alternativo, que é um filemark seguido deste bloco).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gera {

struct ValidacaoGerada {
    uint16_t versao = 5;
    bool usaSetmarks = true;  // byte 15
    std::string rotulo;       // os 8 primeiros bytes, completados com NUL
    bool usaMediaManager = false;
    std::string nomeMediaManager;  // ANSI
    std::u16string nomeMediaPool;  // UTF-16
};

// tamanhoBloco abaixo de 43: std::length_error (os campos não cabem).
std::vector<uint8_t> BlocoDeValidacao(const ValidacaoGerada& v, int32_t tamanhoBloco);
std::vector<uint8_t> BlocoDeFimDeParticao(int32_t tamanhoBloco);
std::vector<uint8_t> BlocoDeFimDeVolume(int32_t tamanhoBloco);

}  // namespace gera
