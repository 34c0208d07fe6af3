// Criptografia tradicional dos ZIP (três chaves de 32 bits atualizadas a cada byte
// decifrado), um objeto por membro cifrado.
//
// A senha chega como texto largo e é levada à página ANSI (Windows-1252), um byte por
// letra, como nas máquinas que gravaram o backup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Texto.h"

// Os 12 bytes que precedem os dados comprimidos de um membro cifrado.
using TCriptoHeader = std::array<uint8_t, 12>;

class TZIPCripto {
  public:
    // password: bytes já na página ANSI.
    explicit TZIPCripto(std::string_view _password);
    // Senha digitada pelo usuário, convertida para a página ANSI.
    static TZIPCripto DeSenhaLarga(const WideString& senha);

    uint8_t Decode(uint8_t b);
    uint8_t Encode(uint8_t b);  // inverso de Decode; só para gerar exemplos
    void DescriptografaBuffer(uint8_t* buffer, size_t size);
    // Decifra os 12 bytes em ordem e devolve o último (0-255).
    uint16_t DescriptografaHeader(const TCriptoHeader& criptoHeader);

    std::array<uint32_t, 3> keys{};
    std::string password;

  private:
    void AtualizaChaves(uint8_t b);
    uint8_t ByteDoFluxo() const;
};

// Passo da CRC-32 sem inversões, o registrador que as chaves usam.
uint32_t PassoCRC32(uint32_t c, uint8_t b);

// Byte que o cabeçalho decifrado deve terminar: com o bit 3 dos flags (tamanhos no
// descritor de dados, caso de todo membro deste produto), o byte alto da hora DOS;
// sem ele, o byte alto da CRC-32.
uint8_t ByteDeVerificacao(uint16_t flags, uint32_t crc32, uint16_t horaDOS);

// Decifra o cabeçalho com cripto (que fica pronto para os dados) e confere o byte de
// verificação; senha errada: EDCLPassword "Senha incorreta.".
void VerificaSenha(TZIPCripto& cripto, const TCriptoHeader& criptoHeader, uint8_t esperado);
