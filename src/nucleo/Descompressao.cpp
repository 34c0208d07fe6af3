#include "nucleo/Descompressao.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace {

// Fluxo zlib de deflate cru, liberado no destrutor.
class TInflateCru {
  public:
    TInflateCru() { pCodigoInicio = inflateInit2(&pZ, -15); }
    ~TInflateCru() {
        if (pCodigoInicio == Z_OK) {
            inflateEnd(&pZ);
        }
    }
    TInflateCru(const TInflateCru&) = delete;
    TInflateCru& operator=(const TInflateCru&) = delete;

    int CodigoInicio() const { return pCodigoInicio; }
    z_stream& Z() { return pZ; }

  private:
    z_stream pZ{};
    int pCodigoInicio;
};

// Saída do inflate maior que o pedaço de leitura (que fica em 12596 bytes): um
// pedaço comprimido sai numa chamada e numa gravação, em vez de duas ou três, e o
// zlib copia menos para a janela. Medido no kap_bench_zip: ~10-15% menos CPU.
constexpr size_t kTamanhoSaidaInflate = 256 * 1024;

// Código do zlib que não é Z_OK nem Z_STREAM_END -> status.
TStatusDecodificacao StatusDoZlib(int codigo, bool entradaAcabou) {
    if (codigo == Z_BUF_ERROR && entradaAcabou) {
        return TStatusDecodificacao::PrecisaEntrada;
    }
    return TStatusDecodificacao::DadosInvalidos;
}

}  // namespace

TStatusDecodificacao InflateDCL(TEntradaDecodificador& entrada, TSaidaDecodificador& saida) {
    TInflateCru fluxo;
    if (fluxo.CodigoInicio() != Z_OK) {
        return TStatusDecodificacao::DadosInvalidos;
    }
    std::vector<uint8_t> bufEntrada(kTamanhoBufferDCL), bufSaida(kTamanhoSaidaInflate);
    z_stream& z = fluxo.Z();
    bool fimDaEntrada = false;
    bool saidaCheia = false;
    for (;;) {
        if (z.avail_in == 0 && !fimDaEntrada) {
            const size_t n = entrada.Le(bufEntrada.data(), bufEntrada.size());
            if (n == 0) {
                if (entrada.Motivo() != TStatusDecodificacao::Concluida) {
                    return entrada.Motivo();
                }
                fimDaEntrada = true;
            } else {
                z.next_in = bufEntrada.data();
                z.avail_in = static_cast<uInt>(std::min(n, bufEntrada.size()));
            }
        }
        // Sem entrada nova, só vale chamar de novo se a última chamada parou por
        // falta de saída: o zlib pode ter bytes pendentes já lidos.
        if (z.avail_in == 0 && fimDaEntrada && !saidaCheia) {
            return TStatusDecodificacao::PrecisaEntrada;
        }
        z.next_out = bufSaida.data();
        z.avail_out = static_cast<uInt>(bufSaida.size());
        const int codigo = inflate(&z, Z_SYNC_FLUSH);
        const size_t produzidos = bufSaida.size() - z.avail_out;
        if (produzidos > 0 && !saida.Grava(bufSaida.data(), produzidos)) {
            return saida.Motivo();
        }
        saidaCheia = z.avail_out == 0;
        if (codigo == Z_STREAM_END) {
            return TStatusDecodificacao::Concluida;
        }
        if (codigo != Z_OK) {
            return StatusDoZlib(codigo, fimDaEntrada);
        }
    }
}
