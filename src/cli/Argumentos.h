// Argumentos do kap-restaura-cli: comandos, fonte, opções e entradas.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

enum class TComandoCli {
    Ajuda,
    Versao,
    Listar,
    Testar,
    Restaurar,
    FitaVolumes,
    FitaListar,
    FitaTestar,
    FitaRestaurar,
    Comparar,
    FitaComparar
};
enum class TPoliticaSobrescrever { Perguntar, Sempre, Nunca };
enum class TPoliticaErro { Perguntar, Continuar, Parar };

struct TOpcoesCli {
    TComandoCli comando = TComandoCli::Ajuda;
    // ZIP: o arquivo, ou as cópias dos discos (--disco, na ordem).
    std::string backup;
    std::vector<std::string> discos;
    // Fita: unidade (número do dispositivo) ou imagens (o magazine).
    std::optional<uint32_t> unidade;
    std::vector<std::string> imagens;
    std::optional<uint32_t> bloco;
    bool semSetmarks = false;
    std::optional<uint32_t> volume;  // a partir de 1
    // Comuns.
    bool json = false;
    // A senha: --senha S (visível a outros usuários na lista de processos), ou lida
    // por LeSenhaDasFontes de --senha-arquivo, da entrada padrão (--senha -) ou de
    // KAP_SENHA.
    std::optional<std::string> senha;
    std::optional<std::string> senhaArquivo;
    bool senhaDaEntrada = false;
    std::optional<std::string> destino;
    // comparar: a pasta com que o backup é comparado.
    std::optional<std::string> com;
    bool localOriginal = false;
    // --saida-padrao: os bytes das entradas escolhidas vão para stdout, sem destino.
    bool saidaPadrao = false;
    // --relatorio ARQUIVO: uma linha JSON por arquivo tratado (Relatorio.h).
    std::optional<std::string> relatorio;
    bool semPastas = false;
    bool semAcl = false;
    bool quieto = false;
    TPoliticaSobrescrever sobrescrever = TPoliticaSobrescrever::Perguntar;
    TPoliticaErro emErro = TPoliticaErro::Perguntar;
    // ENTRADAs (nomes ou padrões com * e ?) e --excluir, na ordem dada.
    std::vector<std::string> entradas;
    std::vector<std::string> exclusoes;

    bool EhFita() const {
        return comando == TComandoCli::FitaVolumes || comando == TComandoCli::FitaListar ||
               comando == TComandoCli::FitaTestar || comando == TComandoCli::FitaRestaurar ||
               comando == TComandoCli::FitaComparar;
    }
};

// Uso errado: a mensagem vai ao usuário e a saída é 2.
class EUsoCli : public std::runtime_error {
  public:
    explicit EUsoCli(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

// Lê os argumentos (sem o nome do programa). Uso errado: EUsoCli.
TOpcoesCli LeArgumentos(const std::vector<std::string>& args);

// O comando pede senha (testar, restaurar)?
bool AceitaSenha(TComandoCli comando);

// O texto de uso.
const char* TextoDeUso();

// --json entre os argumentos (antes de um "--"): vale também para o erro de uso.
bool PedeJson(const std::vector<std::string>& args);
