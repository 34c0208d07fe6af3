// Escolhas comuns aos caminhos ZIP e de fita: arquivos (pergunta dos nomes
// repetidos, lista plana ou árvore) e destino.
#pragma once

#include <optional>

#include "dialogs/EntradaDeBackup.h"
#include "dialogs/ModeloDestino.h"
#include "interacao/Interacao.h"

// Dois nomes iguais (pasta e nome, sem distinguir maiúsculas).
bool TemNomesRepetidos(const TListaDeEntradas& entradas);

// Se podeConterDuplicados e há repetidos, pergunta se junta; não juntando, a
// lista plana; senão a árvore. nullopt: o usuário não confirmou. A montagem da
// árvore cancelada passa EUserCancel adiante.
std::optional<TSelecaoDeArquivos> EscolheArquivos(
    TInteracao& porta, const TListaDeEntradas& entradas, TOrigemDasEntradas origem,
    bool podeConterDuplicados, const WideString& titulo, int64_t filesCount, int64_t filesSize);

// O diálogo de destino (pasta vazia, opção de pastas mostrada); nullopt: cancelado.
std::optional<TResultadoDestino> EscolheDestino(TInteracao& porta, bool pathCompleto,
                                                bool esconderACL);
