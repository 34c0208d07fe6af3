// Textos e respostas das perguntas pequenas de uma restauração: sobrescrita,
// continuar depois de uma falha, senha do volume e texto digitado. As respostas
// "para todos" ficam no motor ou no coordenador que pergunta.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/Utilitarios.h"
#include "interacao/Interacao.h"

// TConfirmFileOverwriteForm.
struct TTextosSobrescrita {
    static WideString Caption() { return W("Confirmar Sobrescrição de Arquivo"); }
    static WideString RotuloOriginal() { return u"Trocar arquivo:"; }
    static WideString RotuloNovo() { return u"Pelo arquivo:"; }
    static WideString Sim() { return u"&Sim"; }
    static WideString SimParaTodos() { return u"Sim para &todos"; }
    static WideString Nao() { return W("&Não"); }
    static WideString Cancelar() { return u"Cancelar"; }
};

// "dd/mm/yyyy hh:mm - tamanho" do arquivo que existe; ultimaGravacao 0: "<inválida>".
WideString DescricaoArquivoExistente(TDateTime ultimaGravacao, uint64_t tamanho);
// Do arquivo do backup: dataNovo 0 dá "<data inválida> - "; tamanhoIndefinido dá
// "tamanho indefinido" no lugar do tamanho.
WideString DescricaoArquivoNovo(TDateTime dataNovo, bool tamanhoIndefinido, int64_t tamanhoNovo);
// A pergunta inteira, pronta para a porta de interação.
TPerguntaSobrescrita MontaPerguntaSobrescrita(const WideString& arquivoOriginal,
                                              TDateTime dataOriginal, uint64_t tamanhoOriginal,
                                              const WideString& arquivoNovo, TDateTime dataNovo,
                                              bool tamanhoIndefinido, int64_t tamanhoNovo);
// A resposta: true grava o arquivo; "Sim para todos" liga sobrescreverTodos;
// Cancelar lança EUserCancelSobrescricaoDeArquivo.
bool AplicaRespostaSobrescrita(TRespostaSobrescrita resposta, bool& sobrescreverTodos);

// TMessageSimParaTotosForm.
struct TTextosContinuar {
    static WideString RotuloNome(bool pasta) { return pasta ? u"Pasta:" : u"Arquivo: "; }
    static WideString Sim() { return u"&Sim"; }
    static WideString SimParaTodos() { return u"Sim para &todos"; }
    static WideString Nao() { return W("&Não"); }
};
// "Erro: " + detalhe + " Continuar com a restauração?"
WideString MensagemContinuar(const WideString& detalhe);
// true: continua. "Sim para todos" liga simParaTodos; Não devolve false.
bool AplicaRespostaContinuar(TRespostaContinuar resposta, bool& simParaTodos);
// Quem quer saber de cada pasta que falhou (a pasta e o detalhe da pergunta de
// continuar), perguntada ou não.
using TAoFalharPasta = std::function<void(const WideString& pasta, const WideString& detalhe)>;

// TSenhaForm: a senha digitada é comparada exatamente (maiúsculas contam).
class TModeloSenha {
  public:
    explicit TModeloSenha(WideString senha) : pSenha(std::move(senha)) {}
    static WideString Caption() { return u"Senha"; }
    static WideString Rotulo() { return u"Informe a &senha de acesso:"; }
    static WideString MensagemIncorreta() { return u"Senha incorreta."; }
    static constexpr uint32_t kFlagsIncorreta = estilo::kAviso;
    // Ao fechar com OK: false mantém a janela aberta (mensagem, foco e texto
    // selecionado no campo). Não há limite de tentativas.
    bool Confere(const WideString& digitada) const { return digitada == pSenha; }

  private:
    WideString pSenha;
};

// TInputStrForm da senha de um ZIP.
TPedidoDeTexto PedidoDeSenhaZip();

// A pergunta de juntar os nomes repetidos de um backup antes da árvore de arquivos.
WideString TextoJuntarDuplicados();

// Pergunta de cancelamento das janelas de progresso, espera e pesquisa.
WideString PerguntaDeCancelamento();
inline constexpr uint32_t kFlagsPerguntaDeCancelamento = estilo::kAvisoSimNao;
