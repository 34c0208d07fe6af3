// A mensagem de parada quando a pasta de destino (ou a do local original) não
// existe nem pode ser criada: qual pasta ela nomeia e o texto, num lugar só.
#pragma once

#include "base/Texto.h"

// A pasta a nomear. caminhoDaExcecao é o que a exceção de "não existe" trouxe: uma
// pasta (termina em "\"), ou um arquivo, do qual vale a pasta; sem o prefixo longo.
// Quando ela não nomeia nada ou nomeia o próprio backup (origem: um disco que
// sumiu), vale a pasta de destino; no local original sem nada disso, a pasta do
// arquivo que se restaurava.
WideString PastaQueFalta(const WideString& caminhoDaExcecao, const WideString& origem,
                         const WideString& destino, const WideString& arquivo);

// "A pasta "C:\Dados" não existe e não pode ser criada", com o motivo quando a
// unidade ou o compartilhamento da pasta não leva ao disco: "(a unidade C: não está
// mapeada em [UNIDADES] do KAP.ini)." ou, sem unidade nem compartilhamento, "(o
// caminho não começa com uma unidade nem com um compartilhamento).". localOriginal:
// a pasta veio do backup (no POSIX, Z: também precisa do mapa).
WideString TextoPastaNaoExiste(const WideString& pasta, bool localOriginal);
