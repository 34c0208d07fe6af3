// Leitor de blocos: transforma a sequência de blocos da fita num fluxo de bytes
// com leituras tipadas (as codificações primitivas do formato de fita).
//
// Todos os inteiros são little-endian, sem alinhamento. Um registro pode
// atravessar a fronteira entre blocos. Não há leitura antecipada: um bloco só é
// buscado quando falta pelo menos mais um byte. Uma leitura que cobre blocos
// inteiros os recebe direto no destino, sem passar pelo buffer do bloco.
//
// Comprimentos lidos da fita são hostis: uma cadeia com contagem acima do limite,
// ou uma leitura maior que os bytes que a fonte sabe ter, levanta
// EBVRegistroInvalido antes de copiar ou alocar qualquer coisa.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/Texto.h"
#include "foundation/Erros.h"

class TKAPThread;  // thread de trabalho em nome da qual a leitura corre (pode ser nula)

// Data e hora: dias inteiros desde 30/12/1899; a fração é a hora do dia.
using TDateTime = double;
// FILETIME: intervalos de 100 ns desde 01/01/1601 (UTC).
using TFileTime = uint64_t;

// Registro truncado ou com um comprimento impossível. Os carregadores dos
// registros trocam esta mensagem pela do registro que estavam lendo.
class EBVRegistroInvalido : public EBVException {
  public:
    EBVRegistroInvalido();
};

// Maior cadeia aceita (em unidades UTF-16): o caminho mais longo do Windows.
inline constexpr int32_t kMaximoUnidadesDaCadeia = 32767;

class TBlockReader {
  public:
    // blockSize < 1: EKAPInvalidTapeBlockSize(0).
    explicit TBlockReader(int32_t blockSize);
    virtual ~TBlockReader();
    TBlockReader(const TBlockReader&) = delete;
    TBlockReader& operator=(const TBlockReader&) = delete;

    // Copia os próximos nBytesToRead bytes do fluxo; 0 ou negativo não faz nada.
    void Read(void* buffer, int32_t nBytesToRead, TKAPThread* _kapThread = nullptr);
    // Lê e descarta n bytes (em pedaços: n não decide alocação).
    void Skip(int64_t n, TKAPThread* _kapThread = nullptr);

    // Contagem Integer n, depois n unidades UTF-16LE; n <= 0 é a cadeia vazia.
    WideString ReadWideString(TKAPThread* _kapThread = nullptr);
    // Os mesmos bytes de ReadWideString (nome usado pelas versões antigas).
    WideString ReadString(TKAPThread* _kapThread = nullptr);

    uint8_t ReadByte(TKAPThread* _kapThread = nullptr);
    uint16_t ReadWord(TKAPThread* _kapThread = nullptr);
    int32_t ReadInteger(TKAPThread* _kapThread = nullptr);
    uint32_t ReadCardinal(TKAPThread* _kapThread = nullptr);
    int64_t ReadInt64(TKAPThread* _kapThread = nullptr);
    bool ReadBoolean(TKAPThread* _kapThread = nullptr);  // qualquer valor ≠ 0 é verdadeiro
    TDateTime ReadDateTime(TKAPThread* _kapThread = nullptr);
    TFileTime ReadFileTime(TKAPThread* _kapThread = nullptr);
    // Lê tamanho(assinatura) bytes e diz se são o texto ASCII dado.
    bool ReadSignature(std::string_view assinatura, TKAPThread* _kapThread = nullptr);

    int32_t BlockSize() const { return blockSize; }
    int32_t BlockUsed() const { return blockUsed; }

    // Endereço lógico do próximo bloco que a fonte entregará, e a fita corrente.
    virtual int64_t PhysicalCurrentPosition() = 0;
    virtual int32_t TapeNumber() = 0;

  protected:
    // Enche buffer com os próximos length bytes do meio.
    virtual void ReadBlock(uint8_t* buffer, int32_t length, TKAPThread* thread) = 0;
    // Bytes que ainda podem ser lidos além do bloco atual, quando a fonte sabe.
    virtual std::optional<int64_t> BytesAlemDoBloco() const { return std::nullopt; }

  private:
    std::optional<int64_t> BytesDisponiveis() const;
    void ExigeDisponiveis(int64_t n) const;

  protected:
    // O buffer do bloco (blockArray), sem zerar: só se lê dele o que um bloco lido
    // acabou de pôr (blockUsed começa no fim). Um leitor por arquivo restaurado:
    // zerar blocos de 256 KiB a cada um pesava numa fita de arquivos pequenos.
    std::unique_ptr<uint8_t[]> block;
    int32_t blockSize;
    int32_t blockUsed;
};
