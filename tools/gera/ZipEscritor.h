// O escritor: entradas + opções -> os bytes do arquivo, numa SaidaZip.
#pragma once

#include <vector>

#include "gera/ZipEntrada.h"
#include "gera/ZipSaida.h"

namespace gera {

// Escreve o arquivo inteiro (o mapa volta sem a lista de arquivos).
MapaZip EscreveZip(SaidaZip& saida, const std::vector<EntradaZip>& entradas,
                   const OpcoesZip& opcoes);

// Um membro precisa de tamanhos ZIP64 (o pior caso compactado passa de 32 bits).
bool MembroPrecisaZip64(uint64_t tamanhoOriginal);

}  // namespace gera
