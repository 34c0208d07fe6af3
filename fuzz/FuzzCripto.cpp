// Decifração tradicional dos ZIP: o cabeçalho de 12 bytes conferido com a senha da
// entrada, os dados lidos e decifrados pela leitura do motor em pedaços de 1 a 7
// bytes (com o limite de bytes do membro), e cifrar seguido de decifrar devolve os
// mesmos bytes.
// Formato: 1 byte com o tamanho da senha, a senha (bytes ANSI), 2 bytes de limite
// do membro, os 12 bytes do cabeçalho e os dados.
#include "ApoioFuzz.h"
#include "foundation/Erros.h"
#include "zip/Criptografia.h"
#include "zip/DescompressaoZip.h"
#include "zip/RegistrosLeitura.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    fuzz::Leitor leitor(dados, n);
    const auto senhaBytes = leitor.Bytes(leitor.Byte() % 64);
    const std::string senha(senhaBytes.begin(), senhaBytes.end());
    const uint16_t limite = leitor.U16();
    TCriptoHeader cabecalho{};
    const auto c = leitor.Bytes(cabecalho.size());
    std::copy(c.begin(), c.end(), cabecalho.begin());
    const auto resto = leitor.Resto();

    TZIPCripto cripto(senha);
    try {
        VerificaSenha(cripto, cabecalho, static_cast<uint8_t>(limite));
    } catch (const WideException&) {
    }

    // A leitura do motor, como para um membro cifrado.
    TFonteMemoria fonte(resto, 0);
    DCLParamsRec params;
    params.inputFileHandle = &fonte;
    params.zipCripto = &cripto;
    params.bytesYetToRead = limite;
    fuzz::Pedacos pedacos(limite);
    std::vector<uint8_t> lidos;
    uint8_t buffer[8];
    TEntradaDoMembro membro(params);
    try {
        for (;;) {
            const size_t k = membro.Le(buffer, pedacos.Proximo());
            if (k == 0) {
                break;
            }
            if (k > 7) {
                std::abort();
            }
            lidos.insert(lidos.end(), buffer, buffer + k);
        }
    } catch (const WideException&) {
    }
    if (lidos.size() > limite || lidos.size() > resto.size()) {
        std::fprintf(stderr, "leu %zu bytes de um membro de %u\n", lidos.size(), limite);
        std::abort();
    }

    // Cifrar e decifrar com a mesma senha devolve os bytes.
    TZIPCripto cifra(senha), decifra(senha);
    for (uint8_t b : resto) {
        if (decifra.Decode(cifra.Encode(b)) != b) {
            std::abort();
        }
    }
    return 0;
}
