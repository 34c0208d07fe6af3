// Porta de interação roteirizada, para testes: as respostas são enfileiradas pelo
// teste, por tipo de pergunta; toda pergunta fica registrada (tipo + texto). Uma
// pergunta sem resposta na fila não bloqueia: registra a falha e lança
// EPerguntaInesperada.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "interacao/Interacao.h"

enum class TTipoPergunta {
    Mensagem,
    MensagemComTimeout,
    Disco,
    TrocaDeFita,
    JuntarDuplicados,
    Sobrescrita,
    Continuar,
    Texto,
    Arvore,
    Lista,
    Volumes,
    Destino,
    SenhaVolume,
};

// Nome legível do tipo (para mensagens de falha).
const char* NomeDoTipo(TTipoPergunta tipo);

struct TPerguntaRegistrada {
    TTipoPergunta tipo;
    WideString texto;    // o texto mostrado (no pedido de texto, o prompt)
    WideString caption;  // legenda ou título, quando há
    uint32_t flags = 0;  // estilo da caixa de mensagem, quando há
};

// Pergunta que o roteiro não previa. Deriva de std::logic_error: é erro do teste.
class EPerguntaInesperada : public std::logic_error {
  public:
    explicit EPerguntaInesperada(const std::string& descricao) : std::logic_error(descricao) {}
};

class TInteracaoRoteirizada : public TInteracao {
  public:
    // Respostas, na ordem em que serão dadas, por tipo de pergunta.
    void RespondeMensagem(int botao);
    void RespondeMensagemComTimeout(int botao, bool ocorreuTimeout);
    // antes: roda ao responder (o teste troca o disco no "drive", por exemplo).
    void RespondeDisco(bool ok, std::function<void()> antes = {});
    // ocorreuTimeout só vale num pedido com tempo ligado.
    void RespondeTrocaDeFita(bool ok, bool ocorreuTimeout = false);
    void RespondeJuntarDuplicados(bool juntar);
    void RespondeSobrescrita(TRespostaSobrescrita resposta);
    void RespondeContinuar(TRespostaContinuar resposta);
    // nullopt: cancelado.
    void RespondeTexto(std::optional<WideString> texto);
    // Diálogos: a função faz o que o usuário faria no modelo e devolve se confirmou.
    // No destino, a função confirma como a tela (modelo.Confirma().ok) antes de
    // devolver true.
    void RespondeArvore(std::function<bool(TModeloArvoreDeArquivos&)> resposta);
    void RespondeLista(std::function<bool(TModeloListaDeArquivos&)> resposta);
    void RespondeVolumes(std::function<bool(TModeloListaDeVolumes&)> resposta);
    void RespondeDestino(std::function<bool(TModeloDestino&)> resposta);
    // Senhas digitadas na janela da senha do volume; nullopt: cancelado. Uma senha
    // errada fica registrada (mensagem "Senha incorreta.") e usa a próxima.
    void RespondeSenhaVolume(std::optional<WideString> senha);
    // A janela de progresso (ou de pesquisa) responde "parar" a partir da
    // n-ésima consulta (1 = a primeira); 0 = nunca.
    void CancelaProgressoNaConsulta(int n);
    void CancelaPesquisaNaConsulta(int n);

    // O que aconteceu.
    std::vector<TPerguntaRegistrada> Perguntas() const;
    std::vector<TPerguntaRegistrada> PerguntasDoTipo(TTipoPergunta tipo) const;
    // Cada pedido de troca de fita, inteiro, em ordem.
    std::vector<TPedidoDeFita> PedidosDeFita() const;
    // Descrição de cada pergunta inesperada (vazio: nenhuma).
    std::vector<std::string> Inesperadas() const;
    // Respostas que ninguém pediu, por tipo.
    size_t RespostasNaoUsadas() const;
    int MensagensProcessadas() const;
    int ConsultasDeProgresso() const;
    std::vector<int64_t> TamanhosParciais() const;  // valores dados a SetTamanhoParcial
    int ConsultasDePesquisa() const;
    int64_t TotalDaPesquisa() const;
    bool PesquisaAberta() const;
    // Textos dados à janela de progresso (SetMensagem), em ordem.
    std::vector<WideString> MensagensDeProgresso() const;
    // De cada aviso com tempo: se o tempo estava ligado e quanto (em dias).
    std::vector<std::pair<bool, double>> TemposDosAvisos() const;
    // Quantas vezes a janela de progresso foi aberta.
    int AberturasDeProgresso() const;
    // As linhas de falha de cada aviso final, em ordem.
    std::vector<std::vector<WideString>> FalhasDosAvisosFinais() const;

