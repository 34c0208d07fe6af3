// Regras de campo comuns ao cabeçalho local e à entrada do diretório central.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Texto.h"
#include "zip/RegistrosConstantes.h"

namespace zip {

// Entrada de pasta: nome terminado em "\" ou "/".
bool EhNomeDePasta(const WideString& nome);
// Os dois nomes são iguais com "/" e "\" tomados pela mesma barra (sem cópias).
bool MesmoNomeZip(WideStringView a, WideStringView b);
// Flags que o produto grava: 8, ou 9 com senha.
inline bool FlagsValidas(uint16_t flags) {
    return flags == kFlagsSemSenha || flags == kFlagsComSenha;
}
// Pastas só guardadas; arquivos guardados, deflate ou implode.
bool MetodoValido(bool pasta, uint16_t metodo);
// _NoneCompress para o método 0, _Normal para os outros.
inline TDCLCompressionMode ModoDoMetodo(uint16_t metodo) {
    return metodo == kMetodoGuardado ? _NoneCompress : _Normal;
}
// Lança EDCLExplode (mensagem vazia) quando a condição falha, depois de dizer no
// KAP.log qual campo, em que byte do registro, não seguiu a regra.
void Exige(bool condicao, const char* campo, size_t deslocamento);
// Valor de 64 bits que precisa caber num inteiro com sinal; senão EDCLExplode
// (o campo vai para o log).
int64_t ComSinal(uint64_t valor, const char* campo);

}  // namespace zip
