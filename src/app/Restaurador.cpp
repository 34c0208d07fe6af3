// TRestaurador: o que os caminhos ZIP e de fita dividem (perguntas, janela de
// progresso, aviso final).
#include "app/Restaurador.h"

#include "dialogs/Relogio.h"
#include "foundation/ArquivosUtil.h"
#include "foundation/RegrasDeCaminho.h"
#include "interacao/Perguntas.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Arquivos.h"
#include "tape/format/KAPTapeReader.h"
#include "zip/ZipFile.h"

TRestaurador::TRestaurador(TInteracao& _porta) : porta(_porta) {}

TRestaurador::~TRestaurador() {
    FechaProgresso();
}

bool TRestaurador::PerguntaContinuar(const WideString& arquivo, const WideString& detalhe,
                                     bool& simParaTodos) {
    ++pResumo.falhas;
    if (simParaTodos) {
        return true;
    }
    TPerguntaContinuar pergunta;
    pergunta.titulo = kTituloAplicacao;
    pergunta.fileName = arquivo;
    pergunta.msg = MensagemContinuar(detalhe);
    const bool continua = AplicaRespostaContinuar(porta.PerguntaContinuar(pergunta), simParaTodos);
    if (!continua) {
        pResumo.parouNaFalha = true;
    }
    return continua;
}

bool TRestaurador::AvisoFinal(const WideString& texto, bool usarTimeout, double tempoDeEspera) {
    bool ocorreuTimeout = false;
    porta.ExibeMensagemComTimeout(texto, kTituloAplicacao, estilo::kAviso, usarTimeout,
                                  tempoDeEspera, ocorreuTimeout, false);
    return ocorreuTimeout;
}

WideString TRestaurador::RetornaSenha() {
    WideString senha;
    if (!porta.PedeTexto(PedidoDeSenhaZip(), senha)) {
        return WideString();
    }
    return senha;
}

void TRestaurador::CreateProgressForm(const WideString& status, int64_t tamanhoTotal,
                                      int64_t nArquivos, bool destinoFita) {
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

bool ArquivoExiste(const WideString& arquivo) {
    uint32_t atributos = 0;
    return plataforma::LeAtributos(CaminhoLongo(arquivo), atributos) == 0;
}

void ApagaArquivoIncompleto(const WideString& arquivo) {
    try {
        ApagaArquivo(arquivo);
    } catch (...) {
        // falhas são ignoradas
    }
}
