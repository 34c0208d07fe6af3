// O inflate de um fluxo grande em duas threads: a que chama lê a entrada e grava a
// saída (CRC, disco, progresso, porta de interação: tudo onde já estava); uma
// trabalhadora só descomprime. Os blocos circulam entre as duas por filas de
// tamanho fixo (kMemoriaDoPar no total), então a memória não depende do fluxo.
#pragma once

#include "nucleo/Descompressao.h"
#include "nucleo/InflateNucleo.h"

// Continua o fluxo que o núcleo já começou (sem entrada pendente) até o fim, com o
// mesmo status que o laço de uma thread daria.
TStatusDecodificacao InflaEmDuasThreads(TNucleoInflate& nucleo, TEntradaDecodificador& entrada,
                                        TSaidaDecodificador& saida);
