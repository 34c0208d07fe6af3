// Arquivos, pastas, tempos e atributos com semântica Windows.
//
// Cada chamada recebe caminhos do programa (Windows; longos ou não), traduz (no
// POSIX com CaminhoNativo; no Windows só com o prefixo longo, que nenhum caminho
// absoluto deixa de ganhar) e responde um código de erro Windows (0 = sucesso; no
// Windows, o GetLastError do próprio sistema). Nada aqui lança exceções do
// programa: quem chama decide (GeraExcecaoArquivo...).
#pragma once

#include <cstdint>
#include <vector>

#include "base/Texto.h"

namespace plataforma {

// FILETIME: intervalos de 100 ns desde 01/01/1601 (UTC).
using FileTime = uint64_t;

// O identificador do sistema de um item aberto, opaco acima da camada: o
// descritor no POSIX, o HANDLE no Windows. -1 é "nada aberto" nos dois.
using IdentificadorNativo = intptr_t;
inline constexpr IdentificadorNativo kSemIdentificador = -1;

namespace atributo {
inline constexpr uint32_t kSomenteLeitura = 0x1;
inline constexpr uint32_t kOculto = 0x2;
inline constexpr uint32_t kSistema = 0x4;
inline constexpr uint32_t kPasta = 0x10;
// No POSIX, um item que não é arquivo comum, pasta nem link (fifo, soquete,
// dispositivo): abri-lo pode esperar para sempre.
inline constexpr uint32_t kDispositivo = 0x40;
inline constexpr uint32_t kArquivo = 0x20;
inline constexpr uint32_t kNormal = 0x80;
inline constexpr uint32_t kTemporario = 0x100;
inline constexpr uint32_t kReparse = 0x400;
inline constexpr uint32_t kInvalido = 0xFFFFFFFF;
}  // namespace atributo

enum class Acesso { Leitura, Escrita, LeituraEscrita };
// Os modos de compartilhamento do Windows (no Windows, os do próprio sistema). No
// POSIX, aproximados com flock consultivo: Nenhum é exclusivo (uma segunda
// abertura responde 32), os demais são compartilhados entre si.
enum class Compartilhamento { Nenhum, Leitura, Escrita, LeituraEscrita };
enum class Criacao {
    SoExistente,  // abre; 2 quando não existe
    CriaSempre,   // cria ou trunca
    CriaNovo,     // cria; 80 quando já existe
    AbreOuCria,   // abre, criando quando não existe
};
enum class Origem { Inicio, Atual, Fim };

// Um arquivo aberto (RAII: fecha no destrutor). Só movível.
class Arquivo {
  public:
    Arquivo() = default;
    ~Arquivo();
    Arquivo(Arquivo&& outro) noexcept;
    Arquivo& operator=(Arquivo&& outro) noexcept;
    Arquivo(const Arquivo&) = delete;
    Arquivo& operator=(const Arquivo&) = delete;

    // semanticaBackup: permite abrir pastas (para tempos e segurança).
    static uint32_t Abre(const WideString& caminho, Acesso acesso, Compartilhamento comp,
                         Criacao criacao, Arquivo& saida, bool semanticaBackup = false);

    bool Aberto() const { return pId != kSemIdentificador; }
    void Fecha();

    // Lê até n bytes; lidos = 0 com retorno 0 é o fim do arquivo.
    uint32_t Le(void* destino, uint32_t n, uint32_t& lidos);
    // Lê até n bytes a partir de deslocamento sem mudar a posição atual.
    uint32_t LeEm(uint64_t deslocamento, void* destino, uint32_t n, uint32_t& lidos);
    // O mesmo, numa só leitura, em dois destinos: os primeiros na bytes em a, os nb
    // seguintes em b (lidos conta os dois; menos que na + nb só no fim do arquivo).
    uint32_t LeEm(uint64_t deslocamento, void* a, uint32_t na, void* b, uint32_t nb,
                  uint32_t& lidos);
    uint32_t Grava(const void* origem, uint32_t n, uint32_t& gravados);
    uint32_t Posiciona(int64_t deslocamento, Origem origem, uint64_t* novaPosicao = nullptr);
    uint32_t Tamanho(uint64_t& tamanho) const;
    uint32_t TruncaAqui();  // o fim do arquivo passa a ser a posição atual
    // Ponteiros nulos deixam o tempo como está.
    uint32_t DefineTempos(const FileTime* criacao, const FileTime* acesso,
                          const FileTime* gravacao);

