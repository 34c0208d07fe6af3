// TRestaurador: o que os caminhos ZIP e de fita dividem (perguntas, janela de
// progresso, aviso final).
#include "app/Restaurador.h"

#include "app/PastaQueFalta.h"
#include "app/RestauradorSelecao.h"
#include "dialogs/Relogio.h"
#include "foundation/Aritmetica.h"
#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "tape/format/KAPTapeReader.h"
#include "zip/ZipFile.h"

TRestaurador::TRestaurador(TInteracao& _porta) : porta(_porta) {}

// Covers a restore that left early with the window still open; after a normal closing
// FechaProgresso finds no window and does nothing.
TRestaurador::~TRestaurador() {
    FechaProgresso();
}

bool TRestaurador::PerguntaContinuar(const WideString& arquivo, const WideString& detalhe,
                                     bool& simParaTodos) {
    // Counted and noted before the early return, so files passed over by an earlier "yes to all"
    // still appear in the summary and the final list.
    ++pResumo.falhas;
    pResumo.relato.Anota(arquivo, detalhe);
    if (simParaTodos) {
        return true;
    }
    TPerguntaContinuar pergunta;
    pergunta.titulo = kTituloAplicacao;
    pergunta.fileName = arquivo;
    pergunta.msg = MensagemContinuar(detalhe);
    return AplicaRespostaContinuar(porta.PerguntaContinuar(pergunta), simParaTodos);
}

bool TRestaurador::TrataFalhaDeArquivo(const WideString& arquivo, const WideString& origem,
                                       const WideString& destino, bool& simParaTodos) {
    // No exception is passed in: the verdict comes from the one being handled, so this method may
    // be called only from inside a catch block.
    const TVeredito v = VereditoDaExcecaoEmCurso(origem);
    switch (v.tipo) {
        case TVeredito::Tipo::Cancelado:
            // A cancel reaches the per-file listener as a failed entry, but it neither raises
            // falhas nor enters the failure list.
            RelataFalha(W("cancelado."));
            pResumo.Registra(TDesfecho::Cancelado);
            return false;
        case TVeredito::Tipo::PastaDeDestinoFaltando: {
            // There is no question here, as the next files would meet the same missing folder. An
            // empty destino means the original location, which selects the other wording of the
            // text.
            const WideString texto = TextoPastaNaoExiste(
                PastaQueFalta(v.caminho, origem, destino, arquivo), destino.empty());
            RelataFalha(texto);
            FalhaQueParou(texto, arquivo);
            // PerguntaContinuar, which counts the other failures, is not reached on this path, so
            // the count is raised here.
            ++pResumo.falhas;
            return false;
        }
        case TVeredito::Tipo::Falha:
            break;
    }
    // Sent before the question, so the listener gets this file's outcome even when the answer
    // stops the restore.
    RelataFalha(v.detalhe);
    if (v.senha) {
        // Password failures are a subset: the same file is also counted in falhas by
        // PerguntaContinuar.
        ++pResumo.falhasDeSenha;
    }
    return PerguntaContinuar(arquivo, v.detalhe, simParaTodos);
}

void TRestaurador::ComecaEntrada(const WideString& nome, const WideString& destino, int64_t tamanho,
                                 uint32_t crc) {
    if (pRelato == nullptr) {
        return;
    }
    pEntradaCorrente.emplace();
    pEntradaCorrente->nome = nome;
    pEntradaCorrente->destino = destino;
    pEntradaCorrente->tamanho = tamanho;
    pEntradaCorrente->crc = crc;
}

void TRestaurador::RelataEntrada(TEntradaRelatada::Resultado resultado, const WideString& motivo) {
    if (pRelato == nullptr || !pEntradaCorrente) {
        return;
    }
    pEntradaCorrente->resultado = resultado;
    pEntradaCorrente->motivo = motivo;
    pRelato->Entrada(*pEntradaCorrente);
    // Clearing the entry makes a second report for the same file do nothing until ComecaEntrada
    // opens another one.
    pEntradaCorrente.reset();
}

void TRestaurador::RelataFalha(const WideString& motivo) {
    RelataEntrada(TEntradaRelatada::Resultado::Falhou, motivo);
}

void TRestaurador::EntradaRestaurada(const WideString& arquivo,
                                     const plataforma::PerdasDoBackup& perdas) {
    // A file with losses counts in both totals: 5 files restored, 2 of them with losses, give
    // restaurados 5 and restauradosSemMetadados 2.
    ++pResumo.restaurados;
    RelataEntrada(perdas.Alguma() ? TEntradaRelatada::Resultado::RestauradoSemMetadados
                                  : TEntradaRelatada::Resultado::Restaurado,
                  WideString());
    if (!perdas.Alguma()) {
        return;
    }
    ++pResumo.restauradosSemMetadados;
    pResumo.relato.Anota(arquivo, MotivoDasPerdas(perdas));
    RegistraSemFalhar(_WARNING, u"Restauracao", TextoDasPerdas(arquivo, perdas));
}

