// A porta de interação da linha de comando: as respostas vêm das opções (a
// política), do terminal quando há um, ou são as mais seguras (nunca / parar /
// cancelar). Mensagens e progresso vão para stderr.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/Argumentos.h"
#include "interacao/Interacao.h"

class TInteracaoCli : public TInteracao {
  public:
    explicit TInteracaoCli(const TOpcoesCli& opcoes);
    ~TInteracaoCli() override;

    // O arquivo ZIP aberto (forma do programa): nome das mensagens da abertura.
    void DefineArquivo(const WideString& arquivo) { pArquivo = arquivo; }
    // --disco: o link que o programa abre (apontado para a última cópia) e as
    // cópias dos discos, na ordem.
    void DefineDiscos(std::string link, std::vector<std::string> discos);
    // --imagem: o magazine tem n imagens (cada pedido de fita é respondido OK, até
    // duas vezes o número de imagens seguidas sem um arquivo restaurado).
    void DefineMagazine(size_t imagens) { pImagens = imagens; }
    // Pasta de destino na forma do programa.
    void DefineDestino(const WideString& destino) { pDestino = destino; }
    // Testar: tudo sobrescrito, falhas seguem, sem perguntas.
    void ModoTeste();
    // Testar (nada é gravado; os nomes conferidos aparecem pelo nome no backup), ou
    // restaurar no --destino dado.
    void PreparaDestino(bool testar);
    const TOpcoesCli& Opcoes() const { return pOpcoes; }

    // O que houve.
    const std::string& ErroDeUso() const { return pErroDeUso; }
    bool SenhaErrada() const { return pSenhaErrada; }
    int64_t NaoSobrescritos() const { return pNaoSobrescritos; }
    bool Quieto() const { return pOpcoes.quieto; }
    // O arquivo ou uma cópia de disco foi recusado: não é do produto ou está danificado.
    bool BackupRecusado() const { return pBackupRecusado; }
    // Faltou a cópia de um disco pedido.
    bool FaltaCopia() const { return pFaltaCopia; }

    int ExibeMensagem(const WideString& texto, const WideString& caption, uint32_t flags) override;
    int ExibeMensagemComTimeout(const WideString& texto, const WideString& caption, uint32_t flags,
                                bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout,
                                bool botaoCancel) override;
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
    void ProcessaMensagens() override {}
    void ExecutaNaThreadDaInterface(const std::function<void()>& acao) override;

  private:
    class Progresso;
    class Pesquisa;

    void Informa(const WideString& texto);  // some com --quieto
    void Erro(const WideString& texto);
    bool RespondeComCopia(const TPedidoDeDisco& pedido);
    // A cópia n (caminho nativo absoluto); o link passa a ser mostrado como ela.
    WideString Copia(size_t n) const;
    void MostraLinkComo(size_t n);
    void RecusaBackup(const WideString& mensagem);
    void UsoErrado(const std::string& mensagem);
    // As ENTRADAs menos as exclusões marcadas no modelo; false quando uma não existe
    // ou quando --local-original levaria a uma unidade que não existe aqui.
    template <class Modelo>
    bool MarcaNoModelo(Modelo& modelo);

    const TOpcoesCli& pOpcoes;
    bool pTerminal;
    WideString pArquivo;
    std::string pLink;
    std::vector<std::string> pDiscos;
    size_t pCopiaAtual = 0;
    size_t pImagens = 0;
    int pPedidosSeguidos = 0;
    int64_t pArquivosNoUltimoPedido = -1;
    WideString pDestino;
    bool pTeste = false;
    // Nada vai para um destino (o teste, --saida-padrao): sem perguntas de
    // sobrescrita nem conferência de pastas e unidades.
    bool pSemDestino = false;
    bool pVolumesRespondidos = false;
    std::string pErroDeUso;
    bool pSenhaErrada = false;
    bool pBackupRecusado = false;
    bool pFaltaCopia = false;
    int64_t pNaoSobrescritos = 0;
    std::recursive_mutex pTrava;
    std::unique_ptr<Progresso> pProgresso;
};
