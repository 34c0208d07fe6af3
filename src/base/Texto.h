// Texto: a cadeia "larga" do programa e as conversões de codificação.
//
// Dentro do programa todo texto é UTF-16 (std::u16string), para que posições e
// comprimentos valham como nas regras de nomes e caminhos. UTF-8 só na fronteira
// com o sistema nativo. A "página de código ANSI" é sempre Windows-1252: os
// backups vêm de máquinas Windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using WideString = std::u16string;
using WideStringView = std::u16string_view;

namespace texto {

// UTF-8 <-> UTF-16. Sequências inválidas viram U+FFFD; nunca lança. Na ida, uma
// metade solta de par substituto vira U+FFFD: o que vai à tela, ao JSON e aos logs
// é sempre UTF-8 válido. Na volta, a forma de 3 bytes de uma metade solta (a que
// ParaNativo grava) volta a ser a metade.
WideString DeUtf8(std::string_view utf8);
std::string ParaUtf8(WideStringView largo);
// A forma nativa de um nome (a fronteira com o sistema de arquivos): UTF-8, mas com
// cada metade solta na sua forma de 3 bytes (ED A0 80..ED BF BF, como no WTF-8), de
// modo que nomes do Windows que só diferem nelas continuem diferentes no disco e
// DeUtf8 devolva o nome exato. Só para chamadas ao sistema, nunca para exibir.
std::string ParaNativo(WideStringView largo);
// O mesmo, no fim de destino (sem uma cadeia nova por pedaço).
void AcrescentaUtf8(std::string& destino, WideStringView largo);

// Windows-1252 <-> UTF-16. Na volta, o que não cabe em 1252 vira '?'.
WideString DeAnsi(std::string_view bytes);
std::string ParaAnsi(WideStringView largo);
char16_t CaractereAnsi(uint8_t byte);

// Página de código 850 (nomes antigos de ZIP).
char16_t CaractereOem850(uint8_t byte);

// Maiúsculas como o Windows compara nomes (letras latinas e acentuadas).
WideString Maiusculas(WideStringView s);
bool IguaisSemCaixa(WideStringView a, WideStringView b);

// Números em decimal, sem separadores.
WideString Decimal(uint64_t valor);
WideString Decimal(int64_t valor);
inline WideString Decimal(uint32_t v) {
    return Decimal(static_cast<uint64_t>(v));
}
inline WideString Decimal(int v) {
    return Decimal(static_cast<int64_t>(v));
}

}  // namespace texto

// Atalho legível para literais: W("ção") == u"ção".
inline WideString W(const char* utf8) {
    return texto::DeUtf8(utf8);
}
