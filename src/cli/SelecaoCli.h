// ENTRADAs da linha de comando marcadas nos modelos de seleção.
#pragma once

#include <string>
#include <vector>

class TModeloArvoreDeArquivos;
class TModeloListaDeArquivos;

// Marca cada entrada (arquivo, ou pasta quando termina em "\"); nenhuma: todos.
// Devolve a mensagem da primeira entrada que não existe (vazio: tudo certo).
std::string MarcaEntradas(TModeloArvoreDeArquivos& modelo,
                          const std::vector<std::string>& entradas);
std::string MarcaEntradas(TModeloListaDeArquivos& modelo, const std::vector<std::string>& entradas);
