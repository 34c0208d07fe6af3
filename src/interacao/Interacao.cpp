#include "interacao/Interacao.h"

#include "interacao/Perguntas.h"

void TInteracao::ExibeErro(const WideString& texto) {
    ExibeMensagem(texto, kTituloAplicacao, estilo::kErro);
}

int TInteracao::ExibeAvisoFinal(const WideString& texto, const std::vector<WideString>& falhas,
                                bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout) {
    return ExibeMensagemComTimeout(texto, kTituloAplicacao, estilo::kAviso, usarTimeout,
                                   tempoDeEspera, ocorreuTimeout, false);
}

bool TInteracao::PedeDisco(const TPedidoDeDisco& pedido) {
    TrazAplicacaoParaFrente();
    return ExibeMensagem(pedido.texto, kTituloAplicacao, estilo::kAvisoOKCancelar) == botao::kOK;
}

bool TInteracao::PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout) {
    ocorreuTimeout = false;
    if (pedido.comTempo) {
        return ExibeMensagemComTimeout(pedido.texto, pedido.titulo, estilo::kAvisoOKCancelar,
                                       pedido.usarTimeout, pedido.tempoDeEspera, ocorreuTimeout,
                                       true) == botao::kOK;
    }
    return ExibeMensagem(pedido.texto, pedido.titulo, estilo::kAvisoOKCancelar) == botao::kOK;
}

bool TInteracao::PerguntaJuntarDuplicados() {
    return ExibeMensagem(TextoJuntarDuplicados(), kTituloAplicacao, estilo::kAvisoSimNao) ==
           botao::kSim;
}
