#include "tape/format/LeitorDeBlocosDaFita.h"

#include <algorithm>

namespace {
constexpr uint32_t kTamanhoDeBlocoInvalido = 1106;
}

WideString NomeDaOperacao(TBVReaderOperation operacao) {
    switch (operacao) {
        case _ReadingBVHeader:
            return u"_ReadingBVHeader";
        case _ReadingFiles:
            return u"_ReadingFiles";
        case _ReadingBVDir:
            return u"_ReadingBVDir";
    }
    return WideString();
}

TTapeBlockReader::TBlocoCompartilhado TTapeBlockReader::BlocoCompleto(std::vector<uint8_t> bloco,
                                                                      int32_t tamanho) {
    bloco.resize(static_cast<size_t>(std::max(tamanho, 0)), 0);
    return std::make_shared<const std::vector<uint8_t>>(std::move(bloco));
}

TTapeBlockReader::TTapeBlockReader(TFonteDeBlocosDeFita& _kapTapeReader,
                                   std::vector<uint8_t> _endPartitionBlock)
    : TTapeBlockReader(_kapTapeReader, BlocoCompleto(std::move(_endPartitionBlock),
                                                     _kapTapeReader.TamanhoDoBloco())) {}

TTapeBlockReader::TTapeBlockReader(TFonteDeBlocosDeFita& _kapTapeReader,
                                   TBlocoCompartilhado _endPartitionBlock)
    : TBlockReader(_kapTapeReader.TamanhoDoBloco()),
      kapTapeReader(_kapTapeReader),
      endPartitionBlock(std::move(_endPartitionBlock)) {
    if (!endPartitionBlock || endPartitionBlock->size() != static_cast<size_t>(blockSize)) {
        endPartitionBlock = BlocoCompleto(
            endPartitionBlock ? *endPartitionBlock : std::vector<uint8_t>{}, blockSize);
    }
}

// Um bloco da fita. Um bloco mais curto que o pedido deixaria no buffer sobras do
// bloco anterior, que passariam por dados: é tratado como tamanho de bloco inválido.
void TTapeBlockReader::LeUmBloco(uint8_t* buffer, int32_t length, TBVReaderOperation operacao) {
    uint32_t lidos = 0;
    uint32_t codigo = kapTapeReader.LeBlocoDaFita(buffer, static_cast<uint32_t>(length), lidos);
    if (codigo == 0 && lidos != static_cast<uint32_t>(length)) {
        codigo = kTamanhoDeBlocoInvalido;
    }
    if (codigo != 0) {
        throw EKAPReadTape(
            u"problemas ao ler um bloco da fita (" + NomeDaOperacao(operacao) + u").", codigo);
    }
}

void TTapeBlockReader::ReadBlock(uint8_t* buffer, int32_t length, TKAPThread* thread) {
    LeUmBloco(buffer, length, kapTapeReader.OperacaoCorrente());
    if (!std::equal(buffer, buffer + length, endPartitionBlock->begin(),
                    endPartitionBlock->end())) {
        return;
    }
    // Fim de partição: o volume continua na próxima fita. Um diretório nunca atravessa fitas.
    if (kapTapeReader.OperacaoCorrente() == _ReadingBVDir) {
        throw EKAPReadTape(u"problemas ao ler um bloco da fita (_ReadingBVDir).", 0);
    }
    kapTapeReader.ProximaFitaParticionamento(thread);
    LeUmBloco(buffer, length, _ReadingFiles);
}
