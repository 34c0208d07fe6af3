// Gravador de imagens de fita no formato SIMH, para fixtures de testes e exemplos.
//
// Cada objeto começa com uma palavra de controle de 4 bytes little-endian:
// 0x00000000 filemark; n (1..0xFFFFFF) registro de n bytes (palavra, dados, um
// byte zero quando n é ímpar, palavra de novo); 0x80000000|n registro ilegível;
// 0xE0000001 setmark; 0xFFFFFFFE lacuna apagada; 0xFFFFFFFF fim da mídia.
// Não compartilha código com o leitor da unidade virtual: os testes de um conferem
// o outro.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

namespace gera {

namespace palavraSimh {
inline constexpr uint32_t kFilemark = 0x00000000;
inline constexpr uint32_t kMaiorRegistro = 0x00FFFFFF;
inline constexpr uint32_t kRegistroIlegivel = 0x80000000;  // OR o comprimento
inline constexpr uint32_t kSetmark = 0xE0000001;
inline constexpr uint32_t kLacunaApagada = 0xFFFFFFFE;
inline constexpr uint32_t kFimDaMidia = 0xFFFFFFFF;
}  // namespace palavraSimh

// Grava os objetos em sequência numa saída (arquivo, memória). Comprimentos fora
// de 1..0xFFFFFF lançam std::length_error; falha da saída, std::ios_base::failure.
class ImagemDeFita {
  public:
    explicit ImagemDeFita(std::ostream& saida);

    ImagemDeFita& Registro(std::span<const uint8_t> dados);
    ImagemDeFita& Registro(std::string_view dados);
    ImagemDeFita& RegistroIlegivel(std::span<const uint8_t> dados);
    ImagemDeFita& Filemark();
    ImagemDeFita& Setmark();
    ImagemDeFita& LacunaApagada();
    ImagemDeFita& FimDaMidia();

    // Para fixtures malformadas: uma palavra ou bytes quaisquer, sem regra.
    ImagemDeFita& PalavraCrua(uint32_t palavra);
    ImagemDeFita& BytesCrus(std::span<const uint8_t> bytes);

    uint64_t BytesGravados() const { return pGravados; }

  private:
    ImagemDeFita& RegistroComMarca(uint32_t marca, std::span<const uint8_t> dados);

    std::ostream& pSaida;
    uint64_t pGravados = 0;
};

// Imagem inteira em memória (para testes pequenos) e gravação num arquivo nativo.
std::vector<uint8_t> BytesDe(const std::string& conteudo);
void GravaImagem(const std::filesystem::path& caminho, const std::string& conteudo);

}  // namespace gera
