#include "nucleo/Descompressao.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "nucleo/InflateDuasThreads.h"
#include "nucleo/InflateLaco.h"
#include "nucleo/InflateNucleo.h"

namespace {

// Saída do inflate maior que o pedaço de leitura (que fica em 12596 bytes): um
// pedaço comprimido sai numa chamada e numa gravação, em vez de duas ou três, e o
// núcleo copia menos para a janela. Medido no kap_bench_zip: ~10-15% menos CPU.
constexpr size_t kTamanhoSaidaInflate = 256 * 1024;

// A entrada do decodificador pelo buffer de leitura desta thread; pede a troca para
// o par de threads quando o fluxo passa do limiar.
class TFonteDireta {
  public:
    TFonteDireta(TEntradaDecodificador& entrada, uint64_t limiar, const uint64_t& restaurados)
        : pEntrada(entrada), pLimiar(limiar), pRestaurados(restaurados) {}

    size_t Le(const uint8_t*& dados) {
        const size_t n = pEntrada.Le(pBuffer.get(), kTamanhoBufferDCL);
        dados = pBuffer.get();
        return std::min(n, kTamanhoBufferDCL);
    }
    TStatusDecodificacao Motivo() const { return pEntrada.Motivo(); }
    // Só quando o limiar é cruzado pergunta ao sistema pelos núcleos (arquivos
    // pequenos não pagam a pergunta); com um só, fica nesta thread.
    bool Troca() {
        if (pRestaurados < pLimiar) {
            return false;
        }
        if (std::thread::hardware_concurrency() < 2) {
            pLimiar = std::numeric_limits<uint64_t>::max();
            return false;
        }
        return true;
    }

  private:
    TEntradaDecodificador& pEntrada;
    // Sem zerar: cada membro cria os seus buffers, e zerá-los custava uma passada
    // de memória por arquivo restaurado.
    std::unique_ptr<uint8_t[]> pBuffer =
        std::make_unique_for_overwrite<uint8_t[]>(kTamanhoBufferDCL);
    uint64_t pLimiar;
    const uint64_t& pRestaurados;
};

// A saída do decodificador por um buffer desta thread, contando o que passou.
class TDestinoDireto {
  public:
    explicit TDestinoDireto(TSaidaDecodificador& saida) : pSaida(saida) {}

    uint8_t* Buffer(size_t& capacidade) {
        capacidade = kTamanhoSaidaInflate;
        return pBuffer.get();
    }
    bool Entrega(size_t n) {
        pRestaurados += n;
        return pSaida.Grava(pBuffer.get(), n);
    }
    TStatusDecodificacao Motivo() const { return pSaida.Motivo(); }
    const uint64_t& Restaurados() const { return pRestaurados; }

  private:
    TSaidaDecodificador& pSaida;
    std::unique_ptr<uint8_t[]> pBuffer =
        std::make_unique_for_overwrite<uint8_t[]>(kTamanhoSaidaInflate);
    uint64_t pRestaurados = 0;
};

std::unique_ptr<TNucleoInflate> NovoNucleo(TImplementacaoInflate implementacao) {
    return implementacao == TImplementacaoInflate::Isal ? NovoNucleoIsal() : NovoNucleoZlib();
}

}  // namespace

TImplementacaoInflate ImplementacaoPadraoDeInflate() {
    return TemNucleoIsal() ? TImplementacaoInflate::Isal : TImplementacaoInflate::Zlib;
}

std::vector<TImplementacaoInflate> ImplementacoesDeInflate() {
    if (TemNucleoIsal()) {
        return {TImplementacaoInflate::Isal, TImplementacaoInflate::Zlib};
    }
    return {TImplementacaoInflate::Zlib};
}

const char* NomeDaImplementacao(TImplementacaoInflate implementacao) {
    return implementacao == TImplementacaoInflate::Isal ? "ISA-L" : "zlib";
}

TStatusDecodificacao InflateDCL(TEntradaDecodificador& entrada, TSaidaDecodificador& saida) {
    return InflateDCL(entrada, saida, TOpcoesInflate{});
}

TStatusDecodificacao InflateDCL(TEntradaDecodificador& entrada, TSaidaDecodificador& saida,
                                const TOpcoesInflate& opcoes) {
    const std::unique_ptr<TNucleoInflate> nucleo = NovoNucleo(opcoes.implementacao);
    if (!nucleo) {
        return TStatusDecodificacao::DadosInvalidos;
    }
    TDestinoDireto destino(saida);
    TFonteDireta fonte(entrada, opcoes.limiarDuasThreads, destino.Restaurados());
    if (const auto status = LacoInflate(*nucleo, fonte, destino)) {
        return *status;
    }
    return InflaEmDuasThreads(*nucleo, entrada, saida);
}
