// Peças comuns aos back ends de Arquivos.h (só src/platform usa).
#pragma once

#include <vector>

#include "platform/Arquivos.h"

namespace plataforma {

// A ordem em que uma busca entrega os itens, a mesma nos dois sistemas: "." e ".."
// primeiro, como o Windows os dá (quem chama os pula); os demais pelo nome sem
// caixa (e, entre nomes que só diferem na caixa, pelo nome exato).
void OrdenaItensDaBusca(std::vector<DadosDeBusca>& itens);

}  // namespace plataforma
