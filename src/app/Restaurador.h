// TRestaurador: uma restauração do começo ao fim, na thread da interface. Abre o
// backup (ZIP ou fita), deixa o usuário escolher o que e para onde, restaura
// arquivo a arquivo com a janela de progresso, decide depois de cada falha se
// continua e termina com o aviso que se fecha sozinho. Toda conversa com o
// usuário passa pela porta de interação dada.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/Desfecho.h"
#include "app/RelatoDeEntradas.h"
#include "dialogs/ModeloDestino.h"
#include "foundation/Utilitarios.h"
#include "interacao/Interacao.h"
#include "interacao/Perguntas.h"
#include "nucleo/SaidaDeEntrada.h"
#include "tape/format/TipoDoItem.h"

class TZIPFile;
class TKAPTapeReader;
class TFonteDeBackup;
struct TDestinoDaRestauracao;

// Modo de uso da fita (só o primeiro valor existe nesta ferramenta).
enum TModoUsoFita { _UsarSlots };

class TRestaurador {
  public:
    explicit TRestaurador(TInteracao& porta);
    ~TRestaurador();
    TRestaurador(const TRestaurador&) = delete;
    TRestaurador& operator=(const TRestaurador&) = delete;

    // Restaura do arquivo ZIP; true quando toda entrada escolhida foi tratada e a
    // restauração não parou.
    bool RestauraBackup(TTipoDoItem tipoBackup, bool servidorRede, const WideString& nomeServidor,
                        const WideString& arquivoZIP, bool backupBD,
                        const std::vector<WideString>* arquivosARest, int64_t tamSelInteligente);
    // Abre o arquivo e lê o diretório central, com as mensagens de abertura.
    std::unique_ptr<TZIPFile> CriaZipFile(const WideString& nomeArquivoZIP, bool backupBD,
                                          TTipoDoItem tipoBackup);
    // A senha digitada, ou vazio quando o usuário cancelou.
    WideString RetornaSenha();
    // Prepara a janela de progresso (uma só) e zera os contadores.
    void CreateProgressForm(const WideString& status, int64_t tamanhoTotal, int64_t nArquivos,
                            bool destinoFita);

    // Restaura da fita do drive driveNumber; devolve o resultado do último RestoreBV.
    bool RestoreTapeBackup(TTipoDoItem tipoBackup, bool servidorRede,
                           const WideString& nomeServidor, bool backupBD,
                           const WideString& nomeDrive, uint16_t _slotCorrente, int32_t driveNumber,
                           uint32_t tamanhoBlocoFita, bool permitirSelecionarArquivos,
                           TModoUsoFita modoUsoFita, const std::vector<WideString>* arquivosARest);
    // Um volume (bvSelecionado a partir de 1).
    bool RestoreBV(TTipoDoItem tipoBackup, bool& ocorreuTimeout, bool servidorRede,
                   const WideString& nomeServidor, bool backupBD, TKAPTapeReader& kapTapeReader,
                   size_t bvSelecionado, bool restaurarTodos, bool& pedirBoot,
                   WideString& localMultiVolumePathDestino,
                   const std::vector<WideString>* arquivosARest, bool todosOsArquivos,
                   bool restaurarTodosVolumes);

    const TResumoRestauracao& Resumo() const { return pResumo; }

    // Para onde vão as entradas restauradas (padrão: no disco). Uma fábrica que não
    // grava no destino (GravaNoDestino false) dispensa as perguntas de
    // sobrescrita, a fase das pastas e o confinamento. Vive mais que a restauração.
    void DefineSaidas(TFabricaDeSaidas& saidas) { pSaidas = &saidas; }
    // O teste do backup: cada entrada é lida, descomprimida e conferida (CRC,
    // tamanho, fluxo de backup) pela saída nula. Nada é gravado no destino (que só
    // dá os nomes).
    void SoConfere() { DefineSaidas(pSaidasNulas); }
    // O destino já escolhido (o teste e a comparação da janela principal): o
    // diálogo de destino não aparece.
    void DefineDestino(const TResultadoDestino& destino) { pDestinoDado = destino; }
    // O texto do aviso final, no lugar do da restauração (o teste, a comparação).
    void DefineTextoDoAviso(std::function<WideString(const TResumoRestauracao&)> texto) {
        pTextoDoAviso = std::move(texto);
    }
    // O aviso final fala de um teste (TextoDoAvisoDoTeste), não de uma restauração.
    void AvisaComoTeste() { DefineTextoDoAviso(&TextoDoAvisoDoTeste); }
    // Quem recebe o desfecho de cada arquivo tratado (nenhum: ninguém). Vive mais que
    // a restauração.
    void DefineRelato(TRelatoDeEntradas& relato) { pRelato = &relato; }

