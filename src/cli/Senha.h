// As fontes da senha que não a deixam na lista de processos (onde --senha S fica
// visível a outros usuários): um arquivo, a entrada padrão e uma variável de
// ambiente. A senha nunca vai ao log nem à saída.
#pragma once

#include "cli/Argumentos.h"

inline constexpr char kVariavelDaSenha[] = "KAP_SENHA";

// Preenche o.senha com a primeira linha de --senha-arquivo, ou com uma linha da
// entrada padrão (--senha -), ou, sem nenhuma opção de senha, com KAP_SENHA (nos
// comandos que pedem senha). A linha vem sem o fim de linha ("\n" ou "\r\n").
// Arquivo que não se lê, ou nenhuma linha: EUsoCli.
void LeSenhaDasFontes(TOpcoesCli& o);
