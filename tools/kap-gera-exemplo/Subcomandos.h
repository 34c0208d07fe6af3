// Os subcomandos do kap-gera-exemplo: cada um mora no seu arquivo e entra na tabela
// de Principal.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

using ArgumentosSubcomando = std::vector<std::string>;

// Um caminho dado na linha de comando (UTF-8) e o texto de um caminho para a saída,
// sem a página de código do sistema no meio (no Windows, path(std::string) e
// string() passariam pela ANSI).
std::filesystem::path CaminhoDoArgumento(const std::string& utf8);
std::string TextoDoCaminho(const std::filesystem::path& caminho);

int ExecutaZip(const ArgumentosSubcomando& args);
int ExecutaExemplo(const ArgumentosSubcomando& args);
int ExecutaFita(const ArgumentosSubcomando& args);
int ExecutaCorpus(const ArgumentosSubcomando& args);

// Lê opções "--nome valor" e "--chave" em ordem.
class LeitorDeOpcoes {
  public:
    explicit LeitorDeOpcoes(const ArgumentosSubcomando& _args) : args(_args) {}
    bool Fim() const { return i >= args.size(); }
    const std::string& Proximo() { return args.at(i++); }
    // O valor da opção que acabou de ser lida; falta dele é erro de uso.
    const std::string& Valor(const std::string& opcao);
    uint64_t Numero(const std::string& opcao);

  private:
    const ArgumentosSubcomando& args;
    size_t i = 0;
};

// Erro de uso: mensagem ao usuário e saída 2.
struct ErroDeUso {
    std::string mensagem;
};
