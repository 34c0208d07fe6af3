// Interacao: a porta pela qual motores e coordenadores chegam ao usuário.
//
// Nenhum motor abre diálogo: pergunta aqui. Implementações: as telas Qt, a
// roteirizada dos testes (InteracaoRoteirizada.h) e a da linha de comando. Cada
// pergunta é um método virtual com um tipo de resposta próprio; quem acrescentar
// perguntas dá a elas um padrão sensato aqui ou as declara abstratas.
//
// Tudo roda na thread da interface. Uma thread de trabalho só pergunta por meio
// de ExecutaNaThreadDaInterface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"

// Título da aplicação: legenda das caixas de mensagem do programa.
inline const char16_t* const kTituloAplicacao = u"K.A.P Restaura";

// Estilos da caixa de mensagem do sistema (combinados por "ou").
namespace estilo {
inline constexpr uint32_t kOK = 0x0;
inline constexpr uint32_t kOKCancelar = 0x1;
inline constexpr uint32_t kSimNao = 0x4;
inline constexpr uint32_t kIconeErro = 0x10;
inline constexpr uint32_t kIconeAviso = 0x30;  // exclamação
inline constexpr uint32_t kSempreNoTopo = 0x40000;
// As combinações que o programa usa.
inline constexpr uint32_t kErro = 0x40010;
inline constexpr uint32_t kAviso = 0x40030;
inline constexpr uint32_t kAvisoSimNao = 0x40034;
inline constexpr uint32_t kAvisoOKCancelar = 0x40031;  // pedidos de disco
}  // namespace estilo

// Botões que a caixa de mensagem devolve.
namespace botao {
inline constexpr int kOK = 1;
inline constexpr int kCancelar = 2;
inline constexpr int kSim = 6;
inline constexpr int kNao = 7;
}  // namespace botao

// Pedido de disco de um arquivo ZIP em discos (o texto é o que aparece).
struct TPedidoDeDisco {
    enum Tipo { Proximo, Numero, Ultimo };
    Tipo tipo = Proximo;
    uint32_t disco = 0;  // número do disco pedido, a partir de 0 (Numero e Proximo)
    WideString texto;
};

// Pedido de troca de fita de um volume em várias fitas: a fita de número dado
// (ou a última do particionamento), de novo quando a inserida não servia.
struct TPedidoDeFita {
    enum Tipo { Numero, Ultima };
    Tipo tipo = Numero;
    uint16_t fita = 0;    // a fita pedida, a partir de 1 (Numero)
    bool errada = false;  // a fita inserida não era a pedida
    WideString titulo;    // legenda: o título do volume
    WideString texto;
    // Caixa que se fecha sozinha depois de tempoDeEspera (em dias) quando usarTimeout.
    bool comTempo = false;
    bool usarTimeout = false;
    double tempoDeEspera = 0;
};

// Pergunta de sobrescrita: as duas linhas já montadas por quem pergunta.
struct TPerguntaSobrescrita {
    WideString arquivoOriginal;    // o arquivo que existe
    WideString descricaoOriginal;  // "dd/mm/yyyy hh:mm - tamanho"
    WideString arquivoNovo;        // o nome do arquivo no backup
    WideString descricaoNovo;
};
enum class TRespostaSobrescrita { Sim, SimParaTodos, Nao, Cancelar };

// Pergunta de continuar depois da falha de um arquivo ou pasta.
struct TPerguntaContinuar {
    WideString titulo;
    WideString fileName;
    WideString msg;  // "Erro: " + detalhe + " Continuar com a restauração?"
    bool pasta = false;
};
enum class TRespostaContinuar { Sim, SimParaTodos, Nao };

// Texto digitado (a senha de um ZIP: título "Se&nha", "Informe a senha:").
struct TPedidoDeTexto {
    WideString titulo;
    WideString prompt;
    WideString texto;  // texto inicial
    bool mascarado = false;
    bool podeCancelar = true;
};

// Janela de pesquisa (leitura do diretório central e buscas longas).
class TJanelaPesquisa {
  public:
    virtual ~TJanelaPesquisa() = default;  // fecha a janela
    virtual void SetData(int64_t min, int64_t max) = 0;
    virtual void SetParcial(int64_t parcial) = 0;
    virtual void SetTotal(int64_t total) = 0;
    // Mostra o progresso e processa mensagens; false: o usuário cancelou.
    virtual bool SetProgress() = 0;
    virtual void AtualizaForm() = 0;
};

// O que se mostra ao abrir a janela de progresso de uma restauração.
struct TDadosProgresso {
    WideString status;
    int64_t tamanhoTotal = 0;
    int64_t quantArquivosTotal = 0;
    bool destinoFita = false;  // figura e textos da fita em vez dos do ZIP
};

// Janela de progresso de uma restauração, vista por quem trabalha.
class TJanelaProgresso {
  public:
    virtual ~TJanelaProgresso() = default;
    virtual void SetTamanhoParcial(int64_t valor) = 0;
    // Processa mensagens pendentes; false: o usuário pediu para parar.
    virtual bool ContinuaProcessando() = 0;
    virtual void Atualiza() = 0;
    // Linhas da janela (a operação é sempre "restaurando" nesta ferramenta).
    virtual void SetMensagem(const WideString& mensagem) {}
    virtual void SetArquivo(const WideString& arquivo) {}
    virtual void SetStatus(const WideString& status) {}
    virtual void SetQuantArquivosParcial(int64_t quantidade) {}
};

