// O adaptador de inflate (deflate cru) com leituras de 1 a 7 bytes, em cada
// implementação da construção (ISA-L e zlib), numa thread e em duas, contra a zlib
// de uma vez só: quando os dois terminam o fluxo, os bytes têm de ser iguais, e o
// adaptador só diz sucesso quando o fluxo terminou.
#include <zlib.h>

#include <limits>

#include "ApoioFuzz.h"
#include "nucleo/Descompressao.h"

namespace {

constexpr size_t kMaiorSaida = 1 << 20;

// Inflate cru de uma vez; true quando chegou ao fim do fluxo.
bool InflateDeUmaVez(const std::vector<uint8_t>& entrada, std::vector<uint8_t>& saida) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        std::abort();
    }
    saida.resize(kMaiorSaida);
    z.next_in = const_cast<Bytef*>(entrada.data());
    z.avail_in = static_cast<uInt>(entrada.size());
    z.next_out = saida.data();
    z.avail_out = static_cast<uInt>(saida.size());
    const int r = inflate(&z, Z_FINISH);
    saida.resize(z.total_out);
    inflateEnd(&z);
    return r == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const std::vector<uint8_t> entrada(dados, dados + n);
    std::vector<uint8_t> esperado;
    const bool terminou = InflateDeUmaVez(entrada, esperado);
    if (esperado.size() >= kMaiorSaida) {
        return 0;
    }
    for (TImplementacaoInflate implementacao : ImplementacoesDeInflate()) {
        for (uint64_t limiar : {std::numeric_limits<uint64_t>::max(), uint64_t{0}}) {
            fuzz::EntradaEmPedacos leitura(entrada, static_cast<uint32_t>(n) * 40503u);
            fuzz::SaidaColetora saida;
            const TStatusDecodificacao r = InflateDCL(leitura, saida, {implementacao, limiar});
            if ((r == TStatusDecodificacao::Concluida) != terminou) {
                std::fprintf(stderr, "InflateDCL (%s, limiar %llu) respondeu %d; a zlib %s\n",
                             NomeDaImplementacao(implementacao),
                             static_cast<unsigned long long>(limiar), static_cast<int>(r),
                             terminou ? "terminou o fluxo" : "não terminou");
                std::abort();
            }
            if (terminou && saida.bytes != esperado) {
                std::abort();
            }
        }
    }
    return 0;
}
