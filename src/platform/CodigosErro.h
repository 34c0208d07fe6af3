// Códigos de erro do sistema, com semântica Windows, e os seus textos.
//
// Toda chamada da camada de plataforma responde um destes códigos (0 = sucesso).
// TextoDoSistema procura o texto na nossa própria tabela, em português do Brasil.
#pragma once

#include <cstdint>

#include "base/Texto.h"

namespace plataforma {

namespace erro {
inline constexpr uint32_t kSucesso = 0;
inline constexpr uint32_t kFuncaoInvalida = 1;
inline constexpr uint32_t kArquivoNaoEncontrado = 2;
inline constexpr uint32_t kCaminhoNaoEncontrado = 3;
inline constexpr uint32_t kMuitosArquivosAbertos = 4;
inline constexpr uint32_t kAcessoNegado = 5;
inline constexpr uint32_t kIdentificadorInvalido = 6;
inline constexpr uint32_t kMemoriaInsuficiente = 8;
inline constexpr uint32_t kDadosInvalidos = 13;
inline constexpr uint32_t kUnidadeInvalida = 15;
inline constexpr uint32_t kSemMaisArquivos = 18;
inline constexpr uint32_t kProtegidoContraGravacao = 19;
inline constexpr uint32_t kDispositivoNaoPronto = 21;
inline constexpr uint32_t kErroDeCRC = 23;
inline constexpr uint32_t kFalhaDeGravacao = 29;
inline constexpr uint32_t kFalhaDeLeitura = 30;
inline constexpr uint32_t kFalhaGeral = 31;
inline constexpr uint32_t kViolacaoDeCompartilhamento = 32;
inline constexpr uint32_t kViolacaoDeBloqueio = 33;
inline constexpr uint32_t kFimDoArquivo = 38;
inline constexpr uint32_t kDiscoCheio = 39;
inline constexpr uint32_t kNaoSuportado = 50;
inline constexpr uint32_t kCaminhoDeRedeNaoEncontrado = 53;
inline constexpr uint32_t kArquivoExiste = 80;
inline constexpr uint32_t kParametroInvalido = 87;
inline constexpr uint32_t kFalhaDeGravacaoNaRede = 88;
inline constexpr uint32_t kFalhaAoAbrir = 110;
inline constexpr uint32_t kDiscoCheio2 = 112;
inline constexpr uint32_t kBufferInsuficiente = 122;
inline constexpr uint32_t kNomeInvalido = 123;
inline constexpr uint32_t kPastaNaoVazia = 145;
inline constexpr uint32_t kJaExiste = 183;
inline constexpr uint32_t kNomeLongoDemais = 206;
inline constexpr uint32_t kMaisDados = 234;
inline constexpr uint32_t kNomeDePastaInvalido = 267;
// ERROR_STOPPED_ON_SYMLINK: um link simbólico (ou ponto de reparse) no caminho abaixo
// da pasta de destino confinada (ver Confinamento.h).
inline constexpr uint32_t kPassaPorLink = 681;
// ERROR_FILE_SYSTEM_LIMITATION: o sistema de arquivos do destino não guarda arquivos
// esparsos (FAT, alguns de rede): os buracos ocupariam espaço de verdade.
inline constexpr uint32_t kSemArquivosEsparsos = 665;
inline constexpr uint32_t kFimDaMidia = 1100;
inline constexpr uint32_t kMarcaDeArquivo = 1101;  // filemark
inline constexpr uint32_t kInicioDaMidia = 1102;
inline constexpr uint32_t kSetmark = 1103;
inline constexpr uint32_t kSemDados = 1104;  // fim dos dados gravados
inline constexpr uint32_t kFalhaDeParticao = 1105;
inline constexpr uint32_t kTamanhoDeBlocoInvalido = 1106;
inline constexpr uint32_t kDispositivoNaoParticionado = 1107;
inline constexpr uint32_t kNaoTravouMidia = 1108;
inline constexpr uint32_t kNaoDescarregouMidia = 1109;
inline constexpr uint32_t kMidiaTrocada = 1110;
inline constexpr uint32_t kBarramentoReiniciado = 1111;
inline constexpr uint32_t kSemMidia = 1112;
inline constexpr uint32_t kErroDeEntradaSaida = 1117;
inline constexpr uint32_t kPrecisaLimpeza = 1165;
inline constexpr uint32_t kPortaAberta = 1166;
inline constexpr uint32_t kDispositivoDesconectado = 1167;
inline constexpr uint32_t kOperacaoAbortada = 1235;
inline constexpr uint32_t kPrivilegioNaoConcedido = 1300;
inline constexpr uint32_t kPrivilegioInexistente = 1313;
}  // namespace erro

// Texto do código na nossa tabela; para um código fora dela, um texto genérico
// que cita o número.
WideString TextoDoSistema(uint32_t codigo);

}  // namespace plataforma
