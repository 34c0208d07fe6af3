/*
 * Builds the texts of the small questions a restore asks and turns the answers into decisions. For
 * an overwrite, the two description functions feed MontaPerguntaSobrescrita, and the user's answer
 * comes back through AplicaRespostaSobrescrita. The question about continuing after a failure has
 * its own message and answer functions. Nothing is kept here between calls: a "yes to all" lives
 * in the caller's bool.
 */
#include "interacao/Perguntas.h"

#include "foundation/DataHoraTexto.h"
#include "foundation/Erros.h"

WideString DescricaoArquivoExistente(TDateTime ultimaGravacao, uint64_t tamanho) {
    return TextoDataHoraCurta(ultimaGravacao, W("<inválida>")) + u" - " +
           FormataTamanho(tamanho, false);
}

WideString DescricaoArquivoNovo(TDateTime dataNovo, bool tamanhoIndefinido, int64_t tamanhoNovo) {
    const WideString data = TextoDataHoraCurta(dataNovo, W("<data inválida>"));
    // A negative size counts as 0, so -1 reads the same as an empty file; with tamanhoIndefinido
    // set the number is ignored.
    const WideString tamanho = tamanhoIndefinido
                                   ? WideString(u"tamanho indefinido")
                                   : FormataTamanho(tamanhoNovo < 0 ? 0 : tamanhoNovo, false);
    return data + u" - " + tamanho;
}

TPerguntaSobrescrita MontaPerguntaSobrescrita(const WideString& arquivoOriginal,
                                              TDateTime dataOriginal, uint64_t tamanhoOriginal,
                                              const WideString& arquivoNovo, TDateTime dataNovo,
                                              bool tamanhoIndefinido, int64_t tamanhoNovo) {
    TPerguntaSobrescrita p;
    p.arquivoOriginal = arquivoOriginal;
    p.descricaoOriginal = DescricaoArquivoExistente(dataOriginal, tamanhoOriginal);
    p.arquivoNovo = arquivoNovo;
    p.descricaoNovo = DescricaoArquivoNovo(dataNovo, tamanhoIndefinido, tamanhoNovo);
    return p;
}

bool AplicaRespostaSobrescrita(TRespostaSobrescrita resposta, bool& sobrescreverTodos) {
    switch (resposta) {
        case TRespostaSobrescrita::Cancelar:
            // Cancelling leaves by exception, so a false return means only that this file is not
            // to be overwritten.
            throw EUserCancelSobrescricaoDeArquivo();
        case TRespostaSobrescrita::SimParaTodos:
            sobrescreverTodos = true;
            return true;
        case TRespostaSobrescrita::Nao:
            return false;
        case TRespostaSobrescrita::Sim:
            break;
    }
    return true;
}

WideString MensagemContinuar(const WideString& detalhe) {
    return u"Erro: " + detalhe + W(" Continuar com a restauração?");
}

bool AplicaRespostaContinuar(TRespostaContinuar resposta, bool& simParaTodos) {
    if (resposta == TRespostaContinuar::Nao) {
        return false;
    }
    // The flag is turned on here but never cleared, so the caller must start it at false and keep
    // it between failures.
    if (resposta == TRespostaContinuar::SimParaTodos) {
        simParaTodos = true;
    }
    return true;
}

TPedidoDeTexto PedidoDeSenhaZip() {
    TPedidoDeTexto p;
    p.titulo = u"Se&nha";
    p.prompt = u"Informe a senha:";
    p.mascarado = true;
    p.podeCancelar = true;
    return p;
}

WideString TextoJuntarDuplicados() {
    return W("Existem arquivos duplicados neste backup. Sobrescrevê-los para visualização?");
}

WideString PerguntaDeCancelamento() {
    return W("Confirma o cancelamento da operação?");
}
