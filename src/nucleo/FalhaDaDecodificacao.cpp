/*
 * Turns a decode's final status into the matching exception, or returns quietly on success; for
 * bad data, the output's own Motivo() decides which error is raised.
 */
#include "nucleo/FalhaDaDecodificacao.h"

#include "foundation/Erros.h"
#include "nucleo/SaidaDeEntrada.h"

void LancaFalhaDaDecodificacao(TStatusDecodificacao status, TSaidaDeEntrada& saida,
                               const std::function<void()>& lancaErroDeLeitura,
                               const WideString& dadosDanificados, const WideString& nomeNoCrc) {
    switch (status) {
        case TStatusDecodificacao::Concluida:
            return;
        case TStatusDecodificacao::Cancelada:
            throw EUserCancel();
        case TStatusDecodificacao::ErroDeEscrita:
            saida.LancaFalhaDeGravacao();
            throw EFileWrite(saida.Destino());
        case TStatusDecodificacao::ErroDeLeitura:
            // Calling an empty std::function would throw std::bad_function_call, hence the test.
            if (lancaErroDeLeitura) {
                lancaErroDeLeitura();
            }
            throw EFileRead(saida.Destino());
        // Input that ends early arrives as PrecisaEntrada from LacoInflate, so it shares the
        // bad-data path after the switch.
        case TStatusDecodificacao::PrecisaEntrada:
        case TStatusDecodificacao::PrecisaSaida:
        case TStatusDecodificacao::DadosInvalidos:
            break;
    }
    if (saida.Motivo() != TStatusDecodificacao::Concluida) {
        throw EDCLExplode(dadosDanificados);
    }
    saida.MantemELancaCrc(MensagemDeCrc(nomeNoCrc));
}
