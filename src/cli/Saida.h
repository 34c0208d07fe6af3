// O que o kap-restaura-cli escreve: mensagens em stderr sempre numa linha nova
// (depois da linha de progresso), caminhos do programa mostrados na forma nativa,
// caracteres de controle escapados no texto, e um só documento JSON em stdout,
// também quando a execução falha.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"

// Texto de uma mensagem para o terminal: todo controle, inclusive as quebras de
// linha, vira \xNN. Uma mensagem pode trazer nomes gravados no backup, e uma
// quebra de linha num nome forjaria uma linha da saída.
std::string ParaTerminal(const WideString& texto);
// Um nome gravado no backup: o mesmo escape.
std::string NomeParaTerminal(const WideString& nome);
// Um texto fixo do programa (pedido de disco ou de fita, regras de caminho) numa
// linha só: cada sequência de quebras ("\r", "\n") vira um espaço. Só para textos
// que não trazem nomes do backup.
WideString TextoDoProgramaNumaLinha(const WideString& texto);
// O mesmo, no fim de destino.
void AcrescentaNomeParaTerminal(std::string& destino, WideStringView nome);
// O fim de um texto UTF-8 em no máximo `maximo` caracteres ("..." no começo
// quando corta), sem partir um caractere.
std::string FimDoTexto(const std::string& utf8, size_t maximo);

// Os caminhos do programa (X:\..., \\?\..., \\servidor\pasta\...) de um texto na
// forma nativa, quando a unidade ou o compartilhamento existe neste computador.
// As trocas dadas (prefixo do programa -> texto) valem antes: a pasta temporária
// do teste some dos nomes, o link dos discos vira a cópia apontada.
WideString CaminhosNativos(const WideString& texto,
                           const std::vector<std::pair<WideString, WideString>>& trocas = {});

class TSaidaCli : public estado::Reiniciavel {
  public:
    static TSaidaCli& Global();
    void Reinicia() override;

    // --json: o documento de erro substitui o de sucesso quando a execução falha.
    void DefineJson(bool json);
    bool Json() const { return pJson; }

    // Trocas de caminhos (ver CaminhosNativos); mostrado vazio retira o nome.
    void DefineTroca(const WideString& programa, const WideString& mostrado);
    void RetiraTroca(const WideString& programa);
    WideString Nativo(const WideString& texto) const;

    // A linha de progresso em stderr (desenhada por cima dela mesma) e a limpeza
    // dela antes de qualquer outra saída.
    void DesenhaProgresso(const std::string& linha);
    void ApagaProgresso();
    bool ProgressoNaTela() const { return pProgressoNaTela.load(); }

    // Texto em stdout (as listas, o resumo, o uso): pelo buffer do stdio; num console
    // do Windows, em UTF-16.
    void Texto(const std::string& utf8);
    // Bytes em stdout, exatos e sem o buffer do stdio (--saida-padrao: o conteúdo
    // de uma entrada); uma escrita que falha marca a saída fechada.
    void Bytes(std::string_view bytes);
    // Mensagem informativa em stderr.
    void Mensagem(const WideString& texto);
    // Aviso em stderr ("kap-restaura-cli: ..."), que não é o erro da execução.
    void Aviso(const WideString& texto);
    // Erro em stderr ("kap-restaura-cli: ..."); o primeiro vai para o JSON de erro.
    void Erro(const WideString& texto);
    void Erro(const std::string& utf8);
    // Texto de uma pergunta ao terminal (sem quebra no fim).
    void Pergunta(const std::string& texto);
    const WideString& PrimeiroErro() const { return pPrimeiroErro; }

    // O documento JSON de sucesso; só o primeiro documento sai.
    void ImprimeDocumento(const std::string& json);
    // O documento de erro, quando nenhum saiu ainda: com o primeiro erro mostrado,
    // ou o texto dado quando não houve erro ou quando `sempreOTexto`. Seguro a
    // partir da vigia de interrupção (escreve direto no descritor).
    void ImprimeErroJson(int codigo, const WideString& texto, bool sempreOTexto = false);

  private:
    TSaidaCli() = default;
    // "kap-restaura-cli: " + o texto já com os caminhos nativos, numa linha nova.
    void Prefixada(const WideString& nativo);

    mutable std::recursive_mutex pTrava;
    bool pJson = false;
    std::vector<std::pair<WideString, WideString>> pTrocas;
    std::atomic<bool> pProgressoNaTela{false};
    WideString pPrimeiroErro;
    bool pDocumentoImpresso = false;
};

// O documento de erro: {"erro":{"codigo":N,"mensagem":"..."}}.
std::string DocumentoDeErro(int codigo, const WideString& mensagem);
