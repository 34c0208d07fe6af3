#include "zip/Criptografia.h"

#include "foundation/Erros.h"

namespace {

constexpr uint32_t kChave0 = 0x12345678;
constexpr uint32_t kChave1 = 0x23456789;
constexpr uint32_t kChave2 = 0x34567890;
constexpr uint32_t kMultiplicador = 134775813;

// Tabela da CRC-32 refletida (polinômio 0xEDB88320), montada na compilação.
constexpr std::array<uint32_t, 256> MontaTabela() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kTabelaCRC = MontaTabela();

}  // namespace

uint32_t PassoCRC32(uint32_t c, uint8_t b) {
    return (c >> 8) ^ kTabelaCRC[(c ^ b) & 0xFF];
}

TZIPCripto::TZIPCripto(std::string_view _password)
    : keys{kChave0, kChave1, kChave2}, password(_password) {
    for (char c : password) {
        AtualizaChaves(static_cast<uint8_t>(c));
    }
}

TZIPCripto TZIPCripto::DeSenhaLarga(const WideString& senha) {
    return TZIPCripto(texto::ParaAnsi(senha));
}

void TZIPCripto::AtualizaChaves(uint8_t b) {
    keys[0] = PassoCRC32(keys[0], b);
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * kMultiplicador + 1;
    keys[2] = PassoCRC32(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

uint8_t TZIPCripto::ByteDoFluxo() const {
    const uint32_t t = (keys[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
}

uint8_t TZIPCripto::Decode(uint8_t b) {
    const uint8_t c = b ^ ByteDoFluxo();
    AtualizaChaves(c);
    return c;
}

uint8_t TZIPCripto::Encode(uint8_t b) {
    const uint8_t s = ByteDoFluxo();
    AtualizaChaves(b);
    return b ^ s;
}

void TZIPCripto::DescriptografaBuffer(uint8_t* buffer, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        buffer[i] = Decode(buffer[i]);
    }
}

uint16_t TZIPCripto::DescriptografaHeader(const TCriptoHeader& criptoHeader) {
    uint8_t ultimo = 0;
    for (uint8_t b : criptoHeader) {
        ultimo = Decode(b);
    }
    return ultimo;
}

uint8_t ByteDeVerificacao(uint16_t flags, uint32_t crc32, uint16_t horaDOS) {
    if (flags & 0x8) {
        return static_cast<uint8_t>(horaDOS >> 8);
    }
    return static_cast<uint8_t>(crc32 >> 24);
}

void VerificaSenha(TZIPCripto& cripto, const TCriptoHeader& criptoHeader, uint8_t esperado) {
    if (cripto.DescriptografaHeader(criptoHeader) != esperado) {
        throw EDCLPassword(u"Senha incorreta.");
    }
}
