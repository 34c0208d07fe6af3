#include "interacao/Interacao.h"

void TInteracao::ExibeErro(const WideString& texto) {
    ExibeMensagem(texto, kTituloAplicacao, estilo::kErro);
}

bool TInteracao::PedeDisco(const TPedidoDeDisco& pedido) {
    TrazAplicacaoParaFrente();
    return ExibeMensagem(pedido.texto, kTituloAplicacao, estilo::kAvisoOKCancelar) == botao::kOK;
}