bool TRestaurador::RestauraPastas(const WideString& destino, const std::function<int64_t()>& cria) {
    try {
        // Folders that failed while the user chose to go on arrive as the return value of cria and
        // do not stop the phase.
        AcumulaLimitado(pResumo.falhasDePasta, cria());
        return true;
    } catch (const EUserCancel&) {
        pResumo.Registra(TDesfecho::Cancelado);
        return false;
    } catch (const EFileNameTooLong&) {
        // O usuário já viu a pergunta e disse Não (a pasta já está no relato).
    } catch (const EPathError&) {
        // idem
    } catch (const EFileExists& e) {
        FalhaQueParou(
            TextoPastaNaoExiste(PastaQueFalta(e.FileName(), WideString(), destino, WideString()),
                                destino.empty()),
            destino);
    } catch (const EFile& e) {
        FalhaQueParou(W("Não foi possível criar \"") + e.Message() + u"\".", destino);
    } catch (const WideException& e) {
        FalhaQueParou(e.Message(), destino);
    }
    // Reached only after an exception other than a cancel. cria returned no count then, so the
    // folder that stopped the phase is added here.
    AcumulaLimitado(pResumo.falhasDePasta, 1);
    return false;
}

std::optional<TResultadoDestino> TRestaurador::Destino(bool pathCompleto, bool esconderACL) {
    // The given destination is not used up, so each later volume gets the same one without a
    // dialog.
    if (pDestinoDado) {
        return pDestinoDado;
    }
    return EscolheDestino(porta, pathCompleto, esconderACL);
}

WideString TRestaurador::TextoFinal(const WideString& textoDeExito) const {
    // When a replacement text was defined, textoDeExito is ignored.
    return pTextoDoAviso ? pTextoDoAviso(pResumo) : TextoDoAvisoFinal(pResumo, textoDeExito);
}

TAoFalharPasta TRestaurador::AnotaPasta() {
    // The callback captures this, so it must not be called once this object is gone. It only notes
    // the folder; the count comes through RestauraPastas.
    return [this](const WideString& pasta, const WideString& detalhe) {
        pResumo.relato.Anota(pasta, detalhe);
    };
}

// Shows and notes the failure but counts nothing; callers raise their own counter, falhas or
// falhasDePasta.
void TRestaurador::FalhaQueParou(const WideString& texto, const WideString& entrada) {
    porta.ExibeErro(texto);
    pResumo.relato.Anota(entrada, texto);
}

void TRestaurador::RegistraDesfechoNoLog() const {
    RegistraSemFalhar(_LOG, u"Restauracao", LinhaDoDesfecho(pResumo));
    // At most 1001 warnings follow the outcome line: 1000 entries and the line for the omitted
    // ones.
    for (const WideString& linha : pResumo.relato.Linhas()) {
        RegistraSemFalhar(_WARNING, u"Restauracao", linha);
    }
}

bool TRestaurador::AvisoFinal(const WideString& texto, bool usarTimeout, double tempoDeEspera) {
    bool ocorreuTimeout = false;
    porta.ExibeAvisoFinal(texto, pResumo.relato.Linhas(), usarTimeout, tempoDeEspera,
                          ocorreuTimeout);
    return ocorreuTimeout;
}

WideString TRestaurador::RetornaSenha() {
    WideString senha;
    if (!porta.PedeTexto(PedidoDeSenhaZip(), senha)) {
        // A fresh empty string drops whatever the dialog may have left in senha on a cancel.
        return WideString();
    }
    return senha;
}

void TRestaurador::CreateProgressForm(const WideString& status, int64_t tamanhoTotal,
                                      int64_t nArquivos, bool destinoFita) {
    // A window already open is kept and the arguments are then ignored; the shared counters
    // restart in either case.
    if (!porta.JanelaProgresso()) {
        TDadosProgresso dados;
        dados.status = status;
        dados.tamanhoTotal = tamanhoTotal;
        dados.quantArquivosTotal = nArquivos;
        dados.destinoFita = destinoFita;
        porta.AbreJanelaProgresso(dados);
    }
    restauracao.bytesRestaurados = 0;
    restauracao.totalProcessado = 0;
    restauracao.arquivosRestaurados = 0;
}

void TRestaurador::FechaProgresso() {
    if (porta.JanelaProgresso()) {
        porta.FechaJanelaProgresso();
    }
}
