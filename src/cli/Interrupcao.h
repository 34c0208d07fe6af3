// Ctrl+C e SIGTERM (e SIGHUP; no Windows, Ctrl+C, Ctrl+Break e o fechamento do
// console): o tratador só marca o pedido e o cancelamento da restauração (gravações
// atômicas) e acorda a vigia. O trabalho para pelo cancelamento, que as esperas,
// perguntas e cópias consultam; se a execução não terminar logo, a vigia faz as
// limpezas registradas (arquivo pela metade, pasta temporária), escreve o erro e sai
// com o código de cancelado.
#pragma once

#include <functional>

namespace interrupcao {

// Instala os tratadores (um sinal ignorado por quem iniciou o programa continua
// ignorado) e a vigia. Uma vez por processo.
void Instala();
// Um sinal pediu para parar.
bool Pedida();
// Marca o pedido e o cancelamento da restauração (só atômicos: serve a um tratador
// de sinal). Os tratadores do sistema chamam.
void Marca();
// Uma escrita na saída padrão ou na de erros falhou (um pipe sem leitor, como em
// "| head -1", ou o disco cheio): marca o pedido, e a execução para como num
// cancelamento. Só atômicos, como Marca.
void MarcaSaidaFechada();
// A execução parou por uma escrita que falhou (não por um sinal).
bool SaidaFechada();
// A execução terminou: a vigia não age mais.
void Termina();

// Limpeza que a vigia faz numa saída forçada, registrada enquanto o objeto existe.
class TLimpezaForcada {
  public:
    explicit TLimpezaForcada(std::function<void()> limpeza);
    ~TLimpezaForcada();
    TLimpezaForcada(const TLimpezaForcada&) = delete;
    TLimpezaForcada& operator=(const TLimpezaForcada&) = delete;
    // Troca o que fazer (vazio: nada).
    void Define(std::function<void()> limpeza);

  private:
    unsigned long pId;
};

// Quanto a vigia espera pela execução depois do sinal.
inline constexpr int kPrazoEmMilissegundos = 700;

}  // namespace interrupcao
