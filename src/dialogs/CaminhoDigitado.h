// Caminhos digitados ou colados nos campos das janelas: a forma nativa do sistema
// ("/home/ana/backup.zip", "~/backup.zip", "file:///home/ana/backup.zip") vira a
// forma do programa ("Z:\home\ana\backup.zip") antes da validação; o resto fica
// como está, para as regras de caminho julgarem.
#pragma once

#include "foundation/RegrasDeCaminho.h"
#include "base/Texto.h"

// A pasta pessoal do usuário (nativa, $HOME); vazia quando não há.
std::string PastaPessoalDoUsuario();

// O texto na forma do programa. pastaPessoal (nativa) troca o "~" inicial; vazia,
// um "~" fica como está. Brancos nas pontas e um par de aspas em volta de um
// caminho nativo caem.
WideString CaminhoDigitado(const WideString& texto, const std::string& pastaPessoal);

// A mensagem de caminho inválido com mais uma linha: a forma nativa que se pode
// digitar, com um exemplo na pasta pessoal e o que ele vira.
WideString MensagemComFormaNativa(const WideString& mensagem, TTipoDeCaminho tipo,
                                  const std::string& pastaPessoal);
