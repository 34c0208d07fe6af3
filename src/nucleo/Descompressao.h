// Descompressores no formato da biblioteca DCL: puxam bytes comprimidos por uma
// função de leitura e entregam os restaurados a uma função de gravação.
//
// Usados pelo motor ZIP (membros) e pelo leitor de fita (arquivos com compressão
// por software), cada um com as próprias funções de leitura e gravação. Uma
// leitura que entrega 0 bytes é o fim da entrada; as funções do programa entregam
// 0 também quando cancelamentoPedido ou falhaDeEscrita está ligado, e então o
// resultado diz "interrompido", para que quem chama relate o motivo verdadeiro.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// (buffer, tamanho) -> quantos bytes pôs no buffer; 0 = fim da entrada.
using TLeBufferDCL = std::function<size_t(uint8_t* buffer, size_t tamanho)>;
// (buffer, tamanho): recebe bytes restaurados.
using TGravaBufferDCL = std::function<void(const uint8_t* buffer, size_t tamanho)>;

// Tamanho dos buffers de entrada e saída e de cada pedido de leitura.
inline constexpr size_t kTamanhoBufferDCL = 12596;

namespace resultadoDCL {
inline constexpr int kSucesso = 0;
inline constexpr int kErro = 2;            // erro de descompressão ou entrada curta
inline constexpr int kDadosInvalidos = 3;  // não é um fluxo válido
inline constexpr int kAbortado = 4;        // explode: interrompido pela leitura
inline constexpr int kInterrompido = -1;  // a leitura parou por cancelamento ou falha de gravação
}  // namespace resultadoDCL

// Deflate cru (sem cabeçalho zlib), método 8. Devolve kSucesso, kErro,
// kDadosInvalidos ou kInterrompido.
int InflateDCL(const TLeBufferDCL& le, const TGravaBufferDCL& grava);

// Membro guardado: copia em pedaços de até 12596 bytes pelo buffer dado (de ao
// menos esse tamanho) até a leitura entregar 0. Devolve sempre kSucesso.
int CopiaSemCompressao(const TLeBufferDCL& le, const TGravaBufferDCL& grava, uint8_t* buffer);

// Implode da DCL, método 10: kSucesso, kErro (entrada acabou antes do código de
// fim), kDadosInvalidos ou kInterrompido (a leitura parou por cancelamento ou
// falha de gravação).
int ExplodeDCL(const TLeBufferDCL& le, const TGravaBufferDCL& grava);
