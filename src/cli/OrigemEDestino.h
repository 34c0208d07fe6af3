// O que se confere nos caminhos dados antes de abrir qualquer coisa: a origem (o
// backup, a cópia de um disco, a imagem de fita) tem de permitir posicionar, e o
// --destino tem de ser uma pasta ou ainda não existir.
#pragma once

#include <string>

#include "base/Texto.h"

enum class TTipoDeOrigem {
    Falta,            // não existe (a mensagem de sempre, de quem abre)
    Posicionavel,     // arquivo comum ou dispositivo de bloco
    Pasta,            // uma pasta no lugar do arquivo
    NaoPosicionavel,  // pipe, FIFO, terminal, socket: só se lê em sequência
};

// Pelo tipo do caminho, sem abrir: abrir um FIFO sem quem grave nele prenderia o
// programa.
TTipoDeOrigem TipoDeOrigem(const std::string& nativo);

// A mensagem de uma origem que não serve (vazia quando serve ou falta). `oQue`:
// "O arquivo", "A imagem".
WideString ProblemaDaOrigem(const char* oQue, const std::string& nativo);

// A mensagem quando o --destino (ou a pasta dele mais acima que já existe) não é
// uma pasta; vazia quando serve.
std::string ProblemaDoDestino(const std::string& nativo);
