// A confirmação de sobrescrita comum aos motores ZIP e de fita.
#pragma once

#include <functional>

#include "base/Texto.h"
#include "interacao/Interacao.h"
#include "platform/Arquivos.h"

// FILETIME (UTC) -> "dd/mm/yyyy hh:mm" na hora local; "<inválida>" fora da faixa.
WideString TextoDataHoraDoFileTime(plataforma::FileTime ft);

// Quando o destino existe, pergunta se ele deve ser sobrescrito (a menos que
// sobrescreverTodos já valha). Devolve true para gravar, false para pular; o
// existente não é tocado aqui (a saída restaurada só o substitui quando o novo
// está completo). "Sim para todos" liga sobrescreverTodos; Cancelar lança
// EUserCancelSobrescricaoDeArquivo. descricaoNovo (data e tamanho do que vem da
// cópia) só é montada quando há pergunta. substitui diz se o true é o aceite de
// substituir um existente (false: não havia nada no destino).
bool ConfirmaSobrescrita(TInteracao& porta, const WideString& destino, const WideString& nomeNovo,
                         const std::function<WideString()>& descricaoNovo, bool& sobrescreverTodos,
                         bool& substitui);
