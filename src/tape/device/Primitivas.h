// Primitivas de fita: a camada fina sobre a interface de fita da plataforma.
//
// O "handle" de um drive aberto é o dispositivo da plataforma (nulo = não aberto).
// As primitivas não guardam estado; CheckTapeResult transforma um código Windows
// em EKAPTape, num lugar só.
#pragma once

#include <cstdint>
#include <memory>

#include "base/Texto.h"
#include "platform/Fita.h"

using TTapeHandle = std::unique_ptr<plataforma::Fita>;

// "\\.\TAPE" + n, com exclusividade. Nulo quando a abertura falha; nunca lança.
TTapeHandle OpenTapeDevice(int32_t driveNumber);

// Parâmetros do drive no buffer de 32 bytes; 1110 (mídia trocada) repete uma vez.
uint32_t QueryDriveParameters(plataforma::Fita& handle, uint32_t bufferSize, uint8_t* buffer);
// O mesmo, já decodificado.
uint32_t QueryDriveParameters(plataforma::Fita& handle, plataforma::ParametrosDoDrive& saida);

// 0: nada. Outro código: EKAPTape(mensagem + TextoErroWindows(código), código).
void CheckTapeResult(uint32_t resultado, const WideString& mensagem);

// Um valor de 64 bits em duas metades: alto = valor / 2^32 (truncado em direção a
// zero, com sinal), baixo = os 32 bits do resto. -1 viaja como baixo 0xFFFFFFFF,
// alto 0.
struct MetadesDePosicao {
    uint32_t baixo = 0;
    int32_t alto = 0;
};
MetadesDePosicao DividePosicao64(int64_t valor);
// alto × 2^32 + baixo (sem sinal).
int64_t JuntaPosicao64(uint32_t baixo, int32_t alto);

// Um bloco: ReadFile/WriteFile de tamanho bytes. 0 ou o código Windows.
uint32_t LeBlocoBruto(plataforma::Fita& handle, uint8_t* destino, uint32_t tamanho,
                      uint32_t& lidos);
uint32_t GravaBlocoBruto(plataforma::Fita& handle, const uint8_t* origem, uint32_t tamanho);
