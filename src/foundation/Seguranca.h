// Dados de segurança guardados no backup, devolvidos a um arquivo ou pasta.
#pragma once

#include <cstdint>

#include "base/Texto.h"

// Grava um bloco de segurança (registros de fluxo de backup) no arquivo ou pasta:
// abre com semântica de backup (pastas também) e aplica o bloco pela gravação de
// backup com o processamento de segurança ligado. Se não abre, nada acontece; o
// resultado não é informado.
void GravaSeguranca(const WideString& path, const void* data, uint32_t size);
