// Peças internas da implementação POSIX de Arquivos.h (só src/platform usa).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Arquivos.h"

namespace plataforma::posix {

// Um descritor aberto aqui e fechado no fim (RAII); negativo: nada aberto.
class Descritor {
  public:
    explicit Descritor(int fd) : pFd(fd) {}
    ~Descritor() {
        if (pFd >= 0) {
            close(pFd);
        }
    }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    int Fd() const { return pFd; }

  private:
    int pFd;
};

// O descritor guardado no identificador opaco de um arquivo aberto.
inline int Fd(IdentificadorNativo id) {
    return static_cast<int>(id);
}

// errno -> código Windows. ENOENT vira 2; use ErroNoCaminho quando o caminho é
// conhecido, para responder 3 quando falta a pasta-mãe.
uint32_t ErroDoErrno(int e);
// Como ErroDoErrno, mas ENOENT responde 2 (falta o item) ou 3 (falta a pasta-mãe).
uint32_t ErroNoCaminho(int e, const std::string& nativo);

// FILETIME <-> timespec, com a precisão inteira de 100 ns.
FileTime FileTimeDe(const struct timespec& ts);
struct timespec TimespecDe(FileTime ft);

// Somente leitura = nenhum bit de escrita.
inline bool SemEscrita(mode_t modo) {
    return (modo & 0222) == 0;
}

// Um item para as chamadas *at: fora do confinamento, AT_FDCWD e o caminho inteiro;
// confinado, a pasta-mãe aberta e o último nome, que nunca é seguido.
struct Item {
    int dir;
    const char* nome;
    bool confinado;
};

// errno de uma chamada sobre o item -> código Windows: confinado, ELOOP é
// kPassaPorLink e ENOENT é 2 (a pasta-mãe está aberta); fora, ErroNoCaminho.
uint32_t ErroDoItem(const Item& item, int e);

// Atributos Windows de um item (lstat já feito): bits de escrita, tipo e o
// atributo estendido user.DOSATTRIB; um link simbólico é um ponto de reparse.
uint32_t AtributosDe(const Item& item, const struct stat& st);

// O atributo estendido dos atributos Windows que o modo não diz.
inline constexpr const char* kXattrDosAttrib = "user.DOSATTRIB";

// Valor guardado em user.DOSATTRIB; false quando não há ou não se lê.
bool LeDosAttrib(const Item& item, uint32_t& valor);

// Um desvio só para os testes (simula um sistema de arquivos ou uma corrida que a
// máquina de teste não tem): ligado enquanto algum objeto dele existir.
template <typename Marca>
class DesvioDeTeste {
  public:
    DesvioDeTeste() { ++Vivos(); }
    ~DesvioDeTeste() { --Vivos(); }
    DesvioDeTeste(const DesvioDeTeste&) = delete;
    DesvioDeTeste& operator=(const DesvioDeTeste&) = delete;
    static bool Ligado() { return Vivos() > 0; }

  private:
    static std::atomic<int>& Vivos() {
        static std::atomic<int> vivos{0};
        return vivos;
    }
};

// Enquanto existir, RenomeiaArquivo age como num sistema de arquivos sem
// RENAME_NOREPLACE (NFS, CIFS, FUSE), para os testes exercitarem a alternativa.
using SemRenomeacaoExclusiva = DesvioDeTeste<struct MarcaSemRenomeacaoExclusiva>;

// Enquanto existir, o bloqueio de um arquivo que acabou de ser criado responde
// como tomado por outro (a limpeza de uma outra execução o achou entre a criação
// e o bloqueio), para os testes exercitarem essa corrida.
using BloqueioTomadoAoCriar = DesvioDeTeste<struct MarcaBloqueioTomadoAoCriar>;

// Enquanto existir, o espaço ocupado de um arquivo em gravação de backup nunca é
// menor que o tamanho dele, como num sistema de arquivos sem buracos (FAT).
using ArquivosSemBuracos = DesvioDeTeste<struct MarcaArquivosSemBuracos>;

}  // namespace plataforma::posix
