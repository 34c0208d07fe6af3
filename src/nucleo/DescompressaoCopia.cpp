#include "nucleo/Descompressao.h"

int CopiaSemCompressao(const TLeBufferDCL& le, const TGravaBufferDCL& grava, uint8_t* buffer) {
    for (;;) {
        const size_t n = le(buffer, kTamanhoBufferDCL);
        if (n == 0) {
            return resultadoDCL::kSucesso;
        }
        grava(buffer, n);
    }
}
