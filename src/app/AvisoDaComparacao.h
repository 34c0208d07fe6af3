// O aviso final da comparação de um backup com uma pasta: quantas entradas diferem,
// cada uma pelo nome dentro da pasta e o que difere, e quantas falharam na leitura.
#pragma once

#include <vector>

#include "app/Desfecho.h"
#include "nucleo/SaidaComparacao.h"

// pasta: a pasta comparada (caminho do programa, terminado em "\"), tirada dos nomes.
// Mostra no máximo kDiferencasNoAviso entradas; as demais só contadas.
inline constexpr size_t kDiferencasNoAviso = 20;
WideString TextoDoAvisoDaComparacao(const TResumoRestauracao& resumo,
                                    const std::vector<TEntradaComparada>& comparadas,
                                    const WideString& pasta);
