// Leitura dos registros ZIP: a fonte de bytes e a regra das leituras curtas.
//
// Os registros leem "na posição atual do arquivo" por uma TFonteZip: o disco ou
// parte aberto (TFonteArquivo), um buffer (TFonteMemoria) ou o leitor que passa
// de um disco ao seguinte (TLeitorDeDiscos, PartesEDiscos.h). Uma fonte pode
// entregar menos bytes que o pedido sem ter chegado ao fim; só 0 bytes sem erro
// é o fim (do disco atual).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Texto.h"
#include "platform/Arquivos.h"

class TFonteZip {
  public:
    virtual ~TFonteZip() = default;
    // Lê até n bytes; lidos = 0 com retorno 0 é o fim. Retorno: código Windows.
    virtual uint32_t Le(void* destino, uint32_t n, uint32_t& lidos) = 0;
    virtual uint32_t Posiciona(int64_t deslocamento, plataforma::Origem origem,
                               uint64_t* novaPosicao = nullptr) = 0;
    // Tamanho do disco ou parte atual.
    virtual uint32_t Tamanho(uint64_t& tamanho) = 0;
};

// Leitura antecipada de um arquivo aberto. Os registros de um ZIP vêm em pedaços
// de dezenas de bytes (cabeçalho, nome, extra, descritor); o buffer os junta numa
// leitura só, e um posicionamento dentro do que já foi lido não vai ao sistema.
// Vive mais que as fontes que o usam (o motor o guarda junto do arquivo aberto);
// quem reabre ou posiciona o arquivo por fora chama Descarta.
class TBufferDeLeitura {
  public:
    static constexpr uint32_t kTamanho = 64 * 1024;
    // Pedidos deste tamanho com o buffer vazio vão direto ao destino.
    static constexpr uint32_t kLeituraDireta = 8 * 1024;

    void Descarta() {
        pInicio = pFim = 0;
        pPosicaoConhecida = false;
    }

  private:
    friend class TFonteArquivo;
    std::vector<uint8_t> pDados;  // alocado na primeira leitura
    uint32_t pInicio = 0;         // próximo byte a entregar
    uint32_t pFim = 0;            // fim do que veio do arquivo
    // Posição no arquivo de pDados[pFim] (= posição do sistema), quando conhecida.
    uint64_t pPosicaoDoFim = 0;
    bool pPosicaoConhecida = false;
};

// Um arquivo aberto da plataforma (não é dono dele nem do buffer), lido direto ou
// através de um TBufferDeLeitura. Fechado: erro 6 em tudo.
class TFonteArquivo : public TFonteZip {
  public:
    explicit TFonteArquivo(plataforma::Arquivo& arquivo, TBufferDeLeitura* buffer = nullptr)
        : pArquivo(arquivo), pBuffer(buffer) {}
    uint32_t Le(void* destino, uint32_t n, uint32_t& lidos) override;
    uint32_t Posiciona(int64_t deslocamento, plataforma::Origem origem,
                       uint64_t* novaPosicao = nullptr) override;
    uint32_t Tamanho(uint64_t& tamanho) override;

  private:
    uint32_t LeComBuffer(TBufferDeLeitura& b, void* destino, uint32_t n, uint32_t& lidos);
    uint32_t PosicionaComBuffer(TBufferDeLeitura& b, int64_t deslocamento,
                                plataforma::Origem origem, uint64_t* novaPosicao);

    plataforma::Arquivo& pArquivo;
    TBufferDeLeitura* pBuffer;
};

// Bytes em memória, entregues em pedaços de no máximo `pedaco` bytes (0: sem
// limite), como uma fonte lenta.
class TFonteMemoria : public TFonteZip {
  public:
    explicit TFonteMemoria(std::vector<uint8_t> bytes, uint32_t pedaco = 0);
    uint32_t Le(void* destino, uint32_t n, uint32_t& lidos) override;
    uint32_t Posiciona(int64_t deslocamento, plataforma::Origem origem,
                       uint64_t* novaPosicao = nullptr) override;
    uint32_t Tamanho(uint64_t& tamanho) override;
    uint64_t Posicao() const { return pPosicao; }

  private:
    std::vector<uint8_t> pBytes;
    uint32_t pPedaco;
    uint64_t pPosicao = 0;
};

// Lê exatamente n bytes (juntando pedaços). 0 bytes no fim: EDCLEOD (vazia);
// qualquer outra contagem, ou erro de leitura: EFileRead(nomeArquivo).
void LeRegistro(TFonteZip& fonte, void* destino, uint32_t n, const WideString& nomeArquivo);
// Lê exatamente n bytes de um campo do meio do registro: menos que isso, mesmo
// 0, é EFileRead(nomeArquivo).
void LeCampo(TFonteZip& fonte, void* destino, uint32_t n, const WideString& nomeArquivo);
// Junta pedaços até n bytes, o fim ou um erro; devolve quantos vieram.
uint32_t LeAteOFim(TFonteZip& fonte, void* destino, uint32_t n, uint32_t& erro);

// Inteiros little-endian de um registro já lido.
inline uint16_t LeU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LeU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t LeU64(const uint8_t* p) {
    return static_cast<uint64_t>(LeU32(p)) | (static_cast<uint64_t>(LeU32(p + 4)) << 32);
}

// Os n bytes de um campo de tamanho variável (nome, campo extra), lidos por
// LeCampo: na pilha quando cabem, como nos nomes e campos extras comuns, sem
// alocar memória a cada registro; os maiores vão para a memória livre.
class TBytesDoCampo {
  public:
    TBytesDoCampo(TFonteZip& fonte, uint32_t n, const WideString& nomeArquivo);
    TBytesDoCampo(const TBytesDoCampo&) = delete;
    TBytesDoCampo& operator=(const TBytesDoCampo&) = delete;

    std::string_view Bytes() const { return {pDados, pTamanho}; }
    const uint8_t* Dados() const { return reinterpret_cast<const uint8_t*>(pDados); }
    uint32_t Tamanho() const { return pTamanho; }

  private:
    static constexpr uint32_t kNaPilha = 256;
    char pPilha[kNaPilha];
    std::string pGrande;
    char* pDados;
    uint32_t pTamanho;
};

// Nome de n bytes: UTF-16LE quando unicode (n/2 caracteres), senão 8 bits por
// DecodificaNomeZip. Nos dois casos um caractere nulo termina o nome.
WideString DecodificaNomeRegistro(std::string_view bytes, bool unicode);
// Lê o nome de n bytes (inteiro, senão EFileRead) e o decodifica.
WideString LeNomeRegistro(TFonteZip& fonte, uint16_t n, bool unicode,
                          const WideString& nomeArquivo);