    // Quando este arquivo (aberto, ainda sem nome final) vai substituir o antigo:
    // fica com o dono, o grupo, os bits de permissão e os atributos estendidos do
    // antigo, menos os que a restauração grava (atributos Windows, fluxos
    // alternativos, segurança). O antigo é lido por um descritor só de leitura, sem
    // seguir link; um link ou algo que não é arquivo comum não empresta nada (5).
    // Sem ser root, o dono que não se pode dar fica em silêncio. No Windows: o dono,
    // o grupo e a DACL do antigo (protegida como a dele), gravados pelo identificador
    // aberto deste; uma recusa responde o código (quem chama só registra).
    uint32_t HerdaDonoEModo(const WideString& antigo);

    // Só para a própria camada de plataforma (o tipo muda de um sistema para outro).
    IdentificadorNativo Identificador() const { return pId; }
    bool Vigiado() const { return pVigiado; }  // idem (falhas injetadas)

  private:
    // Antes de cada leitura: nada lido ainda, o identificador aberto e nenhuma falha
    // injetada (0; senão o código da falha).
    uint32_t ConfereLeitura(uint32_t& lidos) const;
    // Confere e chama a de cada sistema.
    uint32_t LeAte(char* destino, uint32_t n, uint32_t& lidos, int64_t deslocamento);
    // As de cada sistema, com o arquivo aberto: juntam leituras até n bytes, o fim ou
    // um erro (deslocamento >= 0: dali, sem mudar a posição), e gravações até n bytes.
    uint32_t LeDoSistema(char* destino, uint32_t n, uint32_t& lidos, int64_t deslocamento);
    uint32_t LeEmDoisDoSistema(uint64_t deslocamento, char* a, uint32_t na, char* b, uint32_t nb,
                               uint32_t& lidos);
    uint32_t GravaNoSistema(const char* origem, uint32_t n, uint32_t& gravados);

    IdentificadorNativo pId = kSemIdentificador;
    bool pVigiado = false;  // o caminho estava vigiado pelas falhas injetadas
};

uint32_t LeAtributos(const WideString& caminho, uint32_t& atributos);
uint32_t DefineAtributos(const WideString& caminho, uint32_t atributos);
uint32_t DefineTempos(const WideString& caminho, const FileTime* criacao, const FileTime* acesso,
                      const FileTime* gravacao);
uint32_t ApagaArquivoDoSistema(const WideString& caminho);
uint32_t CriaPastaDoSistema(const WideString& caminho);    // 183 quando já existe
uint32_t RemovePastaDoSistema(const WideString& caminho);  // 145 quando não vazia
uint32_t RenomeiaArquivo(const WideString& de, const WideString& para);
// Como MoveFileEx com substituição: de toma o lugar de para numa só operação; um
// arquivo ou link em para é substituído (o alvo de um link nunca é tocado).
uint32_t SubstituiArquivo(const WideString& de, const WideString& para);
// Se um arquivo aberto sem compartilhar pode ser renomeado (ou substituir outro)
// antes de fechado. No POSIX sim, e o bloqueio vai com ele até o nome novo; no
// Windows o sistema recusa (32) quem abriu sem compartilhar a remoção: fecha-se
// antes.
#ifdef _WIN32
inline constexpr bool kRenomeiaAberto = false;
#else
inline constexpr bool kRenomeiaAberto = true;
#endif

// O que uma busca de diretório informa de cada item.
struct DadosDeBusca {
    WideString nome;  // só o nome, sem a pasta
    uint32_t atributos = 0;
    uint64_t tamanho = 0;
    FileTime criacao = 0, acesso = 0, gravacao = 0;
};

// Busca como FindFirstFile/FindNextFile: "pasta\*.*", "pasta\*" ou um nome exato
// (curingas * e ? no último componente). Proximo responde 18 no fim.
class Busca {
  public:
    uint32_t Inicia(const WideString& padrao, DadosDeBusca& dados);
    uint32_t Proximo(DadosDeBusca& dados);

  private:
    std::vector<DadosDeBusca> pItens;
    size_t pIndice = 0;
};

// Se ninguém tem o arquivo comum aberto (o bloqueio exclusivo sai sem esperar).
// Aberto como o destino (confinado, o último nome nunca seguido) e sem esperar:
// um link, um fifo ou um dispositivo que tomou o nome depois da listagem
// responde false, sem desviar nem parar a limpeza.
bool ArquivoLivre(const WideString& caminho);

// Se o nome casa com a máscara de busca (curingas * e ?, semântica Windows:
// "*.*" casa com tudo, também nomes sem ponto; letras sem caixa).
bool NomeCombinaComMascara(WideStringView nome, WideStringView mascara);

// Pasta temporária do sistema, na forma do programa (Z:\... no POSIX), sem barra
// final.
WideString PastaTemporariaDoSistema();
// Caminho completo do executável em execução, na forma do programa.
WideString CaminhoDoExecutavel();

// Tempo atual como FILETIME (UTC) e conversões de/para tempo local.
FileTime AgoraFileTime();

}  // namespace plataforma
