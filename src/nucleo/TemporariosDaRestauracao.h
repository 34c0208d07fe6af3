// Os temporários da restauração: cada arquivo é gravado na pasta dele com um nome
// temporário ("~kap" + 8 dígitos hexadecimais minúsculos + ".tmp"), criado
// exclusivo e aberto sem compartilhar (o bloqueio exclusivo fica com ele enquanto
// a gravação dura), e só toma o nome final quando está completo.
//
// Um temporário que ninguém tem aberto é o que sobrou de uma execução morta no
// meio (SIGKILL, queda de energia): a próxima restauração na mesma pasta o apaga.
#pragma once

#include <cstddef>

#include "base/Texto.h"

// Um nome temporário novo (aleatório) na pasta do destino dado.
WideString NomeTemporarioAoLado(const WideString& destino);

// O nome (sem pasta) é exatamente o de um temporário da restauração.
bool EhTemporarioDaRestauracao(WideStringView nome);

// Apaga da pasta (terminada em "\") os temporários da restauração que se deixam
// abrir sem compartilhar sem esperar (os de uma execução viva estão bloqueados) e
// registra cada um no log. Só arquivos comuns com o nome exato; nada mais da pasta
// é tocado. Devolve quantos apagou; falhas deixam o temporário onde está.
size_t ApagaTemporariosAbandonados(const WideString& pasta);
