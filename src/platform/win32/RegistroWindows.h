// O registro do sistema copiado para a árvore do programa (Registro.h): só as
// chaves que o programa consulta, lidas pela API do registro (RegOpenKeyExW,
// RegEnumKeyExW, RegEnumValueW), só para leitura.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/Registro.h"

namespace plataforma::win32 {

// Copia raiz\caminho e as subchaves até niveis abaixo dele para o mesmo caminho
// em arvore (que só ganha o caminho quando a chave existe): valores de texto
// (REG_SZ, REG_EXPAND_SZ sem expandir) e DWORD; os demais tipos ficam fora. 0, ou
// o código do sistema (2 quando a chave falta).
uint32_t CopiaDoRegistro(HKEY raiz, const WideString& caminho, uint32_t niveis,
                         NoDoRegistro& arvore);

}  // namespace plataforma::win32
