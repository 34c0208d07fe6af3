// O que as buscas de diretório dos dois sistemas têm em comum: a ordem dos itens
// e o avanço pela lista.
#include <algorithm>

#include "platform/Arquivos.h"
#include "platform/ArquivosComum.h"
#include "platform/CodigosErro.h"

namespace plataforma {

namespace {

bool Antes(const DadosDeBusca& a, const DadosDeBusca& b) {
    auto ordem = [](const WideString& n) { return n == u"." ? 0 : n == u".." ? 1 : 2; };
    if (ordem(a.nome) != ordem(b.nome)) {
        return ordem(a.nome) < ordem(b.nome);
    }
    WideString ma = texto::Maiusculas(a.nome), mb = texto::Maiusculas(b.nome);
    return ma != mb ? ma < mb : a.nome < b.nome;
}

}  // namespace

void OrdenaItensDaBusca(std::vector<DadosDeBusca>& itens) {
    std::sort(itens.begin(), itens.end(), Antes);
}

uint32_t Busca::Proximo(DadosDeBusca& dados) {
    if (pIndice >= pItens.size()) {
        return erro::kSemMaisArquivos;
    }
    dados = pItens[pIndice++];
    return erro::kSucesso;
}

}  // namespace plataforma
