// Entradas do motor ZIP para os diálogos de seleção, e a escolha de volta.
#pragma once

#include <utility>
#include <vector>

#include "dialogs/EntradaDeBackup.h"
#include "zip/ZipFile.h"

// Uma entrada por TZIPEntry, na ordem da listagem (indiceNaOrigem = posição).
TListaDeEntradas EntradasDoZip(const TListaZIPEntry& lista);

// A lista de strings que o coordenador percorre: nome (pasta + nome) e a entrada.
std::vector<std::pair<WideString, const TZIPEntry*>> EntradasZipEscolhidas(
    const TSelecaoDeArquivos& selecao, const TListaDeEntradas& entradas,
    const TListaZIPEntry& lista);
