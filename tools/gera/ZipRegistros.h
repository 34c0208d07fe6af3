// Os registros do formato, byte a byte, a partir dos valores de cada campo.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gera/ZipEntrada.h"

namespace gera {

struct CamposLocal {
    uint16_t versao = 10;
    uint16_t flags = 8;
    uint16_t metodo = 0;
    uint32_t dataHoraDos = 0;
    bool zip64 = false;  // tamanhos 0xFFFFFFFF
    std::string nome;
};
std::vector<uint8_t> CabecalhoLocal(const CamposLocal& c);

// 12 bytes, ou 20 num membro ZIP64; sem assinatura.
std::vector<uint8_t> DescritorDeDados(uint32_t crc, uint64_t compactado, uint64_t original,
                                      bool zip64);

struct CamposCentral {
    uint16_t versao = 10;  // feita por = necessária
    uint16_t flags = 8;
    uint16_t metodo = 0;
    uint32_t dataHoraDos = 0;
    uint32_t crc = 0;
    uint64_t compactado = 0;
    uint64_t original = 0;
    uint64_t deslocamento = 0;
    uint32_t disco = 0;
    uint32_t atributos = 0;
    std::string nome;
    bool saturaTamanhos = false;
    bool saturaDeslocamento = false;
    bool saturaDisco = false;
    std::optional<TemposNtfs> ntfs;
    std::optional<uint8_t> comentario;
    bool comBlocoSeguranca = false;
    std::vector<uint8_t> seguranca;
};
std::vector<uint8_t> EntradaCentral(const CamposCentral& c);
// Tamanho do campo extra ZIP64 (com o cabeçalho de 4 bytes), 0 sem ele.
size_t TamanhoExtraZip64(const CamposCentral& c);

struct CamposFim {
    uint32_t disco = 0;
    uint32_t discoDoDiretorio = 0;
    uint64_t entradasNoDisco = 0;
    uint64_t totalEntradas = 0;
    uint64_t tamanhoDiretorio = 0;
    uint64_t inicioDiretorio = 0;
};
bool PrecisaZip64(const CamposFim& c);
std::vector<uint8_t> Fim64(const CamposFim& c);
std::vector<uint8_t> Localizador64(uint32_t disco, uint64_t deslocamento, uint32_t totalDiscos);
// saturaTudo: contagens, tamanho e início saturados (ZIP64 forçado); números de disco
// ficam reais, pois o último disco é lido do registro de 16 bits.
std::vector<uint8_t> Fim(const CamposFim& c, bool saturaTudo, const MarcadorKap& marcador);

}  // namespace gera
