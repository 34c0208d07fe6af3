#include "tape/format/LeitorDeBlocosEmMemoria.h"

#include <algorithm>
#include <cstring>

TLeitorDeBlocosEmMemoria::TLeitorDeBlocosEmMemoria(std::vector<uint8_t> dados, int32_t blockSize,
                                                   int64_t posicaoInicial, int32_t tapeNumber)
    : TBlockReader(blockSize),
      pDados(std::move(dados)),
      pPosicaoInicial(posicaoInicial),
      pTapeNumber(tapeNumber) {}

void TLeitorDeBlocosEmMemoria::ReadBlock(uint8_t* buffer, int32_t length, TKAPThread*) {
    if (pEntregues >= pDados.size()) {
        throw EBVRegistroInvalido();
    }
    const size_t n = std::min(pDados.size() - pEntregues, static_cast<size_t>(length));
    std::memcpy(buffer, pDados.data() + pEntregues, n);
    std::memset(buffer + n, 0, static_cast<size_t>(length) - n);
    pEntregues += n;
    pReaisNoBloco = static_cast<int32_t>(n);
    pTemBloco = true;
    ++pBlocosEntregues;
}

std::optional<int64_t> TLeitorDeBlocosEmMemoria::BytesAlemDoBloco() const {
    const int64_t restantes = static_cast<int64_t>(pDados.size() - pEntregues);
    const int64_t enchimento = pTemBloco ? blockSize - pReaisNoBloco : 0;
    return restantes - enchimento;
}
