// O registro de parâmetros de um membro ZIP em restauração e as funções de
// leitura e gravação que o motor entrega aos descompressores.
//
// A entrada é uma TFonteZip: no motor, o leitor de discos (TLeitorDeDiscos), que
// passa sozinho ao próximo disco ou parte quando o atual acaba no meio do membro
// (pedindo o disco, em discos) e mantém o número do disco atual; nos testes,
// qualquer fonte. A saída é o arquivo restaurado.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/Texto.h"
#include "interacao/Interacao.h"
#include "nucleo/Descompressao.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"
#include "zip/Criptografia.h"
#include "zip/RegistrosLeitura.h"

struct DCLParamsRec {
    TFonteZip* inputFileHandle = nullptr;  // o arquivo ZIP (disco ou parte atual)
    WideString inputFileName;
    plataforma::Arquivo* outputFileHandle = nullptr;
    WideString outputFileName;
    uint32_t CRC32 = 0;               // CRC-32 corrente do que foi gravado
    TZIPCripto* zipCripto = nullptr;  // membro cifrado: decifra o que é lido
    // Contexto das gravações de backup deste membro; o motor o libera no fim.
    std::unique_ptr<plataforma::ContextoBackupWrite> processInformation;
    int64_t uncompressedSize = 0;  // bytes gravados até aqui
    int64_t bytesYetToRead = 0;    // bytes comprimidos que faltam (sem o cabeçalho de 12)
    // A porta do progresso e das mensagens pendentes; nula: nenhuma.
    TInteracao* porta = nullptr;
};

// Leitura simples e leitura que decifra com zipCripto (quando houver). Entregam 0
// com cancelamentoPedido ou falhaDeEscrita ligado, ou quando o membro acabou. Um
// pedido de disco recusado liga cancelamentoPedido e entrega 0; outros erros da
// troca de disco vão a quem chamou.
size_t LeBufferZip(uint8_t* buffer, size_t size, DCLParamsRec& params);
size_t LeBufferZipCripto(uint8_t* buffer, size_t size, DCLParamsRec& params);

// Gravação simples (ZIP sem dados de segurança) e gravação de backup (o membro é
// o fluxo de backup do arquivo; gravação simples quando naoUsarBackupWrite).
// Falha ou gravação curta ligam falhaDeEscrita. Ambas somam a CRC-32 e os
// contadores e consultam a janela de progresso.
void EscreveBufferZip(const uint8_t* buffer, size_t size, DCLParamsRec& params);
void EscreveBufferZipSeguranca(const uint8_t* buffer, size_t size, DCLParamsRec& params);

// Libera o contexto da gravação de backup (a chamada com "abortar"), se houver.
void LiberaContextoBackupWrite(DCLParamsRec& params);

// As funções acima ligadas ao registro, no formato dos descompressores.
TLeBufferDCL LeituraDoMembro(DCLParamsRec& params);
TGravaBufferDCL GravacaoDoMembro(DCLParamsRec& params, bool backupWrite);
