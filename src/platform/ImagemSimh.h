// O formato das imagens de fita SIMH (com o setmark da casa): as palavras de
// controle e o exame de uma imagem inteira, para a unidade virtual e quem a monta.
#pragma once

#include <cstdint>

#include "platform/Arquivos.h"
#include "platform/FitaVirtual.h"

namespace plataforma {

namespace simh {
inline constexpr uint32_t kPalavraFilemark = 0x00000000;
inline constexpr uint32_t kPalavraSetmark = 0xE0000001;
inline constexpr uint32_t kPalavraLacuna = 0xFFFFFFFE;
inline constexpr uint32_t kPalavraFimDaMidia = 0xFFFFFFFF;
inline constexpr uint32_t kClasseIlegivel = 0x80000000;
inline constexpr uint32_t kMascaraClasse = 0xFF000000;
inline constexpr uint32_t kMascaraComprimento = 0x00FFFFFF;

// A palavra de 4 bytes little-endian em b.
inline uint32_t Palavra(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}
}  // namespace simh

// O exame (ver ExaminaImagemDeFita) de um arquivo já aberto, de tamanho bytes.
ClasseDaImagem ExaminaImagemDeFita(Arquivo& arquivo, uint64_t tamanho);

}  // namespace plataforma
