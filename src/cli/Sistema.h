// As peças do kap-restaura-cli que dependem do sistema: o console (saída, terminal,
// argumentos), os pedidos de interrupção, a pasta temporária e o link dos discos.
// Implementadas em posix/ e win32/; o CMake escolhe uma das pastas.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

enum class Fluxo { Saida, Erros };

// Os argumentos do programa em UTF-8 (sem o nome do programa). No Windows eles vêm
// da linha de comando larga, não da página de código ANSI.
std::vector<std::string> Argumentos(int argc, char** argv);
// Prepara os fluxos no começo do programa. No Windows, stdout e stderr redirecionados
// para arquivo ou pipe recebem os bytes UTF-8 sem conversão de fim de linha, como no
// Linux; num console, o texto sai em UTF-16 (WriteConsoleW).
void Prepara();

// O fluxo (ou a entrada) é um terminal / console.
bool EhTerminal(Fluxo fluxo);
bool EntradaEhTerminal();

// Texto UTF-8 no fluxo, pelo buffer do stdio (a saída padrão junta as linhas).
void Escreve(Fluxo fluxo, std::string_view utf8);
// Texto UTF-8 direto no fluxo, sem o stdio (o que já estava no buffer sai antes
// quando `esvazia`). Sem trava nem alocação no POSIX: serve à vigia da interrupção.
void EscreveDireto(Fluxo fluxo, std::string_view utf8, bool esvazia = false);
// Volta ao começo da linha do terminal e a apaga (a linha de progresso).
std::string_view ApagaLinha();

// Uma linha digitada no terminal (sem o fim de linha), sem eco quando pedido; a
// espera acorda a cada 100 ms para ver se uma interrupção foi pedida. nullopt no
// fim da entrada ou numa interrupção.
std::optional<std::string> LeLinha(bool semEco);

// Uma variável de ambiente em UTF-8; nullopt quando não existe.
std::optional<std::string> Variavel(const char* nome);

}  // namespace console

namespace interrupcao::sistema {

// Instala os tratadores do sistema (sinais; no Windows, o do console) e inicia a
// vigia numa thread (no POSIX, com os sinais bloqueados nela). Cada pedido chama
// interrupcao::Marca() e acorda EsperaPedido. Um pedido ignorado por quem iniciou o
// programa continua ignorado.
void Instala(void (*vigia)());
// Espera o primeiro pedido; false quando não há como esperar (a vigia não age).
bool EsperaPedido();
// Espera até `ms` milissegundos por mais um pedido; true quando chegou.
bool EsperaOutroPedido(int ms);

}  // namespace interrupcao::sistema

// Cria uma pasta temporária só do usuário, com o nome começando pelo prefixo, na
// pasta temporária do sistema (TMPDIR no POSIX). Lança std::runtime_error.
std::string CriaPastaTemporariaCli(const std::string& prefixo);

// Faz `link` apontar para `alvo` (cópia de um disco), trocando o que havia. No
// POSIX um link simbólico; no Windows um link físico na mesma unidade, ou uma cópia
// (um link simbólico pede privilégio, e o arquivo do backup não é aberto através de
// pontos de nova análise). false quando nada deu.
bool ApontaLink(const std::filesystem::path& link, const std::filesystem::path& alvo);

// A unidade ou o compartilhamento (raiz do programa com a barra final: "Q:\\",
// "\\\\srv\\pasta\\") existe neste computador para os nomes de um backup. No POSIX,
// quando [UNIDADES] do KAP.ini o mapeia (Z: inclusive); no Windows, quando está
// montado.
bool RaizExiste(const std::u16string& raiz);
// O que a mensagem sugere para a raiz que falta, antes de "ou use --destino" (vazio:
// nada a sugerir). `nome`: "Q:" ou "\\\\srv\\pasta".
std::string ComoTerARaiz(bool unidade, const std::string& nome);

// Caminhos nativos em UTF-8 para std::filesystem e de volta, sem passar pela página
// de código do sistema (no Windows, path(std::string) usaria a ANSI).
inline std::filesystem::path CaminhoFs(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
inline std::string TextoFs(const std::filesystem::path& p) {
    const std::u8string u = p.u8string();
    return std::string(u.begin(), u.end());
}
