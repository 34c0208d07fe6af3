// Descompressores dos motores ZIP (membros) e de fita (arquivos com compressão por
// software): puxam bytes comprimidos de uma entrada e entregam os restaurados a uma
// saída, até o fim do fluxo ou até uma das duas pedir para parar.
//
// Cada um devolve um só status. A entrada e a saída dizem por que pararam
// (Motivo): um erro de leitura é um erro de leitura, um cancelamento é um
// cancelamento, e nenhum dos dois vira problema de CRC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class TStatusDecodificacao {
    Concluida,       // o fluxo terminou (o código de fim foi lido; a cópia, tudo lido)
    PrecisaEntrada,  // a entrada acabou antes do fim do fluxo (truncado)
    PrecisaSaida,    // a saída recusou bytes além do tamanho declarado
    DadosInvalidos,  // não é um fluxo válido
    ErroDeLeitura,   // a fonte falhou
    ErroDeEscrita,   // o destino falhou
    Cancelada,       // o usuário pediu para parar
};

// A fonte dos bytes comprimidos.
class TEntradaDecodificador {
  public:
    virtual ~TEntradaDecodificador() = default;
    // Quantos bytes pôs no buffer (até tamanho); 0 quando não há mais.
    virtual size_t Le(uint8_t* buffer, size_t tamanho) = 0;
    // Por que a última leitura entregou 0: Concluida (fim dos dados), ErroDeLeitura
    // ou Cancelada.
    virtual TStatusDecodificacao Motivo() const { return TStatusDecodificacao::Concluida; }
};

// O destino dos bytes restaurados.
class TSaidaDecodificador {
  public:
    virtual ~TSaidaDecodificador() = default;
    // Recebe um pedaço (nunca vazio); false: parar, e Motivo() diz por quê
    // (ErroDeEscrita, Cancelada, PrecisaSaida ou DadosInvalidos).
    virtual bool Grava(const uint8_t* buffer, size_t tamanho) = 0;
    virtual TStatusDecodificacao Motivo() const = 0;
};

// Tamanho dos buffers de entrada e saída e de cada pedido de leitura.
inline constexpr size_t kTamanhoBufferDCL = 12596;

// Quem faz o inflate: a ISA-L (quando a construção a tem) ou a zlib. Os bytes
// restaurados são os mesmos; a ISA-L é de 2 a 3 vezes mais rápida.
enum class TImplementacaoInflate { Isal, Zlib };

// A padrão desta construção (a ISA-L quando há) e todas, a padrão primeiro.
TImplementacaoInflate ImplementacaoPadraoDeInflate();
std::vector<TImplementacaoInflate> ImplementacoesDeInflate();
const char* NomeDaImplementacao(TImplementacaoInflate implementacao);

// Um fluxo que já restaurou este tanto passa o inflate para uma segunda thread: a
// que chamou continua lendo a entrada, somando a CRC e gravando (as duas pontas,
// com a porta de interação, ficam onde estavam), com memória limitada (kMemoriaDoPar).
// Arquivos pequenos nunca criam a thread.
inline constexpr uint64_t kLimiarDuasThreads = 1 << 20;
inline constexpr size_t kMemoriaDoPar = 2 << 20;

struct TOpcoesInflate {
    TImplementacaoInflate implementacao = ImplementacaoPadraoDeInflate();
    // 0: desde o começo; UINT64_MAX: nunca. Numa máquina de um núcleo, nunca.
    uint64_t limiarDuasThreads = kLimiarDuasThreads;
};

// Deflate cru (sem cabeçalho zlib), método 8, com as opções padrão.
TStatusDecodificacao InflateDCL(TEntradaDecodificador& entrada, TSaidaDecodificador& saida);
TStatusDecodificacao InflateDCL(TEntradaDecodificador& entrada, TSaidaDecodificador& saida,
                                const TOpcoesInflate& opcoes);

// Implode da DCL, método 10.
TStatusDecodificacao ExplodeDCL(TEntradaDecodificador& entrada, TSaidaDecodificador& saida);

// Membro guardado: copia em pedaços de até kTamanhoBufferDCL bytes até a entrada
// acabar (Concluida) ou uma das duas parar.
TStatusDecodificacao CopiaSemCompressao(TEntradaDecodificador& entrada, TSaidaDecodificador& saida);