  private:
    // Como o laço de restauração terminou.
    enum class TFimDoLaco {
        Completo,           // toda entrada tratada e a fase das pastas feita
        CanceladoNaJanela,  // o usuário cancelou na janela de progresso
        Parou,              // uma falha (ou cancelamento) parou a restauração
    };
    // Restaura as entradas escolhidas da fonte, uma a uma, e faz a fase das pastas.
    // A janela de progresso já está aberta.
    TFimDoLaco RestauraEntradas(TFonteDeBackup& fonte, const TDestinoDaRestauracao& destino,
                                bool& simParaTodos);
    // A fase das pastas depois do laço; false: parou (a mensagem já foi dada).
    bool FaseDasPastas(TFonteDeBackup& fonte, const TDestinoDaRestauracao& destino,
                       bool& simParaTodos);
    // Pergunta de continuar para um arquivo que falhou (contado em falhas); true:
    // continua. "Não" registra ComFalhas.
    bool PerguntaContinuar(const WideString& arquivo, const WideString& detalhe,
                           bool& simParaTodos);
    // Uma entrada (arquivo) que falhou com a exceção em curso: conta, pergunta ou
    // para. true: continua. origem: o nome do backup para os textos.
    bool TrataFalhaDeArquivo(const WideString& arquivo, const WideString& origem,
                             const WideString& destino, bool& simParaTodos);
    // Um arquivo restaurado: contado, e o que perdeu de fluxos alternativos ou
    // segurança também, com uma linha no log.
    void EntradaRestaurada(const WideString& arquivo, const plataforma::PerdasDoBackup& perdas);
    // O arquivo que o laço vai tratar, para o relato: o desfecho dele sai em
    // EntradaRestaurada ou TrataFalhaDeArquivo (ou RelataFalha).
    void ComecaEntrada(const WideString& nome, const WideString& destino, int64_t tamanho,
                       uint32_t crc);
    // O desfecho da entrada corrente ao relato (quando há os dois).
    void RelataEntrada(TEntradaRelatada::Resultado resultado, const WideString& motivo);
    void RelataFalha(const WideString& motivo);
    // A fase das pastas: cria devolve quantas pastas falharam (e o usuário seguiu).
    // false: parou (falha relançada, cancelamento); a mensagem já foi dada.
    // destino: a pasta de destino (vazia: o local original), para a mensagem de
    // pasta que não existe.
    bool RestauraPastas(const WideString& destino, const std::function<int64_t()>& cria);
    // O destino dado (DefineDestino), ou o escolhido no diálogo; nullopt: cancelado.
    std::optional<TResultadoDestino> Destino(bool pathCompleto, bool esconderACL);
    // O texto do aviso final: o do teste, ou o da restauração com textoDeExito.
    WideString TextoFinal(const WideString& textoDeExito) const;
    // Para o motor: cada pasta que falhou vai para o relato.
    TAoFalharPasta AnotaPasta();
    // Uma falha que parou a restauração: mostrada e posta no relato.
    void FalhaQueParou(const WideString& texto, const WideString& entrada);
    // No log principal: a linha do desfecho e uma por entrada do relato.
    void RegistraDesfechoNoLog() const;
    // O aviso final; devolve se ele se fechou sozinho.
    bool AvisoFinal(const WideString& texto, bool usarTimeout, double tempoDeEspera);
    void FechaProgresso();

    bool GravaNoDestino() const { return pSaidas->GravaNoDestino(); }

    TInteracao& porta;
    TResumoRestauracao pResumo;
    TSaidasNoDisco pSaidasNoDisco;
    TSaidasNulas pSaidasNulas;
    TFabricaDeSaidas* pSaidas = &pSaidasNoDisco;
    TRelatoDeEntradas* pRelato = nullptr;
    std::optional<TEntradaRelatada> pEntradaCorrente;
    std::optional<TResultadoDestino> pDestinoDado;
    std::function<WideString(const TResumoRestauracao&)> pTextoDoAviso;
};
