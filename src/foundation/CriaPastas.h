// Criação das pastas que faltam no caminho de destino de um item restaurado.
#pragma once

#include <functional>

#include "base/Texto.h"

// Cria, nível a nível a partir do mais externo, as pastas de destinationPath +
// relPath (cada nível terminado em "\", abaixo da raiz do caminho). "Já existe"
// é ignorado; outra falha lança a exceção do código (GeraExcecaoArquivo). Nada
// acontece quando destinationPath tem menos de 4 caracteres e relPath é vazio.
// aoCriarNivel, quando dada, é chamada para cada nível (os atributos das pastas).
void CreateDirectories(const WideString& relPath, const WideString& destinationPath,
                       const std::function<void(const WideString& pasta)>& aoCriarNivel = {});

// A parte de pasta de um nome relativo (até a última "\", inclusive); vazia sem pasta.
WideString ParteDePasta(const WideString& nome);
