#include "tape/format/LeitorDeBlocos.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

template <class T>
T LittleEndian(const uint8_t* p) {
    uint64_t v = 0;
    for (size_t i = sizeof(T); i-- > 0;) {
        v = (v << 8) | p[i];
    }
    return static_cast<T>(v);
}

template <class T>
T LeInteiro(TBlockReader& leitor, TKAPThread* thread) {
    std::array<uint8_t, sizeof(T)> bytes;
    leitor.Read(bytes.data(), sizeof(T), thread);
    return LittleEndian<T>(bytes.data());
}

}  // namespace

EBVRegistroInvalido::EBVRegistroInvalido()
    : EBVException(u"Registro da fita incompleto ou com comprimento inválido.") {}

TBlockReader::TBlockReader(int32_t _blockSize) : blockSize(_blockSize), blockUsed(_blockSize) {
    if (blockSize < 1) {
        throw EKAPInvalidTapeBlockSize(0);
    }
    block = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(blockSize));
}

TBlockReader::~TBlockReader() = default;

std::optional<int64_t> TBlockReader::BytesDisponiveis() const {
    auto alem = BytesAlemDoBloco();
    if (!alem) {
        return std::nullopt;
    }
    return *alem + (blockSize - blockUsed);
}

void TBlockReader::ExigeDisponiveis(int64_t n) const {
    auto disponiveis = BytesDisponiveis();
    if (disponiveis && n > *disponiveis) {
        throw EBVRegistroInvalido();
    }
}

void TBlockReader::Read(void* buffer, int32_t nBytesToRead, TKAPThread* _kapThread) {
    if (nBytesToRead <= 0) {
        return;
    }
    ExigeDisponiveis(nBytesToRead);
    auto* destino = static_cast<uint8_t*>(buffer);
    int32_t n = nBytesToRead;
    while (n > 0) {
        const int32_t livre = blockSize - blockUsed;
        if (livre >= n) {
            std::memcpy(destino, block.get() + blockUsed, static_cast<size_t>(n));
            blockUsed += n;
            return;
        }
        if (livre > 0) {
            std::memcpy(destino, block.get() + blockUsed, static_cast<size_t>(livre));
            destino += livre;
            n -= livre;
            blockUsed = blockSize;
        }
        // Blocos inteiros vão direto ao destino; o buffer do bloco continua consumido.
        while (n >= blockSize) {
            ReadBlock(destino, blockSize, _kapThread);
            destino += blockSize;
            n -= blockSize;
        }
        if (n > 0) {
            blockUsed = 0;
            ReadBlock(block.get(), blockSize, _kapThread);
        }
    }
}

void TBlockReader::Skip(int64_t n, TKAPThread* _kapThread) {
    ExigeDisponiveis(n);
    std::vector<uint8_t> descarte(
        static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(n, 0), blockSize)));
    while (n > 0) {
        const auto parte = static_cast<int32_t>(std::min<int64_t>(n, blockSize));
        Read(descarte.data(), parte, _kapThread);
        n -= parte;
    }
}

WideString TBlockReader::ReadWideString(TKAPThread* _kapThread) {
    const int32_t contagem = ReadInteger(_kapThread);
    if (contagem <= 0) {
        return WideString();
    }
    if (contagem > kMaximoUnidadesDaCadeia) {
        throw EBVRegistroInvalido();
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(contagem) * 2);
    Read(bytes.data(), static_cast<int32_t>(bytes.size()), _kapThread);
    WideString resultado;
    resultado.reserve(static_cast<size_t>(contagem));
    for (size_t i = 0; i < bytes.size(); i += 2) {
        resultado.push_back(static_cast<char16_t>(LittleEndian<uint16_t>(&bytes[i])));
    }
    return resultado;
}

WideString TBlockReader::ReadString(TKAPThread* _kapThread) {
    return ReadWideString(_kapThread);
}

uint8_t TBlockReader::ReadByte(TKAPThread* t) {
    return LeInteiro<uint8_t>(*this, t);
}
uint16_t TBlockReader::ReadWord(TKAPThread* t) {
    return LeInteiro<uint16_t>(*this, t);
}
int32_t TBlockReader::ReadInteger(TKAPThread* t) {
    return LeInteiro<int32_t>(*this, t);
}
uint32_t TBlockReader::ReadCardinal(TKAPThread* t) {
    return LeInteiro<uint32_t>(*this, t);
}
int64_t TBlockReader::ReadInt64(TKAPThread* t) {
    return LeInteiro<int64_t>(*this, t);
}
bool TBlockReader::ReadBoolean(TKAPThread* t) {
    return ReadByte(t) != 0;
}
TFileTime TBlockReader::ReadFileTime(TKAPThread* t) {
    return LeInteiro<uint64_t>(*this, t);
}

TDateTime TBlockReader::ReadDateTime(TKAPThread* t) {
    const uint64_t bits = LeInteiro<uint64_t>(*this, t);
    double valor;
    std::memcpy(&valor, &bits, sizeof valor);
    return valor;
}

bool TBlockReader::ReadSignature(std::string_view assinatura, TKAPThread* t) {
    std::vector<uint8_t> lidos(assinatura.size());
    Read(lidos.data(), static_cast<int32_t>(lidos.size()), t);
    return std::equal(lidos.begin(), lidos.end(), assinatura.begin(), assinatura.end(),
                      [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}
