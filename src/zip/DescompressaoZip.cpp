#include "zip/DescompressaoZip.h"

#include <algorithm>
#include <vector>

#include "foundation/Erros.h"
#include "nucleo/EstadoDaRestauracao.h"

size_t TEntradaDoMembro::Le(uint8_t* buffer, size_t tamanho) {
    if (pMotivo != TStatusDecodificacao::Concluida) {
        return 0;
    }
    if (pAtendeCancelamento && restauracao.cancelamentoPedido) {
        pMotivo = TStatusDecodificacao::Cancelada;
        return 0;
    }
    if (pParams.bytesYetToRead <= 0 || pParams.inputFileHandle == nullptr) {
        return 0;
    }
    const auto n = static_cast<uint32_t>(
        std::min<int64_t>(static_cast<int64_t>(tamanho), pParams.bytesYetToRead));
    uint32_t erro = 0;
    uint32_t lidos = 0;
    try {
        // Junta pedaços; o leitor de discos passa ao próximo disco quando o atual acaba.
        lidos = LeAteOFim(*pParams.inputFileHandle, buffer, n, erro);
    } catch (const EUserCancel&) {
        restauracao.cancelamentoPedido = true;
        pMotivo = TStatusDecodificacao::Cancelada;
        return 0;
    }
    if (lidos < n) {
        // Erro da fonte, ou o arquivo acabou no meio do membro: o que veio não
        // é usado.
        pMotivo = TStatusDecodificacao::ErroDeLeitura;
        pErro = erro;
        return 0;
    }
    pParams.bytesYetToRead -= lidos;
    if (pParams.zipCripto != nullptr) {
        pParams.zipCripto->DescriptografaBuffer(buffer, lidos);
    }
    return lidos;
}

void TEntradaDoMembro::DescartaResto() {
    std::vector<uint8_t> buffer(kTamanhoBufferDCL);
    while (pParams.bytesYetToRead > 0 && Le(buffer.data(), buffer.size()) > 0) {
    }
}
