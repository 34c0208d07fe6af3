/*
 * Turns the description of an entry into the options its output obeys, and builds either the
 * output that writes to disk or the one that only checks. Both then call back here: PassaDoLimite
 * before a block is taken, InformaProgresso once it is counted, ConfereFluxoInteiro when the entry
 * is concluded. The cancel request lives in the shared restauracao state, so a stop asked through
 * one output reaches the others at their next Grava.
 */
#include "nucleo/SaidaDeEntrada.h"

#include "foundation/Aritmetica.h"
#include "foundation/Erros.h"
#include "interacao/Interacao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/SaidaNula.h"
#include "nucleo/SaidaRestaurada.h"

TOpcoesDaSaida OpcoesDaSaida(const TEntradaDaSaida& entrada) {
    TOpcoesDaSaida o;
    // Read once, when the output is made: each output keeps its own copy of the options.
    o.gravacaoDeBackup = entrada.fluxoDeBackup && !restauracao.naoUsarBackupWrite;
    o.abridorDeBackup = entrada.backupComSeguranca;
    o.processarSeguranca = entrada.restaurarSeguranca;
    // Na gravação de backup o conteúdo é limitado pelo tamanho original (os buracos
    // dos blocos esparsos não estão no fluxo); na simples, os bytes são o conteúdo:
    // não passam do guardado ou, quando ele não é conhecido, do original.
    o.tamanhoDeclarado = o.gravacaoDeBackup || entrada.tamanhoGuardado < 0
                             ? entrada.tamanhoOriginal
                             : entrada.tamanhoGuardado;
    o.tamanhoDoFluxo = entrada.tamanhoGuardado;
    o.porta = entrada.porta;
    o.progressoAnterior = entrada.progressoAnterior;
    o.somaCrc = entrada.somaCrc;
    o.substituiExistente = entrada.substituiExistente;
    return o;
}

std::unique_ptr<TSaidaDeEntrada> TSaidasNoDisco::Cria(const TEntradaDaSaida& entrada) {
    return std::make_unique<TSaidaRestaurada>(entrada.destino, OpcoesDaSaida(entrada));
}

std::unique_ptr<TSaidaDeEntrada> TSaidasNulas::Cria(const TEntradaDaSaida& entrada) {
    return std::make_unique<TSaidaNula>(entrada.destino, OpcoesDaSaida(entrada));
}

WideString MensagemDeDadosDanificados(const WideString& destino) {
    return u"os dados de \"" + destino + W("\" estão danificados.");
}

WideString MensagemDeCrc(const WideString& nome) {
    return u"Problemas no CRC do arquivo \"" + nome +
           W("\". O arquivo não foi restaurado corretamente.");
}

void ConfereFluxoInteiro(const plataforma::ContextoBackupWrite* contexto,
                         const WideString& destino) {
    // The outputs create the context at their first accepted block, so a backup entry that
    // received none also arrives here as null and passes.
    if (contexto != nullptr && !contexto->Completo()) {
        throw EDCLExplode(MensagemDeDadosDanificados(destino));
    }
}

bool PassaDoLimite(const TOpcoesDaSaida& opcoes, int64_t gravados, size_t tamanho) {
    // Reaching the limit exactly is allowed: with a limit of 100 and 90 bytes taken, 10 more pass
    // and 11 are refused. The sign test comes first because a negative limit cast to unsigned
    // would become huge.
    const int64_t limite =
        opcoes.gravacaoDeBackup ? opcoes.tamanhoDoFluxo : opcoes.tamanhoDeclarado;
    return limite >= 0 && static_cast<uint64_t>(gravados) + tamanho > static_cast<uint64_t>(limite);
}

bool InformaProgresso(const TOpcoesDaSaida& opcoes, int64_t gravados) {
    const int64_t total = SomaLimitada(opcoes.progressoAnterior, gravados);
    // Stored before the test of porta, so an output without one still updates the total.
    restauracao.totalProcessado = total;
    if (opcoes.porta == nullptr) {
        return true;
    }
    if (TJanelaProgresso* janela = opcoes.porta->JanelaProgresso()) {
        janela->SetTamanhoParcial(total);
        if (!janela->ContinuaProcessando()) {
            restauracao.cancelamentoPedido = true;
            return false;
        }
    } else {
        opcoes.porta->ProcessaMensagens();
    }
    return true;
}
