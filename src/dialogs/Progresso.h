// Modelo da janela de progresso de uma restauração (TProgressBackupForm): textos,
// contadores, tempos decorrido e restante, barras, figura do destino, pontos
// piscantes e o pedido de parar. A tela só desenha o que Atualiza devolve.
//
// Os contadores do processo (bytesRestaurados, totalProcessado,
// arquivosRestaurados) ficam em TEstadoRestauracao (zip/DescompressaoEstado.h); o
// coordenador os passa a SetTamanhoParcial e SetQuantArquivosParcial.
#pragma once

#include <cstdint>

#include "dialogs/Relogio.h"
#include "foundation/RegrasDeCaminho.h"

enum TTipoDestino { _DestinoZip, _DestinoFita, _DestinoCopiaPasta, _DestinoCD, _DestinoFTP };
enum TOperacao {
    _Backupeando,
    _Restaurando,
    _Conectando,
    _Enviando,
    _LimpandoCD,
    _GravandoCD,
    _Recuperando,
    _VerificandoBackup,
};

// Prefixo da linha de mensagem de cada operação.
WideString PrefixoDaOperacao(TOperacao operacao);

enum class TFiguraDestino { Zip, Fita, Copia, CD, FTP };
TFiguraDestino FiguraDoDestino(TTipoDestino tipo);

// Uma barra em unidades que cabem num int (KB ou MB).
struct TBarra {
    int32_t minimo = 0, maximo = 0, posicao = 0;
};

// Tudo o que a janela mostra.
struct TVisaoProgresso {
    WideString mensagem;        // lblBackupRestauracao
    WideString arquivo;         // lblArquivo
    WideString tempoDecorrido;  // lblTempoDecorrido2
    WideString tempoRestante;   // lblTempoRestante2
    WideString rotuloTamanho;   // lblTamanhoDescr: "Tamanho:" ou "Tamanho (%):"
    WideString tamanho;         // lblTamanho
    WideString quantidade;      // lblQuantidadeArquivos
    TBarra barra;
    bool mostrarSecundario = false;
    WideString arquivoSecundario, tamanhoSecundario;
    TBarra barraSecundaria;
    bool mostrarArquivos = true, mostrarBuffer = false, mostrarTamanho = true;
    int32_t bufferParcial = 0, bufferTotal = 0, hBufferParcial = 0, hBufferTotal = 0;
    TFiguraDestino figura = TFiguraDestino::Zip;
};

class TModeloProgresso {
  public:
    static constexpr int kLarguraRotulo = 337;
    static constexpr int kAlturaPainelSecundario = 69;
    static constexpr int kIntervaloNormalMs = 1000;
    static constexpr int kIntervaloPiscanteMs = 250;

    explicit TModeloProgresso(TRelogio relogio = RelogioDoSistema());

    // Legendas fixas.
    static WideString TextoTempoDecorrido() { return u"Tempo decorrido:"; }
    static WideString TextoTempoRestante() { return u"Tempo restante (estimado):"; }
    static WideString TextoNaoCalculado() { return W("<não calculado>"); }
    static WideString TextoTamanho() { return u"Tamanho:"; }
    static WideString TextoArquivosPastas() { return u"Arquivos/pastas:"; }
    static WideString TextoBuffers() { return u"Buffers de leitura:"; }
    static WideString TextoCancelar() { return u"Cancelar"; }

    // min e max da barra em KB; acima de 2^31 KB a barra conta em MB.
    void SetData(int64_t min, int64_t max, TTipoDestino tipoDestino, bool mostrarArqPast,
                 bool mostrarBuffer, bool mostrarTamanho, bool mostrarPercent);
    void SetMinMax(int64_t min, int64_t max);
    void SetMinMaxSecundario(int64_t min, int64_t max);
    // Devolve a variação de altura da janela (+69, -69 ou 0).
    int SetDataSecundario(int64_t min, int64_t max, bool mostrarProgressSecundario);
    bool ProgressSecundarioVisivel() const { return pMostrarSecundario; }

