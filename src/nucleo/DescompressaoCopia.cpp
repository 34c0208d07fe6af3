/*
 * Passes stored data from input to output unchanged, one buffer at a time, until either side
 * stops.
 */
#include <algorithm>
#include <vector>

#include "nucleo/Descompressao.h"

TStatusDecodificacao CopiaSemCompressao(TEntradaDecodificador& entrada,
                                        TSaidaDecodificador& saida) {
    std::vector<uint8_t> buffer(kTamanhoBufferDCL);
    for (;;) {
        const size_t n = entrada.Le(buffer.data(), buffer.size());
        if (n == 0) {
            return entrada.Motivo();
        }
        // The min keeps Grava inside the buffer even if Le reports more than it was asked for.
        if (!saida.Grava(buffer.data(), std::min(n, buffer.size()))) {
            return saida.Motivo();
        }
    }
}