// Modelos dos diálogos (src/dialogs): a tela mostra o modelo, o usuário mexe nele
// e a porta devolve se ele confirmou. O resultado se lê no próprio modelo.
class TModeloArvoreDeArquivos;
class TModeloListaDeArquivos;
class TModeloListaDeVolumes;
class TModeloDestino;
class TModeloSenha;

class TInteracao {
  public:
    virtual ~TInteracao() = default;

    // Caixa de mensagem do sistema; devolve o botão (namespace botao).
    virtual int ExibeMensagem(const WideString& texto, const WideString& caption,
                              uint32_t flags) = 0;
    // ExibeMensagem(texto, título da aplicação, estilo::kErro); a resposta é ignorada.
    void ExibeErro(const WideString& texto);
    // Aviso que se fecha sozinho depois de tempoDeEspera (em dias) quando usarTimeout.
    virtual int ExibeMensagemComTimeout(const WideString& texto, const WideString& caption,
                                        uint32_t flags, bool usarTimeout, double tempoDeEspera,
                                        bool& ocorreuTimeout, bool botaoCancel) = 0;
    // O aviso final de uma restauração com as linhas das entradas que falharam
    // (vazia: nada falhou). Padrão: o aviso com tempo, sem a lista (a porta que a
    // mostra a sobrepõe).
    virtual int ExibeAvisoFinal(const WideString& texto, const std::vector<WideString>& falhas,
                                bool usarTimeout, double tempoDeEspera, bool& ocorreuTimeout);
    virtual void TrazAplicacaoParaFrente() {}

    // Pedido de disco: true para OK. Padrão: traz a aplicação para a frente e
    // pergunta com OK e Cancelar, ícone de aviso, no topo.
    virtual bool PedeDisco(const TPedidoDeDisco& pedido);
    // Troca de fita: true para OK; ocorreuTimeout diz se a caixa com tempo se fechou
    // sozinha. Padrão: a caixa de OK e Cancelar com o título do volume, ícone de
    // aviso, no topo (com tempo quando o pedido tem).
    virtual bool PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout);
    // Nomes repetidos no backup: true junta-os (árvore), false mostra a lista.
    // Padrão: a caixa de Sim e Não com o título da aplicação.
    virtual bool PerguntaJuntarDuplicados();
    virtual TRespostaSobrescrita PerguntaSobrescrita(const TPerguntaSobrescrita& pergunta) = 0;
    virtual TRespostaContinuar PerguntaContinuar(const TPerguntaContinuar& pergunta) = 0;
    // Texto digitado; false quando cancelado (texto fica como estava).
    virtual bool PedeTexto(const TPedidoDeTexto& pedido, WideString& texto) = 0;

    // Diálogos de seleção: true quando o usuário confirmou (o modelo guarda a escolha).
    // Padrão de uma porta sem diálogos: cancelado.
    virtual bool SelecionaArquivosArvore(TModeloArvoreDeArquivos& modelo) { return false; }
    virtual bool SelecionaArquivosLista(TModeloListaDeArquivos& modelo) { return false; }
    virtual bool SelecionaVolumes(TModeloListaDeVolumes& modelo) { return false; }
    // Destino: true só depois de modelo.Confirma() aceitar (a tela fica aberta
    // enquanto a validação recusa); então modelo.Resultado() vale.
    virtual bool EscolheDestino(TModeloDestino& modelo) { return false; }
    // Senha de um volume de fita: true quando a senha certa foi digitada (a tela
    // insiste a cada senha errada); false quando cancelado.
    virtual bool PedeSenhaVolume(const TModeloSenha& modelo) { return false; }

    // Janela de espera (leitura da lista de volumes da fita); padrão: a de pesquisa.
    virtual std::unique_ptr<TJanelaPesquisa> AbreJanelaEspera(const WideString& mensagem) {
        return AbreJanelaPesquisa(mensagem, WideString(), kTituloAplicacao);
    }

    // Janela de pesquisa aberta até o objeto devolvido ser liberado.
    virtual std::unique_ptr<TJanelaPesquisa> AbreJanelaPesquisa(const WideString& mensagem,
                                                                const WideString& arquivo,
                                                                const WideString& caption) = 0;
    // A janela de progresso (no máximo uma): aberta, consultada e fechada aqui.
    virtual TJanelaProgresso& AbreJanelaProgresso(const TDadosProgresso& dados) = 0;
    virtual TJanelaProgresso* JanelaProgresso() = 0;  // nula quando não há
    virtual void FechaJanelaProgresso() = 0;

    // Processa as mensagens pendentes da interface (sem bloquear).
    virtual void ProcessaMensagens() = 0;
    // Roda a ação na thread da interface e espera que termine; exceções da ação
    // voltam a quem chamou.
    virtual void ExecutaNaThreadDaInterface(const std::function<void()>& acao) = 0;
};
