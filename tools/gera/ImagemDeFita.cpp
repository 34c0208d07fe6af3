// Gravador de imagens SIMH (ver ImagemDeFita.h).
#include "ImagemDeFita.h"

#include <fstream>
#include <stdexcept>

namespace gera {

ImagemDeFita::ImagemDeFita(std::ostream& saida) : pSaida(saida) {
    pSaida.exceptions(std::ios_base::badbit | std::ios_base::failbit);
}

ImagemDeFita& ImagemDeFita::PalavraCrua(uint32_t palavra) {
    const char bytes[4] = {static_cast<char>(palavra), static_cast<char>(palavra >> 8),
                           static_cast<char>(palavra >> 16), static_cast<char>(palavra >> 24)};
    pSaida.write(bytes, 4);
    pGravados += 4;
    return *this;
}

ImagemDeFita& ImagemDeFita::BytesCrus(std::span<const uint8_t> bytes) {
    pSaida.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    pGravados += bytes.size();
    return *this;
}

ImagemDeFita& ImagemDeFita::RegistroComMarca(uint32_t marca, std::span<const uint8_t> dados) {
    if (dados.empty() || dados.size() > palavraSimh::kMaiorRegistro) {
        throw std::length_error("registro de fita com comprimento fora de 1..0xFFFFFF");
    }
    const uint32_t palavra = marca | static_cast<uint32_t>(dados.size());
    PalavraCrua(palavra);
    BytesCrus(dados);
    if (dados.size() % 2 != 0) {
        const uint8_t zero[1] = {0};
        BytesCrus(zero);
    }
    return PalavraCrua(palavra);
}

ImagemDeFita& ImagemDeFita::Registro(std::span<const uint8_t> dados) {
    return RegistroComMarca(0, dados);
}

ImagemDeFita& ImagemDeFita::Registro(std::string_view dados) {
    return Registro(std::span(reinterpret_cast<const uint8_t*>(dados.data()), dados.size()));
}

ImagemDeFita& ImagemDeFita::RegistroIlegivel(std::span<const uint8_t> dados) {
    return RegistroComMarca(palavraSimh::kRegistroIlegivel, dados);
}

ImagemDeFita& ImagemDeFita::Filemark() {
    return PalavraCrua(palavraSimh::kFilemark);
}
ImagemDeFita& ImagemDeFita::Setmark() {
    return PalavraCrua(palavraSimh::kSetmark);
}
ImagemDeFita& ImagemDeFita::LacunaApagada() {
    return PalavraCrua(palavraSimh::kLacunaApagada);
}
ImagemDeFita& ImagemDeFita::FimDaMidia() {
    return PalavraCrua(palavraSimh::kFimDaMidia);
}

std::vector<uint8_t> BytesDe(const std::string& conteudo) {
    return std::vector<uint8_t>(conteudo.begin(), conteudo.end());
}

void GravaImagem(const std::filesystem::path& caminho, const std::string& conteudo) {
    std::ofstream saida(caminho, std::ios::binary | std::ios::trunc);
    saida.exceptions(std::ios_base::badbit | std::ios_base::failbit);
    saida.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
}

}  // namespace gera
