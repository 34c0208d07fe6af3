// O kap-restaura-cli rodado como processo: entrada de /dev/null (sem terminal) ou
// num pseudoterminal; saídas gravadas na pasta do teste; sinais e tempo limite.
// posix/ com posix_spawn; win32/ com CreateProcessW (sem pseudoterminal nem sinais).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TExecucaoCli {
    int codigo = -1;    // código de saída; -1 morto por sinal; -2 passou do tempo limite
    std::string saida;  // stdout
    std::string erros;  // stderr (no terminal: tudo o que o terminal mostrou)
};

struct TOpcoesProcessoCli {
    // Entrada e stderr num pseudoterminal (stdout continua num arquivo).
    bool terminal = false;
    // Variáveis de ambiente a mais (TMPDIR, por exemplo).
    std::map<std::string, std::string> ambiente;
    // Programa da pasta $KAP_BIN (padrão: kap-restaura-cli), ou um caminho absoluto.
    std::string programa = "kap-restaura-cli";
    // O que a entrada padrão dá (sem terminal); sem isto, /dev/null.
    std::optional<std::string> entrada;
    // A saída padrão e/ou a de erros num pipe que ninguém lê (como "| head -0"):
    // toda escrita nele falha.
    bool saidaNumPipeFechado = false;
    bool errosNumPipeFechado = false;

    TOpcoesProcessoCli& NoTerminal() {
        terminal = true;
        return *this;
    }
    TOpcoesProcessoCli& Ambiente(const std::string& nome, const std::string& valor) {
        ambiente[nome] = valor;
        return *this;
    }
    TOpcoesProcessoCli& Entrada(const std::string& texto) {
        entrada = texto;
        return *this;
    }
    TOpcoesProcessoCli& PipesFechados(bool saida, bool erros) {
        saidaNumPipeFechado = saida;
        errosNumPipeFechado = erros;
        return *this;
    }
    TOpcoesProcessoCli& Programa(const std::string& nome) {
        programa = nome;
        return *this;
    }
};

// Os testes no terminal pulam onde não há pseudoterminal para o programa.
#ifdef _WIN32
#define KAP_PULA_SEM_PSEUDOTERMINAL()                                                  \
    GTEST_SKIP() << "sem pseudoterminal: no Windows um console novo (ConPTY) não é " \
                    "oferecido pelo Wine a um processo de teste sem console"
#else
#define KAP_PULA_SEM_PSEUDOTERMINAL() static_cast<void>(0)
#endif

// Tempo limite de uma execução: depois dele o processo é morto (codigo -2).
inline constexpr std::chrono::seconds kTempoLimiteCli{120};

class TProcessoCli {
  public:
    TProcessoCli(const std::vector<std::string>& args, const std::filesystem::path& pasta,
                 const TOpcoesProcessoCli& opcoes = {});
    ~TProcessoCli();
    TProcessoCli(const TProcessoCli&) = delete;
    TProcessoCli& operator=(const TProcessoCli&) = delete;

    pid_t Pid() const { return pPid; }
    // Espera a condição (consultada a cada milissegundo) enquanto o processo vive.
    bool EsperaQue(const std::function<bool()>& condicao, std::chrono::milliseconds limite);
    // No terminal: espera o texto aparecer no que o programa escreveu.
    bool EsperaTexto(const std::string& texto, std::chrono::milliseconds limite);
    // O que o programa escreveu no terminal até agora.
    const std::string& Tela() const { return pTela; }
    // Escreve no terminal, como se o usuário digitasse.
    void Digita(const std::string& texto);
    // Congela o processo (SIGSTOP), manda o sinal e o solta (SIGCONT): o sinal chega
    // na fase em que o processo estava.
    void Interrompe(int sinal);
    // Espera o fim (no máximo `limite`), mata depois disso.
    TExecucaoCli Espera(std::chrono::milliseconds limite = kTempoLimiteCli);
    bool Terminou();

  private:
    void LeTerminal();

    pid_t pPid = -1;
    void* pProcesso = nullptr;  // Windows: o HANDLE do processo
    int pMestre = -1;
    bool pTerminou = false;
    int pStatus = 0;
    std::string pTela;
    std::filesystem::path pSaida, pErros;
};

// Um caminho nativo como ele aparece dentro de um texto JSON (no Windows, as barras
// invertidas dobradas).
inline std::string CaminhoNoJson(const std::string& caminho) {
    std::string r;
    for (char c : caminho) {
        r += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return r;
}

// Roda o programa de $KAP_BIN com os argumentos, sem terminal, até o fim.
TExecucaoCli RodaCli(const std::vector<std::string>& args, const std::filesystem::path& pasta,
                     const TOpcoesProcessoCli& opcoes = {});
