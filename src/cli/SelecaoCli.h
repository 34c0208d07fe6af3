// ENTRADAs e --excluir da linha de comando marcados nos modelos de seleção.
#pragma once

#include <string>
#include <vector>

class TModeloArvoreDeArquivos;
class TModeloListaDeArquivos;

// Marca o que as entradas abrangem (nomes ou padrões, arquivos ou pastas
// terminadas em "\"; nenhuma: tudo) menos o que uma exclusão abrange. Devolve a
// mensagem da primeira entrada que não casa com nada, ou de uma seleção sem
// nenhum arquivo (vazio: tudo certo).
std::string MarcaEntradas(TModeloArvoreDeArquivos& modelo, const std::vector<std::string>& entradas,
                          const std::vector<std::string>& exclusoes);
std::string MarcaEntradas(TModeloListaDeArquivos& modelo, const std::vector<std::string>& entradas,
                          const std::vector<std::string>& exclusoes);
