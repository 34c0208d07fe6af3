// kap_bench_zip: restauração ZIP pelo motor TZIPFile contra o unzip, e contra o
// piso (só inflate + CRC-32 na memória). Partes do programa, uma por arquivo.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gera/ZipEntrada.h"

namespace benchzip {

namespace fs = std::filesystem;

// Conteúdo com compressibilidade realista (texto de palavras e registros binários
// misturados em blocos de 4 KiB; o deflate fica perto de 2,5:1), função da posição.
gera::Conteudo ConteudoMisto(uint64_t tamanho, uint32_t semente);

// Os arquivos de teste. Devolvem o mapa do gravador (posição dos dados etc.).
gera::MapaZip GravaMembroGrande(const fs::path& zip, uint64_t tamanho);
gera::MapaZip GravaPequenos(const fs::path& zip, int arquivos);
gera::MapaZip GravaMuitasEntradas(const fs::path& zip, int entradas);

// Um processo filho medido: tempo de parede, tempo de CPU (usuário + sistema; numa
// máquina dividida é o número estável) e pico de memória (ru_maxrss do filho, em
// KiB). Falha do filho: std::runtime_error.
struct Medida {
    double segundos = 0;
    double cpu = 0;
    long picoKiB = 0;
};
Medida RodaMedido(const std::vector<std::string>& argumentos, bool descartaSaida);
// O lado do lançador (--mede): roda argumentos e escreve "segundos cpu picoKiB estado".
int Lancador(const std::vector<std::string>& argumentos, bool descartaSaida);

// Lados do nosso motor, rodados num filho (o programa chamado de novo com --filho-*).
// Restaura todos os arquivos e pastas de zip para destino (pasta nativa nova).
void FilhoRestaura(const fs::path& zip, const fs::path& destino, const fs::path& pastaLogs);
// Abre e lista (BeginExtracting + ZIPDirectory de todas as entradas).
void FilhoLista(const fs::path& zip, const fs::path& pastaLogs);

// O piso: lê os dados comprimidos do membro por um buffer fixo, inflate para outro
// buffer fixo e CRC-32, sem gravar nada. Confere a CRC com a esperada. Devolve
// parede e CPU (da thread).
Medida Piso(const fs::path& zip, const gera::MapaEntradaZip& membro, size_t tamanhoBuffer);

}  // namespace benchzip
