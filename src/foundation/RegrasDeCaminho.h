// Regras de caminhos e nomes de arquivo (caminhos Windows, separador "\").
//
// Funções sem estado: validação de origem e destino digitados, forma longa com
// que todo arquivo é aberto, nome de destino de um item guardado no backup,
// decodificação de nomes de 8 bits dos ZIPs e encurtamento para exibição.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "base/Texto.h"

// O que RetiraUnidadeOuUNC tirou do caminho.
enum TResultTratamentoUnidadeUNC { tuuNadaFeito, tuuTirouUnidade, tuuTirouUNC };

// Tipo de caminho de uma validação: só escolhe a primeira linha da mensagem.
enum TTipoDeCaminho { tcCaminho, tcOrigem, tcDestino };

// Testes e edições simples.
WideString IncluiBarraFinal(const WideString& caminho, bool comMascara);
WideString RetiraMascaraFinal(const WideString& caminho, bool retirarBarra);
WideString RetiraBarrasIniciais(const WideString& caminho);
WideString RetiraBarraInicial(const WideString& caminho);
WideString NomeDoArquivo(const WideString& caminho);
WideString RaizDoCaminho(const WideString& caminho);
bool CaminhoComUnidade(const WideString& caminho);
bool CaminhoUNC(const WideString& caminho);
bool CaminhoGlobalRoot(const WideString& caminho);

// Validações: lançam EPathError com a mensagem completa.
void ValidaCaminho(const WideString& caminho, TTipoDeCaminho tipo);
void ValidaNomeArquivo(const WideString& caminho, TTipoDeCaminho tipo);

// Forma longa ("\\?\" ou "\\?\UNC\") com que todo caminho absoluto vai ao sistema.
WideString CaminhoLongo(const WideString& caminho);

// Tira e repõe os dois-pontos da unidade ou as duas barras do compartilhamento.
WideString RetiraUnidadeOuUNC(const WideString& caminho, TResultTratamentoUnidadeUNC& resultado);
WideString RepoeUnidadeOuUNC(const WideString& caminho, TResultTratamentoUnidadeUNC resultado);

// Nome com que um item guardado é gravado (relativo à pasta de destino, ou
// completo quando o destino é vazio: o local original).
WideString NomeDestinoZip(bool pathCompleto, const WideString& destino,
                          const WideString& nomeGravado, bool restaurarPastas, bool arquivoUNC);
WideString NomeDestinoFita(bool pathCompleto, const WideString& destino,
                           const WideString& nomeGravado, bool restaurarPastas,
                           TResultTratamentoUnidadeUNC& resultado);

// Um componente de caminho que o Windows não aceita como nome de arquivo comum: um
// nome de dispositivo (CON, PRN, AUX, NUL, COM1 a COM9, LPT1 a LPT9, também com os
// algarismos ¹ ² ³), em qualquer caixa, sozinho ou antes de uma extensão e de
// brancos ("nul.txt", "Com1 .log"); ou um nome que termina em ponto ou branco, que
// o Windows encurta ("a." e "a" seriam o mesmo arquivo). "." e ".." não entram.
bool NomeProibidoNoWindows(WideStringView componente);

// Nome de 8 bits de um ZIP: letras acentuadas pela tabela da página 850, o resto
// pela página ANSI (Windows-1252).
WideString DecodificaNomeZip(std::string_view bytes);

// Largura em pixels de um texto, com a fonte de quem vai exibi-lo.
using MedidorDeLargura = std::function<int(const WideString&)>;

// Encurta o caminho com "..." depois da raiz até caber em larguraMaxima. Quando
// nada mais pode ser tirado, devolve a raiz seguida de "..." (o texto mais curto
// alcançado), mesmo que ainda não caiba.
WideString EncurtaCaminho(const WideString& caminho, const MedidorDeLargura& medidor,
                          int larguraMaxima);

// Pasta temporária do sistema na forma de nomes longos, sem barra final.
WideString PastaTemporaria();
