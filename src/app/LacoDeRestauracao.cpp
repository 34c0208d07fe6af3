// O laço de restauração do TRestaurador, um só para ZIP e fita: cada entrada
// escolhida da fonte restaurada com a janela de progresso, contada no resumo,
// relatada e, na falha, a pergunta de continuar; depois a fase das pastas.
#include "app/FonteDeBackup.h"
#include "app/Restaurador.h"
#include "foundation/Aritmetica.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/EstadoDaRestauracao.h"

// Each entry goes through the same steps: update the window, check for cancellation, announce the
// entry, restore it and add it to the totals. An entry's failure stops the loop only if
// TrataFalhaDeArquivo says so. The progress window must already exist, as its pointer is used
// without a test.
TRestaurador::TFimDoLaco TRestaurador::RestauraEntradas(TFonteDeBackup& fonte,
                                                        const TDestinoDaRestauracao& destino,
                                                        bool& simParaTodos) {
    TJanelaProgresso& janela = *porta.JanelaProgresso();
    for (size_t i = 0; i < fonte.Quantidade(); ++i) {
        const WideString& nome = fonte.Nome(i);
        // With "D:\R\" and "Docs\a.txt", this gives "D:\R\Docs\a.txt", or "D:\R\a.txt" when
        // folders are not restored.
        const WideString arquivo =
            destino.destino + (destino.restaurarPastas ? nome : NomeDoArquivo(nome));
        janela.SetStatus(WideString());
        janela.SetMensagem(fonte.MensagemDaEntrada(arquivo));
        if (fonte.UsaLinhaDoArquivo()) {
            janela.SetArquivo(arquivo);
        }
        janela.SetTamanhoParcial(restauracao.bytesRestaurados);
        // Asked before ComecaEntrada, so a cancelled entry is neither started nor counted.
        if (!janela.ContinuaProcessando()) {
            pResumo.Registra(TDesfecho::Cancelado);
            return TFimDoLaco::CanceladoNaJanela;
        }

        ComecaEntrada(nome, arquivo, fonte.Tamanho(i), fonte.Crc(i));
        // Stays 0 if Restaura throws: a failed entry adds no bytes, though it still advances the
        // file count below.
        int64_t tamanho = 0;
        bool continua = true;
        try {
            tamanho = fonte.Restaura(i, destino);
            EntradaRestaurada(arquivo, fonte.PerdasDoUltimoArquivo());
        } catch (const WideException&) {
            // O cancelamento também: relatado e registrado, o laço para.
            continua = TrataFalhaDeArquivo(arquivo, fonte.Origem(), destino.destino, simParaTodos);
        }
        restauracao.bytesRestaurados = SomaLimitada(restauracao.bytesRestaurados, tamanho);
        restauracao.arquivosRestaurados += 1;
        janela.SetQuantArquivosParcial(restauracao.arquivosRestaurados);
        // The answer is not used here; the next turn asks again before starting another entry.
        janela.ContinuaProcessando();
        if (!continua) {
            return TFimDoLaco::Parou;
        }
    }
    // Reached only after the last entry, so a cancelled or stopped loop never gets to the folders.
    return FaseDasPastas(fonte, destino, simParaTodos) ? TFimDoLaco::Completo : TFimDoLaco::Parou;
}

bool TRestaurador::FaseDasPastas(TFonteDeBackup& fonte, const TDestinoDaRestauracao& destino,
                                 bool& simParaTodos) {
    TJanelaProgresso& janela = *porta.JanelaProgresso();
    if (destino.restaurarTodos) {
        janela.SetMensagem(W("Criando pastas vazias..."));
        if (fonte.UsaLinhaDoArquivo()) {
            janela.SetArquivo(WideString());
        }
    }
    janela.SetTamanhoParcial(restauracao.bytesRestaurados);
    janela.ContinuaProcessando();
    if (!destino.restaurarPastas || !GravaNoDestino() || !fonte.TemFaseDasPastas()) {
        // Nothing to do is not a stop: true lets the loop end as Completo.
        return true;
    }
    return RestauraPastas(destino.destino, [&] { return fonte.CriaPastas(destino, simParaTodos); });
}
