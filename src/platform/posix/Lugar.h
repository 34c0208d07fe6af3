// O lugar de um caminho para as chamadas *at do POSIX (só src/platform usa).
//
// Fora das pastas confinadas (ver Confinamento.h) o lugar é AT_FDCWD e o caminho
// nativo inteiro: as chamadas fazem o que sempre fizeram. Abaixo de uma pasta
// confinada, é a pasta-mãe aberta a partir do descritor dela, um componente por vez
// sem seguir links (openat2 com RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS onde o núcleo
// o tem; senão openat com O_NOFOLLOW a cada nível), e o último nome; as chamadas
// sobre ele não seguem links (NaoSegue, SemSeguir).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include "base/Texto.h"
#include "platform/posix/ArquivosPosix.h"

namespace plataforma {

namespace confinamento {
struct Raiz;
}

namespace posix {

class Lugar {
  public:
    Lugar() = default;
    ~Lugar();
    Lugar(const Lugar&) = delete;
    Lugar& operator=(const Lugar&) = delete;

    // Traduz o caminho do programa e resolve; 0 ou o código da tradução ou da
    // pasta-mãe: kPassaPorLink (um link no caminho), 3 (falta um nível, ou um
    // arquivo no meio), 123 ("." ou ".." abaixo da pasta confinada).
    uint32_t Resolve(const WideString& caminho);
    // Só traduz: o lugar fica fora de todo confinamento (aberturas só de leitura).
    uint32_t ResolvePeloCaminho(const WideString& caminho);
    // O mesmo que Resolve para um caminho já nativo.
    uint32_t ResolveNativo(std::string nativo);

    bool Confinado() const { return pConfinado; }
    const std::string& Nativo() const { return pNativo; }  // o caminho inteiro
    int Dir() const { return pDir; }
    const char* Nome() const { return pConfinado ? pNome.c_str() : pNativo.c_str(); }
    // Para open/openat e para fstatat/utimensat: não seguir o último nome quando
    // confinado; fora, o que a chamada sempre fez.
    int NaoSegue() const { return pConfinado ? O_NOFOLLOW : 0; }
    int SemSeguir(int semConfinamento = 0) const {
        return pConfinado ? AT_SYMLINK_NOFOLLOW : semConfinamento;
    }
    Item ComoItem() const { return {pDir, Nome(), pConfinado}; }
    // errno de uma chamada sobre o último nome -> código Windows (ErroDoItem).
    uint32_t Erro(int e) const;
    // O item, sem seguir o último nome (lstat): 0 ou o código de Erro.
    uint32_t LeSemSeguir(struct stat& st) const;

  private:
    std::string pNativo, pNome;
    bool pConfinado = false;
    int pDir = AT_FDCWD;
    bool pDirProprio = false;  // pDir foi aberto aqui (senão é o da pasta confinada)
    std::shared_ptr<confinamento::Raiz> pRaiz;  // mantém o descritor da pasta aberto
};

// Enquanto existir, o caminho abaixo das pastas confinadas é aberto nível a nível
// mesmo onde o núcleo tem openat2 (para os testes exercitarem os dois percursos).
class PercursoPorNivel {
  public:
    PercursoPorNivel();
    ~PercursoPorNivel();
    PercursoPorNivel(const PercursoPorNivel&) = delete;
    PercursoPorNivel& operator=(const PercursoPorNivel&) = delete;
};

}  // namespace posix
}  // namespace plataforma
