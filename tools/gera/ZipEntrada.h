// Descrição de um backup ZIP no formato do K.A.P Backup, para o gerador de exemplos.
//
// Uma lista de EntradaZip + OpcoesZip vira um arquivo (ou partes, ou discos) com
// GravaZip. O gerador só conhece os bytes do formato: não usa nada do leitor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Texto.h"

namespace gera {

// Bytes de uma entrada, produzidos sob demanda: conteúdo grande nunca fica inteiro
// na memória. `gera` é determinística e pode ser chamada de novo para a mesma faixa.
struct Conteudo {
    uint64_t tamanho = 0;
    std::function<void(uint64_t posicao, uint8_t* destino, size_t n)> gera;
};

Conteudo ConteudoDeBytes(std::vector<uint8_t> bytes);
Conteudo ConteudoDeTexto(std::string_view texto);
// Texto repetitivo (compacta bem), de período 4093 bytes, variando com a semente.
Conteudo ConteudoRepetitivo(uint64_t tamanho, uint32_t semente = 0);
// Bytes pseudoaleatórios (não compactam), função da posição e da semente.
Conteudo ConteudoAleatorio(uint64_t tamanho, uint32_t semente = 0);
// Lê de um arquivo nativo a cada pedido.
Conteudo ConteudoDeArquivo(const std::filesystem::path& arquivo);
// Todos os bytes (só para conteúdo pequeno).
std::vector<uint8_t> BytesDe(const Conteudo& c);

enum class MetodoZip : uint16_t { Armazenado = 0, Deflate = 8, Implode = 10 };

// Data e hora DOS: (data << 16) | hora, como nos registros.
uint32_t DataHoraDos(int ano, int mes, int dia, int hora, int minuto, int segundo);
// FILETIME (unidades de 100 ns desde 1601-01-01 UTC).
uint64_t FileTime(int ano, int mes, int dia, int hora, int minuto, int segundo);

struct TemposNtfs {
    uint64_t ultimaEscrita = 0;
    uint64_t ultimoAcesso = 0;
    uint64_t criacao = 0;
};

struct EntradaZip {
    // Nome como gravado; termina com "/" ou "\" numa pasta.
    WideString nome;
    // Bytes exatos do nome, no lugar da codificação de `nome` (nomes estranhos).
    std::optional<std::string> nomeBruto;
    // Dados do arquivo; com o switch de segurança, o fluxo de backup (FluxoBackup).
    Conteudo conteudo;
    MetodoZip metodo = MetodoZip::Deflate;
    int nivelDeflate = 6;
    bool implodeLiteraisCodificados = false;
    unsigned implodeBitsDicionario = 6;  // 4, 5 ou 6
    uint32_t dataHoraDos = DataHoraDos(2024, 1, 2, 3, 4, 6);
    std::optional<TemposNtfs> ntfs;
    // Atributos Windows; sem valor: 0x20 (arquivo) ou 0x10 (pasta).
    std::optional<uint32_t> atributos;
    // Byte de comentário (bit 0: nome de compartilhamento); sem valor: sem comentário.
    std::optional<uint8_t> comentario;
    // Bloco de segurança (gravado só quando o marcador tem o switch de segurança).
    std::vector<uint8_t> seguranca;
    // Com senha no arquivo: cifra esta entrada. Pastas nunca são cifradas.
    bool cifrar = true;

