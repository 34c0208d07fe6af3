// Entrada de backup montada a partir do nome gravado, para os testes.
#pragma once

#include "dialogs/EntradaDeBackup.h"

inline TEntradaDeBackup EntradaDeTeste(const char16_t* nome, int64_t tamanho, int64_t comprimido,
                                       TDateTime data) {
    TEntradaDeBackup e = EntradaDoNome(nome);
    e.tamanho = tamanho;
    e.tamanhoComprimido = comprimido;
    e.modificado = data;
    return e;
}
