// Janela principal (TMainForm): a origem do backup (arquivo ZIP ou drive de fita
// com o tamanho de bloco), os drives da lista, a habilitação dos controles, a
// validação com as suas mensagens e o pedido entregue ao coordenador. O que vem
// de fora (drives, a presença de um drive, a configuração) chega pelo ambiente,
// assim a tela só desenha o modelo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Texto.h"

// Um item da lista de drives: o texto mostrado e o número do drive.
struct TDriveDaLista {
    WideString texto;
    int32_t numero = -1;
};

// O que a janela consulta e guarda fora dela.
class TAmbienteJanelaPrincipal {
  public:
    virtual ~TAmbienteJanelaPrincipal() = default;
    virtual std::vector<TDriveDaLista> Drives() = 0;
    // O drive pode ser aberto agora (falso para um número negativo).
    virtual bool DriveDisponivel(int32_t numero) = 0;
    // O tamanho de bloco proposto na abertura.
    virtual uint32_t TamanhoDeBlocoProposto() = 0;
    // O tamanho de bloco escolhido (configuracao.pTamanhoBlocoFita).
    virtual void GuardaTamanhoDeBloco(uint32_t tamanho) = 0;
    // A janela fechou: a configuração é liberada.
    virtual void Encerra() = 0;
};

// O ambiente do processo: mediumControl, o teste de presença do drive e a
// configuracao (já criados por IniciaProcesso).
class TAmbienteDoProcesso : public TAmbienteJanelaPrincipal {
  public:
    std::vector<TDriveDaLista> Drives() override;
    bool DriveDisponivel(int32_t numero) override;
    uint32_t TamanhoDeBlocoProposto() override;
    void GuardaTamanhoDeBloco(uint32_t tamanho) override;
    void Encerra() override;
};

enum class TOrigemDoBackup { Arquivo, Fita };
// O campo que recebe o foco (depois de um clique ou de uma validação recusada).
enum class TCampoPrincipal { Nenhum, Origem, TamanhoBloco, Drives };

// Habilitação dos controles.
struct TEstadoPrincipal {
    bool origem = true;         // edOrigem e btnSelecionarArquivo
    bool fita = false;          // rbFita: há ao menos um drive
    bool drives = false;        // coNomesFitas
    bool tamanhoBloco = false;  // lbTamanhoBloco, edTamanhoBloco e lbBytes
    bool executar = true;       // btnOk, btnTestar e btnComparar: nada em curso
};

struct TValidacaoPrincipal {
    bool ok = true;
    WideString mensagem;  // com o título da aplicação
    uint32_t flags = 0;   // estilo::kErro ou estilo::kAviso
    TCampoPrincipal foco = TCampoPrincipal::Nenhum;
};

// O que vai ao coordenador depois de uma validação aceita.
struct TPedidoDeRestauracao {
    TOrigemDoBackup origem = TOrigemDoBackup::Arquivo;
    WideString arquivoZip;  // caminho do programa
    int32_t drive = -1;
    uint32_t tamanhoBloco = 0;
};

// Como o diálogo de arquivo abre (caminhos nativos).
struct TAberturaDoDialogo {
    std::string pasta;    // não vazia: abre nela, com o filtro de todos os arquivos
    std::string arquivo;  // não vazio: o arquivo já escolhido
};

class TModeloJanelaPrincipal {
  public:
    // pastaPessoal (nativa): o "~" dos caminhos digitados e o exemplo da mensagem
    // de origem inválida.
    TModeloJanelaPrincipal(TAmbienteJanelaPrincipal& ambiente, std::string pastaPessoal);

