// Falhas injetadas na camada de arquivos, para os testes.
//
// Um teste programa "a n-ésima chamada de tal tipo responde tal código Windows"
// (112 disco cheio, 1117 erro de E/S, 19 mídia protegida, 5 acesso negado...) ou,
// na gravação, "grava só a metade e responde sucesso" (gravação curta). Só contam
// as chamadas sobre caminhos nativos que começam com o prefixo dado (no Windows,
// o caminho sem o prefixo longo: "C:\...", "\\srv\sh\..."); leituras,
// gravações e tempos de um arquivo aberto contam quando o caminho da abertura
// casava. Sem nada programado a camada não paga mais que uma leitura atômica.
// Faz parte do estado reiniciável do processo (estado::ReiniciaTudo desliga).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plataforma::falhas {

enum class Chamada : uint8_t {
    Cria,               // abertura que pode criar o arquivo (CriaSempre, CriaNovo, AbreOuCria)
    CriaPasta,          // criação de pasta
    Le,                 // leitura de um arquivo aberto
    Grava,              // gravação num arquivo aberto
    Renomeia,           // renomear ou mover
    Atributos,          // definir atributos ou tempos
    AtributoEstendido,  // gravar um atributo estendido (recusado: o sistema não o aceita)
};
inline constexpr size_t kTiposDeChamada = 7;

struct Falha {
    Chamada chamada = Chamada::Grava;
    uint32_t enesima = 0;  // 1: a primeira chamada contada; 0: só conta, não falha
    uint32_t codigo = 0;   // código Windows respondido
    bool curta = false;    // gravação: metade dos bytes e sucesso (codigo é ignorado)
    std::string prefixo;   // caminhos nativos vigiados; vazio: todos
};

// Zera as contagens e passa a vigiar; a falha acontece uma vez só.
void Programa(const Falha& falha);
// Volta ao normal (nada vigiado, contagens zeradas).
void Desliga();
// Chamadas contadas de um tipo desde o último Programa.
uint64_t Contagem(Chamada chamada);

// Usado pela implementação da camada.
inline constexpr uint32_t kGravacaoCurta = 0xFFFFFFFF;  // resposta de Confere
// Se o caminho nativo está vigiado (para marcar um arquivo aberto).
bool Vigia(const std::string& nativo);
// Conta a chamada e responde 0 ou o código programado (kGravacaoCurta na curta).
uint32_t Confere(Chamada chamada, const std::string& nativo);
uint32_t ConfereVigiado(Chamada chamada, bool vigiado);

}  // namespace plataforma::falhas
