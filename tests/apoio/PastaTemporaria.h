// Pasta temporária nova para cada teste, apagada no fim (RAII).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/Texto.h"

class PastaDeTeste {
  public:
    PastaDeTeste();
    ~PastaDeTeste();
    PastaDeTeste(const PastaDeTeste&) = delete;
    PastaDeTeste& operator=(const PastaDeTeste&) = delete;

    const std::filesystem::path& Nativa() const { return pNativa; }
    // A mesma pasta na forma do programa (Z:\...), sem barra final.
    WideString Programa() const;
    // Caminho nativo de um item dentro da pasta (nome em UTF-8, "/" entre as pastas).
    std::filesystem::path operator/(const std::string& nome) const;

  private:
    std::filesystem::path pNativa;
};

// Caminhos nativos em UTF-8 <-> std::filesystem, sem a página de código do sistema
// (no Windows, path(std::string) e string() passam pela ANSI).
std::filesystem::path CaminhoUtf8(const std::string& utf8);
std::string TextoUtf8(const std::filesystem::path& p);

// Troca uma variável de ambiente do processo de teste enquanto existir; no fim ela
// volta ao valor de antes (ou deixa de existir).
class AmbienteTrocado {
  public:
    AmbienteTrocado(std::string nome, const std::string& valor);
    ~AmbienteTrocado();
    AmbienteTrocado(const AmbienteTrocado&) = delete;
    AmbienteTrocado& operator=(const AmbienteTrocado&) = delete;

  private:
    std::string pNome, pAntes;
    bool pExistia;
};
// A variável que a pasta temporária do sistema segue: TMPDIR no POSIX, TMP no Windows.
extern const char* const kVariavelDaPastaTemporaria;
// A da pasta de estado do usuário (KAP.ini e logs de um programa instalado):
// XDG_STATE_HOME no POSIX, LOCALAPPDATA no Windows.
extern const char* const kVariavelDaPastaDeEstado;

// O executável deste programa de teste.
std::filesystem::path ExecutavelDoTeste();

// Apaga a árvore (como remove_all), devolvendo antes a permissão de escrita a tudo:
// no Windows um arquivo somente leitura não se apaga.
void ApagaArvore(const std::filesystem::path& raiz);

// Copia um arquivo por cima do que houver no destino (a copy_file com
// overwrite_existing da libstdc++ do mingw recusa um destino que existe).
void CopiaPorCima(const std::filesystem::path& de, const std::filesystem::path& para);

// Lê e grava arquivos inteiros (nativos), para preparar e conferir testes.
std::string LeArquivoInteiro(const std::filesystem::path& p);
void GravaArquivoInteiro(const std::filesystem::path& p, const std::string& conteudo);

// Os nomes dos itens da pasta (sem "." e ".."), em ordem.
std::vector<std::string> ItensDaPasta(const std::filesystem::path& pasta);