    static WideString Caption() { return u"K.A.P Restaura 7.2.05"; }
    static WideString TextoOrigemLabel() {
        return W("L&ocal onde se encontra o backup a restaurar:");
    }
    static WideString TextoArquivo() { return u"&Arquivo"; }
    static WideString TextoZip() { return u"&ZIP"; }
    static WideString TextoFita() { return u"&Fita"; }
    static WideString TextoTamanhoBlocoLabel() { return u"Ta&manho de bloco utilizado"; }
    static WideString TextoBytes() { return u"bytes"; }
    static WideString TextoTestar() { return u"&Testar"; }
    static WideString DicaTestar() { return W("Confere o backup escolhido sem gravar nada"); }
    static WideString TextoComparar() { return u"&Comparar..."; }
    static WideString DicaComparar() {
        return W("Compara o backup escolhido com uma pasta, sem gravar nada");
    }
    static WideString DicaCancelar() { return u"Fechar"; }
    static WideString ContextoDeAjuda() { return u"SAC_RESTAURANDO_ESCOLHA_BACKUP"; }
    static WideString FiltroZip() { return u"Arquivos ZIP (*.zip*)"; }
    static WideString FiltroTodos() { return u"Todos os arquivos (*.*)"; }
    static WideString ExtensaoPadrao() { return u"ZIP"; }

    const std::vector<TDriveDaLista>& Drives() const { return pDrives; }
    std::optional<size_t> DriveEscolhido() const { return pDrive; }
    void EscolheDrive(std::optional<size_t> item);

    TOrigemDoBackup Origem() const { return pOrigem; }
    // Cliques nas opções; devolvem o campo que recebe o foco.
    TCampoPrincipal EscolheArquivo();
    TCampoPrincipal EscolheFita();
    const TEstadoPrincipal& Estado() const { return pEstado; }

    const WideString& TextoOrigem() const { return pTextoOrigem; }
    void DefineTextoOrigem(const WideString& t) { pTextoOrigem = t; }
    const WideString& TextoTamanhoBloco() const { return pTextoTamanho; }
    void DefineTextoTamanhoBloco(const WideString& t) { pTextoTamanho = t; }

    // Diálogo de arquivo: aberto a partir do campo; a escolha (nativa) volta na
    // forma do programa.
    TAberturaDoDialogo AberturaDoDialogo() const;
    void ArquivoEscolhidoNoDialogo(const std::string& nativo);

    // OK: um caminho nativo no campo vira a forma do programa (o campo mostra a
    // nova forma); depois as regras de origem, do arquivo ou da fita.
    TValidacaoPrincipal Valida();
    TPedidoDeRestauracao Pedido() const;
    // Uma restauração ou um teste começa: false quando já há um em curso (uma
    // execução por vez); até DepoisDaRestauracao, OK e Testar ficam desabilitados.
    bool Comeca();
    bool EmCurso() const { return pEmCurso; }
    // Depois de uma restauração ou de um teste: o campo fica vazio, pronto para outra.
    TCampoPrincipal DepoisDaRestauracao();
    void Encerra() { pAmbiente.Encerra(); }

  private:
    void Atualiza();
    TValidacaoPrincipal ValidaArquivo();
    TValidacaoPrincipal ValidaFita();

    TAmbienteJanelaPrincipal& pAmbiente;
    std::string pPastaPessoal;
    std::vector<TDriveDaLista> pDrives;
    std::optional<size_t> pDrive;
    TOrigemDoBackup pOrigem = TOrigemDoBackup::Arquivo;
    WideString pTextoOrigem, pTextoTamanho;
    uint32_t pTamanhoBloco = 0;
    bool pEmCurso = false;
    TEstadoPrincipal pEstado;
};

// O nome com que o diálogo de arquivo abre: o texto do campo, com "*" quando ele
// termina em "\" ou ":" (abre naquela pasta ou unidade, mostrando tudo).
WideString NomeInicialDoDialogo(const WideString& texto);

// Converte o texto do tamanho de bloco (decimal, sinal opcional); false quando não
// é um inteiro que caiba num tamanho (negativos e grandes demais também).
bool ConverteTamanhoBloco(const WideString& texto, uint32_t& valor);
