#include "interacao/Interacao.h"

#include <stdexcept>

namespace {
// Reiniciada por estado::ReiniciaTudo(): nenhum teste herda a porta de outro.
estado::Protegido<TInteracao*> portaAtual(nullptr);
}  // namespace

void TInteracao::ExibeErro(const WideString& texto) {
    ExibeMensagem(texto, kTituloAplicacao, estilo::kErro);
}

bool TInteracao::PedeDisco(const TPedidoDeDisco& pedido) {
    TrazAplicacaoParaFrente();
    return ExibeMensagem(pedido.texto, kTituloAplicacao, estilo::kAvisoOKCancelar) == botao::kOK;
}

TInteracao* InteracaoAtual() {
    return portaAtual.Le();
}

TInteracao& Interacao() {
    TInteracao* porta = portaAtual.Le();
    if (!porta) {
        throw std::logic_error("nenhuma porta de interação instalada");
    }
    return *porta;
}

void DefineInteracao(TInteracao* porta) {
    portaAtual.Define(porta);
}

TInteracaoInstalada::TInteracaoInstalada(TInteracao& porta) : pAnterior(portaAtual.Le()) {
    portaAtual.Define(&porta);
}

TInteracaoInstalada::~TInteracaoInstalada() {
    portaAtual.Define(pAnterior);
}
