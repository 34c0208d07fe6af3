// Os passos da restauração de um membro que só leem o arquivo ZIP, os mesmos na
// thread do motor e na leitura adiantada: o cabeçalho local conferido com o
// diretório central, o cabeçalho de cifra e o descompressor do método.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Texto.h"
#include "nucleo/Descompressao.h"
#include "zip/CentralDirectoryEntry.h"
#include "zip/Criptografia.h"
#include "zip/DescompressaoZip.h"
#include "zip/LocalFileHeader.h"

// O cabeçalho local na posição que o diretório central dá, no disco aberto. Outro
// nome ou outro método que o da entrada (um disco ou parte errado, ou um arquivo
// danificado): EDCLExplode; os bytes de um membro nunca vão para o nome de outro.
// Posição inválida: EFileRead(nomeZip); registro ruim: as exceções de Load.
TLocalFileHeader LeCabecalhoLocal(TFonteZip& disco, const TCentralDirectoryEntry& entry,
                                  bool unicode, const WideString& nomeZip);

// Depois do cabeçalho local: os bytes comprimidos que faltam em params e, num
// membro cifrado, o cabeçalho de cifra lido e conferido com a senha (errada: a
// exceção da verificação) e a cifra pronta em cripto. Tamanho comprimido menor
// que o cabeçalho de cifra: EDCLExplode.
void PreparaDadosDoMembro(TFonteZip& fonte, const TCentralDirectoryEntry& entry,
                          const WideString& senha, const WideString& nomeZip, DCLParamsRec& params,
                          std::optional<TZIPCripto>& cripto);

// O descompressor do membro (guardado, implode ou deflate) da entrada para a saída.
TStatusDecodificacao DescomprimeMembro(const TCentralDirectoryEntry& entry, uint16_t metodoLocal,
                                       TEntradaDoMembro& entrada, TSaidaDecodificador& saida,
                                       const TOpcoesInflate& opcoes = {});
