// O adaptador de inflate (deflate cru) com leituras de 1 a 7 bytes, em cada
// implementação da construção (ISA-L e zlib), numa thread e em duas, contra a zlib
// de uma vez só: quando os dois terminam o fluxo, os bytes têm de ser iguais, e o
// adaptador só diz sucesso quando o fluxo terminou.
//
// Uma diferença é esperada: a ISA-L aceita conjuntos de códigos de Huffman que a
// zlib recusa (incompletos ou com códigos demais) e decodifica o fluxo até o fim.
// Num membro de backup isso acaba na conferência da CRC, com o mesmo aviso que o
// erro de dados da zlib daria; por isso só os dados que a zlib recusa podem
// terminar na ISA-L. Uma entrada que acaba antes do fim do fluxo nunca termina.
#include <zlib.h>

#include <limits>

#include "ApoioFuzz.h"
#include "nucleo/Descompressao.h"

namespace {

constexpr size_t kMaiorSaida = 1 << 20;

enum class TFimDaZlib { Terminou, DadosInvalidos, FaltouEntrada };

// Inflate cru de uma vez: como a zlib viu o fluxo.
TFimDaZlib InflateDeUmaVez(const std::vector<uint8_t>& entrada, std::vector<uint8_t>& saida) {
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
    if (r == Z_STREAM_END) {
        return TFimDaZlib::Terminou;
    }
    return r == Z_DATA_ERROR ? TFimDaZlib::DadosInvalidos : TFimDaZlib::FaltouEntrada;
}

// O fim que o adaptador pode dar para o que a zlib viu.
bool FimAceitavel(TImplementacaoInflate implementacao, TFimDaZlib zlib, bool concluiu) {
    if (zlib == TFimDaZlib::Terminou) {
        return concluiu;
    }
    return !concluiu ||
           (implementacao == TImplementacaoInflate::Isal && zlib == TFimDaZlib::DadosInvalidos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const std::vector<uint8_t> entrada(dados, dados + n);
    std::vector<uint8_t> esperado;
    const TFimDaZlib fimDaZlib = InflateDeUmaVez(entrada, esperado);
    const bool terminou = fimDaZlib == TFimDaZlib::Terminou;
    if (esperado.size() >= kMaiorSaida) {
        return 0;
    }
    for (TImplementacaoInflate implementacao : ImplementacoesDeInflate()) {
        for (uint64_t limiar : {std::numeric_limits<uint64_t>::max(), uint64_t{0}}) {
            fuzz::EntradaEmPedacos leitura(entrada, static_cast<uint32_t>(n) * 40503u);
            fuzz::SaidaColetora saida;
            const TStatusDecodificacao r = InflateDCL(leitura, saida, {implementacao, limiar});
            if (!FimAceitavel(implementacao, fimDaZlib, r == TStatusDecodificacao::Concluida)) {
                std::fprintf(stderr, "InflateDCL (%s, limiar %llu) respondeu %d; a zlib %s\n",
                             NomeDaImplementacao(implementacao),
                             static_cast<unsigned long long>(limiar), static_cast<int>(r),
                             terminou                                  ? "terminou o fluxo"
                             : fimDaZlib == TFimDaZlib::DadosInvalidos ? "recusou os dados"
                                                                       : "ficou sem entrada");
                std::abort();
            }
            if (terminou && saida.bytes != esperado) {
                std::abort();
            }
        }
    }
    return 0;
}