    bool EhPasta() const;
};

// Atalhos para montar listas de entradas.
EntradaZip ArquivoZip(WideString nome, std::string_view texto,
                      MetodoZip metodo = MetodoZip::Deflate);
EntradaZip PastaZip(WideString nome);

// O comentário de 6 bytes do produto: "KAP", versão (16 bits), switches.
struct MarcadorKap {
    bool presente = true;
    uint16_t versao = 1;
    bool pathCompleto = false;  // bit 0
    bool backupACL = false;     // bit 1
    bool unicode = false;       // bit 2: nomes em UTF-16LE
    uint8_t bitsExtras = 0;     // outros bits do byte de switches
    uint8_t Switches() const;
};

enum class Divisao { ArquivoUnico, Partes, Discos };
// Nome das partes: "Backup.zip #part#1" (ComEspaco) ou "Backup.zip#part#1" (SemEspaco).
enum class FormaNomeParte { ComEspaco, SemEspaco };

struct OpcoesZip {
    MarcadorKap marcador;
    // ZIP64 em todas as entradas e nos registros de fim, mesmo sem precisar.
    bool forcaZip64 = false;
    // Senha (vai para Windows-1252, como o produto faz); sem valor: sem cifra.
    std::optional<WideString> senha;
    // Semente dos 11 bytes aleatórios dos cabeçalhos de cifra (arquivos reproduzíveis).
    uint32_t sementeCifra = 0x4B4150;
    // Divisão: Partes = arquivos numa pasta; Discos = uma pasta "discoN" por disco,
    // cada uma com um arquivo do mesmo nome (o que o usuário veria no disco N).
    Divisao divisao = Divisao::ArquivoUnico;
    uint32_t discos = 1;
    // Alternativa a `discos`: posições lógicas (no fluxo sem divisão) onde cada disco
    // a partir do segundo deve começar. Um registro que cruzaria o corte começa o
    // disco novo (registros nunca ficam partidos; dados sim).
    std::vector<uint64_t> cortes;
    FormaNomeParte formaNomeParte = FormaNomeParte::ComEspaco;
    std::string marcaParte = "#part#";
};

// Onde ficou cada coisa, em posições lógicas (o fluxo inteiro, discos emendados).
struct MapaEntradaZip {
    uint64_t cabecalhoLocal = 0;
    uint32_t disco = 0;                // disco do cabeçalho local
    uint64_t deslocamentoNoDisco = 0;  // como gravado no diretório central
    uint64_t dados = 0;                // início dos dados (com o cabeçalho de cifra)
    uint64_t tamanhoCompactado = 0;    // inclui os 12 bytes da cifra
    uint64_t tamanhoOriginal = 0;
    uint32_t crc = 0;
    uint64_t descritor = 0;
    uint32_t tamanhoDescritor = 0;
    uint64_t entradaCentral = 0;
    uint32_t tamanhoEntradaCentral = 0;  // com o bloco de segurança
    bool zip64Local = false;
    bool cifrada = false;
};

struct MapaZip {
    // Arquivos na ordem dos discos; o último é o que o usuário abre.
    std::vector<std::filesystem::path> arquivos;
    std::vector<uint64_t> inicioDosDiscos;  // posição lógica do início de cada disco
    uint64_t tamanhoTotal = 0;
    std::vector<MapaEntradaZip> entradas;
    uint64_t diretorio = 0;
    uint64_t tamanhoDiretorio = 0;
    std::optional<uint64_t> fim64;
    std::optional<uint64_t> localizador64;
    uint64_t fim = 0;  // registro de fim (22 bytes + comentário)

    // (disco, deslocamento no disco) de uma posição lógica.
    std::pair<uint32_t, uint64_t> NoDisco(uint64_t posicaoLogica) const;
};

// Grava o arquivo. Com divisão, `saida` é o nome do último disco (o que se abre).
MapaZip GravaZip(const std::filesystem::path& saida, const std::vector<EntradaZip>& entradas,
                 const OpcoesZip& opcoes = {});
// Arquivo único na memória.
std::vector<uint8_t> ZipNaMemoria(const std::vector<EntradaZip>& entradas,
                                  const OpcoesZip& opcoes = {}, MapaZip* mapa = nullptr);
// O nome do arquivo do disco n (0 = primeiro) de um arquivo dividido em `total` discos.
std::filesystem::path NomeDoDisco(const std::filesystem::path& saida, uint32_t n, uint32_t total,
                                  const OpcoesZip& opcoes);

// Implode disponível neste build (o alvo do compressor existia na configuração).
bool ImplodeDisponivel();

}  // namespace gera
