#include "nucleo/Descompressao.h"

#include <zlib.h>

#include <vector>

#include "nucleo/EstadoDaRestauracao.h"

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

bool LeituraInterrompida() {
    return restauracao.cancelamentoPedido || restauracao.falhaDeEscrita;
}

// Códigos do zlib -> resultado do descompressor.
int MapeiaCodigo(int codigo) {
    switch (codigo) {
        case Z_OK:
        case Z_STREAM_END:
        case Z_NEED_DICT:
            return resultadoDCL::kSucesso;
        case Z_DATA_ERROR:
            return resultadoDCL::kDadosInvalidos;
        default:
            return resultadoDCL::kErro;
    }
}

}  // namespace

int InflateDCL(const TLeBufferDCL& le, const TGravaBufferDCL& grava) {
    TInflateCru fluxo;
    if (fluxo.CodigoInicio() != Z_OK) {
        return MapeiaCodigo(fluxo.CodigoInicio());
    }
    std::vector<uint8_t> entrada(kTamanhoBufferDCL), saida(kTamanhoSaidaInflate);
    z_stream& z = fluxo.Z();
    bool fimDaEntrada = false;
    bool saidaCheia = false;
    for (;;) {
        if (z.avail_in == 0 && !fimDaEntrada) {
            const size_t n = le(entrada.data(), entrada.size());
            if (n == 0) {
                if (LeituraInterrompida()) {
                    return resultadoDCL::kInterrompido;
                }
                fimDaEntrada = true;
            } else {
                z.next_in = entrada.data();
                z.avail_in = static_cast<uInt>(n);
            }
        }
        // Sem entrada nova, só vale chamar de novo se a última chamada parou por
        // falta de saída: o zlib pode ter bytes pendentes já lidos.
        if (z.avail_in == 0 && fimDaEntrada && !saidaCheia) {
            return resultadoDCL::kErro;
        }
        z.next_out = saida.data();
        z.avail_out = static_cast<uInt>(saida.size());
        const int codigo = inflate(&z, Z_SYNC_FLUSH);
        grava(saida.data(), saida.size() - z.avail_out);
        saidaCheia = z.avail_out == 0;
        if (codigo == Z_STREAM_END) {
            return resultadoDCL::kSucesso;
        }
        if (codigo != Z_OK) {
            return MapeiaCodigo(codigo);
        }
        // Cancelamento ou falha de gravação: para já, sem esgotar a entrada lida.
        if (LeituraInterrompida()) {
            return resultadoDCL::kInterrompido;
        }
    }
}
