// Volumes que o gerador simples não monta: dados comprimidos por software (deflate
// cru ou implode, pelo compressor que o chamador der) e volumes espalhados por
// várias fitas, cada fita com o bloco de validação, o cabeçalho com o seu número
// de fita, um filemark e a sua fatia da área de dados; as fitas que não são a
// última terminam no bloco de fim de partição; a última leva o filemark, o
// diretório e o fim de volume. Um arquivo pode ser cortado entre duas fitas.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "gera/VolumeFita.h"

namespace gera {

// Comprime os dados de um arquivo; vazio: os dados vão como estão.
using CompressorDeFita = std::function<std::vector<uint8_t>(std::span<const uint8_t>)>;

// Deflate cru (sem cabeçalho zlib), nível 6.
std::vector<uint8_t> DeflateCru(std::span<const uint8_t> dados);

// A área de dados com cada arquivo passado pelo compressor: o diretório leva o
// tamanho original, o CRC dos dados originais e o tamanho comprimido como tamanho
// na fita; os deslocamentos são índices na sequência de blocos da área.
struct AreaComprimida {
    CabecalhoGerado cabecalho;
    DiretorioGerado diretorio;
    std::vector<std::vector<uint8_t>> blocos;
};
AreaComprimida MontaAreaComprimida(const VolumeGerado& volume, int32_t tamanhoBloco,
                                   const CompressorDeFita& compressor);

struct FitasDoVolume {
    int32_t tamanhoBloco = 16384;
    ValidacaoGerada validacao;
    std::vector<VolumeGerado> antes;  // volumes inteiros antes dele, na primeira fita
    VolumeGerado volume;              // o volume em várias fitas
    CompressorDeFita compressor;      // vazio: sem compressão
    // Blocos de dados em cada fita, menos a última (que leva o resto). Vazio: uma fita só.
    std::vector<int64_t> blocosPorFita;
    std::vector<VolumeGerado> depois;  // volumes inteiros depois dele, na última fita
};

struct FitasGeradas {
    std::vector<FitaGerada> fitas;
    DiretorioGerado diretorio;                  // como gravado na última fita
    std::vector<int64_t> primeiroBlocoDeDados;  // por fita: endereço do primeiro bloco de dados
};
FitasGeradas MontaFitasDoVolume(const FitasDoVolume& f);

}  // namespace gera
