// A porta de interação com as telas Qt: caixas de mensagem, aviso que se fecha
// sozinho, pedidos de disco e fita, perguntas, diálogos de seleção e destino,
// janelas de progresso, espera e pesquisa, e a execução na thread da interface.
#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "interacao/Interacao.h"
#include "qt/ProgressBackupForm.h"

class TInteracaoQt : public TInteracao {
  public:
    // principal: a janela principal (dona dos diálogos e da janela de espera).
    explicit TInteracaoQt(QWidget* principal = nullptr);
    ~TInteracaoQt() override;

    void DefinePrincipal(QWidget* principal) { pPrincipal = principal; }

    int ExibeMensagem(const WideString& texto, const WideString& caption, uint32_t flags) override;
    int ExibeMensagemComTimeout(const WideString& texto, const WideString& caption, uint32_t flags,
                                bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout,
                                bool botaoCancel) override;
    // Com falhas, o aviso com a lista delas, que não se fecha sozinho.
    int ExibeAvisoFinal(const WideString& texto, const std::vector<WideString>& falhas,
                        bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout) override;
    void TrazAplicacaoParaFrente() override;

    TRespostaSobrescrita PerguntaSobrescrita(const TPerguntaSobrescrita& pergunta) override;
    TRespostaContinuar PerguntaContinuar(const TPerguntaContinuar& pergunta) override;
    bool PedeTexto(const TPedidoDeTexto& pedido, WideString& texto) override;

    bool SelecionaArquivosArvore(TModeloArvoreDeArquivos& modelo) override;
    bool SelecionaArquivosLista(TModeloListaDeArquivos& modelo) override;
    bool SelecionaVolumes(TModeloListaDeVolumes& modelo) override;
    bool EscolheDestino(TModeloDestino& modelo) override;
    bool PedeSenhaVolume(const TModeloSenha& modelo) override;

    std::unique_ptr<TJanelaPesquisa> AbreJanelaEspera(const WideString& mensagem) override;
    std::unique_ptr<TJanelaPesquisa> AbreJanelaPesquisa(const WideString& mensagem,
                                                        const WideString& arquivo,
                                                        const WideString& caption) override;
    TJanelaProgresso& AbreJanelaProgresso(const TDadosProgresso& dados) override;
    TJanelaProgresso* JanelaProgresso() override;
    void FechaJanelaProgresso() override;
    TProgressBackupForm* ProgressForm() const { return pProgresso; }

    void ProcessaMensagens() override;
    // Espera com tempo limite, conferindo a cada volta o pedido de parar
    // (restauracao.cancelamentoPedido) e o fim da porta: com um deles antes de a
    // ação começar, ela não roda e a thread recebe EUserCancel.
    void ExecutaNaThreadDaInterface(const std::function<void()>& acao) override;

    // Intervalo do timer do aviso que se fecha sozinho (os testes encurtam).
    int intervaloDoAvisoMs = 1000;

  private:
    QWidget* Dono() const;
    QPointer<QWidget> pPrincipal;
    QPointer<TProgressBackupForm> pProgresso;
    std::shared_ptr<std::atomic<bool>> pEncerrando = std::make_shared<std::atomic<bool>>(false);
};
