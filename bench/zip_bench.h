// kap_bench_zip: restauração ZIP pelo motor TZIPFile contra o unzip, e contra o
// piso (só inflate + CRC-32 na memória). Partes do programa, uma por arquivo.
#pragma once

#include <chrono>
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

// As opções da linha de comando, uma por vez: `for (LeitorDeOpcoes l(argc, argv, uso);
// l.Proxima();) { if (l.E("--x")) ... else l.Desconhecida(); }`.
class LeitorDeOpcoes {
  public:
    LeitorDeOpcoes(int argc, char** argv, const char* uso);
    bool Proxima();
    bool E(const char* nome) const { return pAtual == nome; }
    // O valor da opção atual (o argumento seguinte); falta: std::runtime_error.
    std::string Valor();
    [[noreturn]] void Desconhecida() const;

  private:
    int pArgc;
    char** pArgv;
    const char* pUso;
    int pIndice = 0;
    std::string pAtual;
};

// Os arquivos de teste e a pasta onde ficam: --tamanho MiB, --pequenos N, --pasta DIR
// (padrão: TMPDIR ou /tmp) e --manter.
struct OpcoesDosArquivos {
    uint64_t tamanhoMiB = 1024;
    int pequenos = 10000;
    fs::path pasta;
    bool manter = false;
    OpcoesDosArquivos();
    // Lê a opção atual de l se for uma destas; senão devolve false.
    bool Le(LeitorDeOpcoes& l);
};

// Pasta de trabalho nova sob base, apagada no fim (a não ser com manter).
class PastaDeTrabalho {
  public:
    PastaDeTrabalho(const fs::path& base, bool manter);
    ~PastaDeTrabalho();
    PastaDeTrabalho(const PastaDeTrabalho&) = delete;
    PastaDeTrabalho& operator=(const PastaDeTrabalho&) = delete;
    const fs::path& Caminho() const { return pCaminho; }

  private:
    fs::path pCaminho;
    bool pManter;
};

double Segundos(std::chrono::steady_clock::time_point inicio);
// A carga do sistema (/proc/loadavg, as três médias).
std::string Carga();
double LivreGiB(const fs::path& p);
// Este programa (para se chamar de novo num filho).
std::string Eu();
bool NoPath(const std::string& programa);
// A linha de comando ao lado deste programa (na construção, build/bin); vazio
// quando não está lá.
fs::path LinhaDeComando();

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
