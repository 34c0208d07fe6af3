// Leitor de blocos que busca os blocos na fita, e reconhece o bloco de fim de
// partição com que um volume encerra a sua parte numa fita quando continua em outra.
//
// Cada lugar que começa a ler numa posição nova cria um leitor novo (com uma
// imagem nova do bloco de fim de partição) e o descarta depois: o leitor nunca
// é reposicionado.
#pragma once

#include "tape/format/LeitorDeBlocos.h"

// O que o leitor de fita está fazendo; o nome entra nas mensagens de erro de leitura.
enum TBVReaderOperation { _ReadingBVHeader, _ReadingFiles, _ReadingBVDir };
WideString NomeDaOperacao(TBVReaderOperation operacao);

// O que o leitor de blocos precisa do leitor de fita (TKAPTapeReader) e do seu
// objeto de fita. Os testes usam uma fonte em memória.
class TFonteDeBlocosDeFita {
  public:
    virtual ~TFonteDeBlocosDeFita() = default;
    // Lê um bloco pelo handle da fita pedindo length bytes; devolve o código
    // Windows (0 = sucesso) e em lidos a contagem que o dispositivo informou.
    virtual uint32_t LeBlocoDaFita(uint8_t* buffer, uint32_t length, uint32_t& lidos) = 0;
    virtual int32_t TamanhoDoBloco() = 0;               // pBlockSize do objeto de fita
    virtual int64_t PosicaoCorrente() = 0;              // GetCurrentPos do objeto de fita
    virtual int32_t NumeroDaFitaCorrente() = 0;         // pCurrentTapeNumber
    virtual TBVReaderOperation OperacaoCorrente() = 0;  // pCurrentOperation
    // Pede a próxima fita do volume e posiciona no primeiro bloco de dados dela;
    // EUserCancel se o usuário desistir.
    virtual void ProximaFitaParticionamento(TKAPThread* _kapThread) = 0;
};

class TTapeBlockReader : public TBlockReader {
  public:
    // O tamanho do bloco é o da fita neste momento; a imagem do bloco de fim de
    // partição é completada com zeros até o tamanho do bloco. A forma compartilhada
    // serve aos leitores de um arquivo atrás do outro, sem uma cópia para cada um.
    using TBlocoCompartilhado = std::shared_ptr<const std::vector<uint8_t>>;
    TTapeBlockReader(TFonteDeBlocosDeFita& kapTapeReader, std::vector<uint8_t> _endPartitionBlock);
    TTapeBlockReader(TFonteDeBlocosDeFita& kapTapeReader, TBlocoCompartilhado _endPartitionBlock);
    // O bloco de fim de partição completado até tamanho bytes, pronto para compartilhar.
    static TBlocoCompartilhado BlocoCompleto(std::vector<uint8_t> bloco, int32_t tamanho);

    int64_t PhysicalCurrentPosition() override { return kapTapeReader.PosicaoCorrente(); }
    int32_t TapeNumber() override { return kapTapeReader.NumeroDaFitaCorrente(); }

  protected:
    void ReadBlock(uint8_t* buffer, int32_t length, TKAPThread* thread) override;

  private:
    void LeUmBloco(uint8_t* buffer, int32_t length, TBVReaderOperation operacao);

    TFonteDeBlocosDeFita& kapTapeReader;
    TBlocoCompartilhado endPartitionBlock;
};