    // Só aumenta, ou volta a 0 (reinício explícito).
    void SetTamanhoParcial(int64_t valor);
    void SetTamanhoParcialSecundario(int64_t valor);
    void SetTamanhoTotal(int64_t v) { pTamanhoTotal = v; }
    void SetTamanhoTotalSecundario(int64_t v) { pTamanhoTotalSecundario = v; }
    void SetQuantArquivosParcial(int64_t v) { pQuantArquivosParcial = v; }
    void SetQuantArquivosTotal(int64_t v) { pQuantArquivosTotal = v; }
    void SetMensagem(const WideString& m) { pMensagem = m; }
    void SetStatus(const WideString& s) { pStatus = s; }
    void SetOperacao(TOperacao o) { pOperacao = o; }
    void SetArquivo(const WideString& a) { pArquivo = a; }
    void SetArquivoSecundario(const WideString& a) { pArquivoSecundario = a; }
    void SetBuffers(int32_t parcial, int32_t total, int32_t hParcial, int32_t hTotal);
    void SetTempoRestanteNaoCalculado(bool v) { pTempoRestanteNaoCalculado = v; }
    void SetMostrarCharPiscante(bool v) { pMostrarCharPiscante = v; }
    bool MostrarCharPiscante() const { return pMostrarCharPiscante; }
    int IntervaloDoTimerMs() const;

    int64_t TamanhoParcial() const { return pTamanhoParcial; }
    int64_t TamanhoTotal() const { return pTamanhoTotal; }
    bool MostrarEmKb() const { return pMostrarEmKb; }

    // Cancelar: a tela pergunta PerguntaDeCancelamento() (Perguntas.h) e entrega a
    // resposta; Sim pede para parar. Fechar por outro meio pede sem perguntar (e
    // a janela não fecha).
    void RespostaAoCancelamento(int botao);
    void FechamentoPedido() { pUserCancel = true; }
    bool UserCancel() const { return pUserCancel; }
    // A tela processa as mensagens e depois pergunta aqui; false: parar.
    bool ContinuaProcessando() const { return !pUserCancel; }

    // Tique do timer: avança os pontos piscantes e atualiza.
    const TVisaoProgresso& Tick(const MedidorDeLargura& medidor = {},
                                int larguraRotulo = kLarguraRotulo);
    // Refaz todos os textos. Sem medidor, os caminhos não são encurtados.
    const TVisaoProgresso& Atualiza(const MedidorDeLargura& medidor = {},
                                    int larguraRotulo = kLarguraRotulo);
    const TVisaoProgresso& Visao() const { return pVisao; }
    const WideString& CharPiscante() const { return pCharPiscante; }

  private:
    WideString LinhaDeMensagem(const MedidorDeLargura& medidor, int largura) const;
    TBarra Barra(int64_t min, int64_t max, int64_t posicaoEmBytes) const;

    TRelogio pRelogio;
    TDateTime pHoraInicio;
    WideString pMensagem, pStatus, pArquivo, pArquivoSecundario, pCharPiscante;
    TOperacao pOperacao = _Restaurando;
    int64_t pTamanhoParcial = 0, pTamanhoTotal = 0;
    int64_t pQuantArquivosParcial = 0, pQuantArquivosTotal = 0;
    int64_t pTamanhoParcialSecundario = 0, pTamanhoTotalSecundario = 0;
    int64_t pMin = 0, pMax = 0, pMinSecundario = 0, pMaxSecundario = 0;
    TTipoDestino pTipoDestino = _DestinoZip;
    bool pUserCancel = false;
    bool pTempoRestanteNaoCalculado = false;
    bool pMostrarCharPiscante = false;
    bool pMostrarEmKb = true;
    bool pMostrarArqPast = true, pMostrarBuffer = false, pMostrarTamanho = true,
         pMostrarPercent = false;
    bool pMostrarSecundario = false;
    int32_t pBufferParcial = 0, pBufferTotal = 0, pHBufferParcial = 0, pHBufferTotal = 0;
    TVisaoProgresso pVisao;
};