    int ExibeMensagem(const WideString& texto, const WideString& caption, uint32_t flags) override;
    int ExibeMensagemComTimeout(const WideString& texto, const WideString& caption, uint32_t flags,
                                bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout,
                                bool botaoCancel) override;
    int ExibeAvisoFinal(const WideString& texto, const std::vector<WideString>& falhas,
                        bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout) override;
    bool PedeDisco(const TPedidoDeDisco& pedido) override;
    bool PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout) override;
    bool PerguntaJuntarDuplicados() override;
    TRespostaSobrescrita PerguntaSobrescrita(const TPerguntaSobrescrita& pergunta) override;
    TRespostaContinuar PerguntaContinuar(const TPerguntaContinuar& pergunta) override;
    bool PedeTexto(const TPedidoDeTexto& pedido, WideString& texto) override;
    bool SelecionaArquivosArvore(TModeloArvoreDeArquivos& modelo) override;
    bool SelecionaArquivosLista(TModeloListaDeArquivos& modelo) override;
    bool SelecionaVolumes(TModeloListaDeVolumes& modelo) override;
    bool EscolheDestino(TModeloDestino& modelo) override;
    bool PedeSenhaVolume(const TModeloSenha& modelo) override;
    std::unique_ptr<TJanelaPesquisa> AbreJanelaPesquisa(const WideString& mensagem,
                                                        const WideString& arquivo,
                                                        const WideString& caption) override;
    TJanelaProgresso& AbreJanelaProgresso(const TDadosProgresso& dados) override;
    TJanelaProgresso* JanelaProgresso() override;
    void FechaJanelaProgresso() override;
    void ProcessaMensagens() override;
    // Roda a ação na thread de quem chama, uma por vez.
    void ExecutaNaThreadDaInterface(const std::function<void()>& acao) override;

  private:
    class Progresso;
    class Pesquisa;

    // Registra a pergunta e tira a próxima resposta da fila (ou falha).
    template <class T>
    T Proxima(std::deque<T>& fila, TPerguntaRegistrada pergunta);
    bool ConsultaProgresso();
    bool ConsultaPesquisa();

    mutable std::recursive_mutex pTrava;
    std::deque<int> pMensagens;
    std::deque<std::pair<int, bool>> pTimeouts;
    std::deque<std::pair<bool, std::function<void()>>> pDiscos;
    std::deque<std::pair<bool, bool>> pTrocasDeFita;
    std::vector<TPedidoDeFita> pPedidosDeFita;
    std::vector<std::vector<WideString>> pFalhasDosAvisosFinais;
    std::deque<bool> pJuntarDuplicados;
    std::deque<TRespostaSobrescrita> pSobrescritas;
    std::deque<TRespostaContinuar> pContinuar;
    std::deque<std::optional<WideString>> pTextos;
    std::deque<std::function<bool(TModeloArvoreDeArquivos&)>> pArvores;
    std::deque<std::function<bool(TModeloListaDeArquivos&)>> pListas;
    std::deque<std::function<bool(TModeloListaDeVolumes&)>> pVolumes;
    std::deque<std::function<bool(TModeloDestino&)>> pDestinos;
    std::deque<std::optional<WideString>> pSenhasVolume;
    std::vector<WideString> pMensagensProgresso;
    std::vector<std::pair<bool, double>> pTemposDosAvisos;
    int pAberturasProgresso = 0;
    std::vector<TPerguntaRegistrada> pPerguntas;
    std::vector<std::string> pInesperadas;
    int pMensagensProcessadas = 0;
    int pCancelaProgressoEm = 0;
    int pConsultasProgresso = 0;
    std::vector<int64_t> pTamanhosParciais;
    int pCancelaPesquisaEm = 0;
    int pConsultasPesquisa = 0;
    int64_t pTotalPesquisa = 0;
    bool pPesquisaAberta = false;
    std::unique_ptr<TJanelaProgresso> pProgresso;
};
