// Estado privado do explode: tudo o que precisa sobreviver entre duas chamadas.
//
// Transições do modo:
//   TipoLiteral -> BitsDicionario -> Token
//   Token -> Literal -> Token
//   Token -> Comprimento -> [ComprimentoExtra] -> Distancia -> DistanciaBaixa -> Copia -> Token
//   ComprimentoExtra -> Fim   (comprimento de fim)
//   TipoLiteral, BitsDicionario, DistanciaBaixa -> Erro   (fica até Reinicia)
#pragma once

#include <cstdint>

enum class TModoExplode : uint8_t {
    TipoLiteral,       // 1º byte do cabeçalho: 0 literais crus, 1 codificados
    BitsDicionario,    // 2º byte: 4, 5 ou 6 (janela de 1, 2 ou 4 KiB)
    Token,             // 1 bit: 0 literal, 1 cópia
    Literal,           // 8 bits crus ou código de literal
    Comprimento,       // código do comprimento
    ComprimentoExtra,  // bits extras do comprimento
    Distancia,         // código dos 6 bits altos da distância
    DistanciaBaixa,    // bits baixos da distância
    Copia,             // copiando da janela; pRestante bytes ainda
    Fim,
    Erro,
};

struct TEstadoExplode {
    static constexpr unsigned kTamanhoJanela = 4096;

    TModoExplode pModo = TModoExplode::TipoLiteral;
    uint32_t pAcumulador = 0;  // bits ainda não usados, o próximo no bit 0
    unsigned pBits = 0;        // quantos bits válidos há no acumulador (sempre < 8 + 13)
    bool pLiteraisCodificados = false;
    unsigned pBitsDicionario = 0;
    unsigned pSimboloComprimento = 0;  // entre Comprimento e ComprimentoExtra
    unsigned pComprimento = 0;
    unsigned pDistanciaAlta = 0;  // entre Distancia e DistanciaBaixa
    unsigned pDistancia = 0;
    unsigned pRestante = 0;    // bytes da cópia em andamento
    uint64_t pProduzidos = 0;  // bytes descomprimidos do fluxo até aqui
    uint64_t pConsumidos = 0;  // bytes comprimidos lidos até aqui
    const char* pMensagem = nullptr;
    uint64_t pOffsetErro = 0;
    uint8_t pJanela[kTamanhoJanela] = {};  // posição de um byte = pProduzidos % 4096
};
