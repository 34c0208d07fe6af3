// A exceção de uma entrada (um membro do ZIP, um arquivo da fita) cuja
// decodificação parou: a regra única dos dois motores, com o que muda entre eles
// dado por quem chama.
#pragma once

#include <functional>

#include "base/Texto.h"
#include "nucleo/Descompressao.h"

class TSaidaDeEntrada;

// Nada quando status é Concluida. Senão: Cancelada, EUserCancel; ErroDeEscrita, a
// falha de gravação da saída (EFileWrite com o destino, se ela não lançar);
// ErroDeLeitura, lancaErroDeLeitura (o erro da fonte do motor; vazia, ou se voltar,
// EFileRead com o destino). Dados inválidos ou curtos: com a saída parada (recusou mais
// bytes que o declarado, fluxo de backup malformado), EDCLExplode com
// dadosDanificados e o arquivo é apagado; senão é o descompressor que achou o
// fluxo ruim: problema de CRC (MensagemDeCrc com nomeNoCrc), o restaurado fica (sem as
// datas, que viriam depois da conferência).
void LancaFalhaDaDecodificacao(TStatusDecodificacao status, TSaidaDeEntrada& saida,
                               const std::function<void()>& lancaErroDeLeitura,
                               const WideString& dadosDanificados, const WideString& nomeNoCrc);
