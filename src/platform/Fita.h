// Fita: as primitivas de fita em termos Windows.
//
// Um dispositivo de fita aberto (por número, com exclusividade: AbreFita em
// UnidadesDeFita.h) oferece as chamadas da interface de fita do Windows, cada uma
// respondendo um código de erro Windows (CodigosErro.h; 0 = sucesso): 1101 filemark,
// 1102 início da mídia, 1103 setmark, 1104 fim dos dados, 1106 tamanho de bloco
// inválido, 1110 mídia trocada, 1112 sem mídia, 23 registro ilegível...
// Nada aqui lança exceções: quem chama decide (CheckTapeResult).
//
// Backends: a unidade virtual sobre imagens (FitaVirtual.h), o driver st do Linux
// (posix/FitaLinux.h) e a interface de fita do Windows (win32/FitaWindows.h). Quem chama testa as
// características (FeaturesLow/FeaturesHigh), nunca o tipo do backend.
#pragma once

#include <cstdint>

namespace plataforma {

// Características do drive (TAPE_GET_DRIVE_PARAMETERS.FeaturesLow).
namespace recursoBaixo {
inline constexpr uint32_t kParticoesFixas = 0x00000001;          // TAPE_DRIVE_FIXED
inline constexpr uint32_t kParticoesSelecionaveis = 0x00000002;  // TAPE_DRIVE_SELECT
inline constexpr uint32_t kParticoesIniciador = 0x00000004;      // TAPE_DRIVE_INITIATOR
inline constexpr uint32_t kApagaCurto = 0x00000010;              // TAPE_DRIVE_ERASE_SHORT
inline constexpr uint32_t kApagaLongo = 0x00000020;              // TAPE_DRIVE_ERASE_LONG
inline constexpr uint32_t kApagaSoNoInicio = 0x00000040;         // TAPE_DRIVE_ERASE_BOP_ONLY
inline constexpr uint32_t kApagaImediato = 0x00000080;           // TAPE_DRIVE_ERASE_IMMEDIATE
inline constexpr uint32_t kCapacidade = 0x00000100;              // TAPE_DRIVE_TAPE_CAPACITY
inline constexpr uint32_t kRestante = 0x00000200;                // TAPE_DRIVE_TAPE_REMAINING
inline constexpr uint32_t kBlocoFixo = 0x00000400;               // TAPE_DRIVE_FIXED_BLOCK
inline constexpr uint32_t kBlocoVariavel = 0x00000800;           // TAPE_DRIVE_VARIABLE_BLOCK
inline constexpr uint32_t kProtecaoDeGravacao = 0x00001000;      // TAPE_DRIVE_WRITE_PROTECT
inline constexpr uint32_t kTamanhoZonaFim = 0x00002000;          // TAPE_DRIVE_EOT_WZ_SIZE
inline constexpr uint32_t kECC = 0x00010000;                     // TAPE_DRIVE_ECC
inline constexpr uint32_t kCompressao = 0x00020000;              // TAPE_DRIVE_COMPRESSION
inline constexpr uint32_t kPreenchimento = 0x00040000;           // TAPE_DRIVE_PADDING
inline constexpr uint32_t kInformaSetmarks = 0x00080000;         // TAPE_DRIVE_REPORT_SMKS
inline constexpr uint32_t kLeBlocoAbsoluto = 0x00100000;         // TAPE_DRIVE_GET_ABSOLUTE_BLK
inline constexpr uint32_t kLeBlocoLogico = 0x00200000;           // TAPE_DRIVE_GET_LOGICAL_BLK
inline constexpr uint32_t kDefineZonaFim = 0x00400000;           // TAPE_DRIVE_SET_EOT_WZ_SIZE
inline constexpr uint32_t kEjeta = 0x01000000;                   // TAPE_DRIVE_EJECT_MEDIA
inline constexpr uint32_t kPedeLimpeza = 0x02000000;             // TAPE_DRIVE_CLEAN_REQUESTS
inline constexpr uint32_t kCompressaoSoNoInicio = 0x04000000;    // TAPE_DRIVE_SET_CMP_BOP_ONLY
}  // namespace recursoBaixo

// Características da palavra alta (FeaturesHigh). As constantes do Windows levam o
// bit 31 como marcador (TAPE_DRIVE_HIGH_FEATURES); o drive informa FeaturesHigh SEM
// ele, como o Windows. Testar com (FeaturesHigh & constante) != 0.
namespace recursoAlto {
inline constexpr uint32_t kMarcador = 0x80000000;               // TAPE_DRIVE_HIGH_FEATURES
inline constexpr uint32_t kCarregaDescarrega = 0x80000001;      // TAPE_DRIVE_LOAD_UNLOAD
inline constexpr uint32_t kTensiona = 0x80000002;               // TAPE_DRIVE_TENSION
inline constexpr uint32_t kTrava = 0x80000004;                  // TAPE_DRIVE_LOCK_UNLOCK
inline constexpr uint32_t kRebobinaImediato = 0x80000008;       // TAPE_DRIVE_REWIND_IMMEDIATE
inline constexpr uint32_t kDefineTamanhoBloco = 0x80000010;     // TAPE_DRIVE_SET_BLOCK_SIZE
inline constexpr uint32_t kCarregaImediato = 0x80000020;        // TAPE_DRIVE_LOAD_UNLD_IMMED
inline constexpr uint32_t kTensionaImediato = 0x80000040;       // TAPE_DRIVE_TENSION_IMMED
inline constexpr uint32_t kTravaImediato = 0x80000080;          // TAPE_DRIVE_LOCK_UNLK_IMMED
inline constexpr uint32_t kDefineECC = 0x80000100;              // TAPE_DRIVE_SET_ECC
inline constexpr uint32_t kDefineCompressao = 0x80000200;       // TAPE_DRIVE_SET_COMPRESSION
inline constexpr uint32_t kDefinePreenchimento = 0x80000400;    // TAPE_DRIVE_SET_PADDING
inline constexpr uint32_t kDefineInformaSetmarks = 0x80000800;  // TAPE_DRIVE_SET_REPORT_SMKS
inline constexpr uint32_t kBlocoAbsoluto = 0x80001000;          // TAPE_DRIVE_ABSOLUTE_BLK
inline constexpr uint32_t kBlocoAbsolutoImediato = 0x80002000;  // TAPE_DRIVE_ABS_BLK_IMMED
inline constexpr uint32_t kBlocoLogico = 0x80004000;            // TAPE_DRIVE_LOGICAL_BLK
inline constexpr uint32_t kBlocoLogicoImediato = 0x80008000;    // TAPE_DRIVE_LOG_BLK_IMMED
inline constexpr uint32_t kFimDosDados = 0x80010000;            // TAPE_DRIVE_END_OF_DATA
inline constexpr uint32_t kBlocosRelativos = 0x80020000;        // TAPE_DRIVE_RELATIVE_BLKS
inline constexpr uint32_t kFilemarks = 0x80040000;              // TAPE_DRIVE_FILEMARKS
inline constexpr uint32_t kFilemarksSequenciais = 0x80080000;   // TAPE_DRIVE_SEQUENTIAL_FMKS
inline constexpr uint32_t kSetmarks = 0x80100000;               // TAPE_DRIVE_SETMARKS
inline constexpr uint32_t kSetmarksSequenciais = 0x80200000;    // TAPE_DRIVE_SEQUENTIAL_SMKS
inline constexpr uint32_t kPosicionaParaTras = 0x80400000;      // TAPE_DRIVE_REVERSE_POSITION
inline constexpr uint32_t kEspacaImediato = 0x80800000;         // TAPE_DRIVE_SPACE_IMMEDIATE
inline constexpr uint32_t kGravaSetmarks = 0x81000000;          // TAPE_DRIVE_WRITE_SETMARKS
inline constexpr uint32_t kGravaFilemarks = 0x82000000;         // TAPE_DRIVE_WRITE_FILEMARKS
inline constexpr uint32_t kGravaFilemarksCurtos = 0x84000000;   // TAPE_DRIVE_WRITE_SHORT_FMKS
inline constexpr uint32_t kGravaFilemarksLongos = 0x88000000;   // TAPE_DRIVE_WRITE_LONG_FMKS
inline constexpr uint32_t kGravaMarcaImediato = 0x90000000;     // TAPE_DRIVE_WRITE_MARK_IMMED
inline constexpr uint32_t kFormata = 0xA0000000;                // TAPE_DRIVE_FORMAT
inline constexpr uint32_t kFormataImediato = 0xC0000000;        // TAPE_DRIVE_FORMAT_IMMEDIATE
}  // namespace recursoAlto

// TAPE_GET_DRIVE_PARAMETERS (32 bytes no Windows; ver ParaBytes/DeBytes).
struct ParametrosDoDrive {
    bool ECC = false;
    bool Compression = false;
    bool DataPadding = false;
    bool ReportSetmarks = false;
    uint32_t DefaultBlockSize = 0;
    uint32_t MaximumBlockSize = 0;
    uint32_t MinimumBlockSize = 0;
    uint32_t MaximumPartitionCount = 0;
    uint32_t FeaturesLow = 0;
    uint32_t FeaturesHigh = 0;  // sem o bit 31
    uint32_t EOTWarningZoneSize = 0;
};

// A imagem de 32 bytes do registro do sistema (little-endian), para quem guarda o
// bloco de parâmetros como o programa o recebe.
inline constexpr uint32_t kTamanhoParametrosDoDrive = 32;
inline void ParaBytes(const ParametrosDoDrive& p, uint8_t (&bytes)[kTamanhoParametrosDoDrive]) {
    bytes[0] = p.ECC;
    bytes[1] = p.Compression;
    bytes[2] = p.DataPadding;
    bytes[3] = p.ReportSetmarks;
    const uint32_t palavras[7] = {p.DefaultBlockSize,      p.MaximumBlockSize, p.MinimumBlockSize,
                                  p.MaximumPartitionCount, p.FeaturesLow,      p.FeaturesHigh,
                                  p.EOTWarningZoneSize};
    for (int i = 0; i < 7; ++i) {
        for (int b = 0; b < 4; ++b) {
            bytes[4 + 4 * i + b] = static_cast<uint8_t>(palavras[i] >> (8 * b));
        }
    }
}

inline ParametrosDoDrive DeBytes(const uint8_t (&bytes)[kTamanhoParametrosDoDrive]) {
    auto palavra = [&](int i) {
        const uint8_t* q = bytes + 4 + 4 * i;
        return static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 8 |
               static_cast<uint32_t>(q[2]) << 16 | static_cast<uint32_t>(q[3]) << 24;
    };
    ParametrosDoDrive p;
    p.ECC = bytes[0] != 0;
    p.Compression = bytes[1] != 0;
    p.DataPadding = bytes[2] != 0;
    p.ReportSetmarks = bytes[3] != 0;
    p.DefaultBlockSize = palavra(0);
    p.MaximumBlockSize = palavra(1);
    p.MinimumBlockSize = palavra(2);
    p.MaximumPartitionCount = palavra(3);
    p.FeaturesLow = palavra(4);
    p.FeaturesHigh = palavra(5);
    p.EOTWarningZoneSize = palavra(6);
    return p;
}

// TAPE_SET_DRIVE_PARAMETERS.
struct DefinicaoDoDrive {
    bool ECC = false;
    bool Compression = false;
    bool DataPadding = false;
    bool ReportSetmarks = false;
    uint32_t EOTWarningZoneSize = 0;
};

// TAPE_GET_MEDIA_PARAMETERS.
struct ParametrosDaMidia {
    int64_t Capacity = 0;    // bytes
    int64_t Remaining = 0;   // bytes
    uint32_t BlockSize = 0;  // 0: blocos de tamanho variável
    uint32_t PartitionCount = 0;
    bool WriteProtected = false;
};

// Métodos de SetTapePosition (valores do Windows).
enum class MetodoDePosicao : uint32_t {
    Rebobina = 0,              // TAPE_REWIND
    BlocoAbsoluto = 1,         // TAPE_ABSOLUTE_BLOCK
    BlocoLogico = 2,           // TAPE_LOGICAL_BLOCK
    BlocoPseudoLogico = 3,     // TAPE_PSEUDO_LOGICAL_BLOCK
    FimDosDados = 4,           // TAPE_SPACE_END_OF_DATA
    BlocosRelativos = 5,       // TAPE_SPACE_RELATIVE_BLOCKS
    Filemarks = 6,             // TAPE_SPACE_FILEMARKS
    FilemarksSequenciais = 7,  // TAPE_SPACE_SEQUENTIAL_FMKS
    Setmarks = 8,              // TAPE_SPACE_SETMARKS
    SetmarksSequenciais = 9,   // TAPE_SPACE_SEQUENTIAL_SMKS
};

// Tipos de GetTapePosition.
enum class TipoDePosicao : uint32_t {
    Absoluta = 0,      // TAPE_ABSOLUTE_POSITION
    Logica = 1,        // TAPE_LOGICAL_POSITION
    PseudoLogica = 2,  // TAPE_PSEUDO_LOGICAL_POSITION
};

// Operações de PrepareTape.
enum class Preparo : uint32_t {
    Carrega = 0,     // TAPE_LOAD
    Descarrega = 1,  // TAPE_UNLOAD
    Tensiona = 2,    // TAPE_TENSION
    Trava = 3,       // TAPE_LOCK
    Destrava = 4,    // TAPE_UNLOCK
    Formata = 5,     // TAPE_FORMAT
};

// Tipos de WriteTapemark.
enum class TipoDeMarca : uint32_t {
    Setmarks = 0,         // TAPE_SETMARKS
    Filemarks = 1,        // TAPE_FILEMARKS
    FilemarksCurtos = 2,  // TAPE_SHORT_FILEMARKS
    FilemarksLongos = 3,  // TAPE_LONG_FILEMARKS
};

// Tipos de EraseTape.
enum class TipoDeApagamento : uint32_t {
    Curto = 0,  // TAPE_ERASE_SHORT
    Longo = 1,  // TAPE_ERASE_LONG
};

// Posições de 64 bits em duas metades, como nas chamadas do sistema.
inline uint64_t JuntaPosicao(uint32_t baixo, uint32_t alto) {
    return (static_cast<uint64_t>(alto) << 32) | baixo;
}
inline void DividePosicao(uint64_t posicao, uint32_t& baixo, uint32_t& alto) {
    baixo = static_cast<uint32_t>(posicao);
    alto = static_cast<uint32_t>(posicao >> 32);
}

// Um dispositivo de fita aberto. Fechar = destruir (libera a exclusividade).
// Usado por uma thread de cada vez.
//
// Mídia trocada e sem mídia: depois de uma troca de fita, a primeira chamada que
// não seja Prepara(Carrega/Descarrega) responde 1110 uma vez, sem fazer nada (quem
// chama repete). Sem fita, toda chamada que precisa da mídia responde 1112; as que
// não precisam são LeParametrosDoDrive, DefineParametrosDoDrive e
// Prepara(Carrega/Descarrega).
class Fita {
  public:
    virtual ~Fita() = default;

    // GetTapeParameters(GET_TAPE_DRIVE_INFORMATION).
    virtual uint32_t LeParametrosDoDrive(ParametrosDoDrive& saida) = 0;
    // GetTapeParameters(GET_TAPE_MEDIA_INFORMATION).
    virtual uint32_t LeParametrosDaMidia(ParametrosDaMidia& saida) = 0;
    // SetTapeParameters(SET_TAPE_MEDIA_INFORMATION): 0 = blocos variáveis.
    virtual uint32_t DefineTamanhoDoBloco(uint32_t tamanho) = 0;
    // SetTapeParameters(SET_TAPE_DRIVE_INFORMATION).
    virtual uint32_t DefineParametrosDoDrive(const DefinicaoDoDrive& definicao) = 0;
    // PrepareTape.
    virtual uint32_t Prepara(Preparo operacao, bool imediato = false) = 0;
    // SetTapePosition. Para os espaçamentos (blocos, marcas) a contagem é a metade
    // baixa lida como inteiro de 32 bits com sinal (-1 = 0xFFFFFFFF, alto 0); para
    // os blocos absoluto e lógico o endereço é JuntaPosicao(baixo, alto).
    // A partição é ignorada (fitas de uma partição só).
    virtual uint32_t DefinePosicao(MetodoDePosicao metodo, uint32_t particao, uint32_t baixo,
                                   uint32_t alto, bool imediato = false) = 0;
    // GetTapePosition. Filemarks e setmarks ocupam um endereço cada.
    virtual uint32_t LePosicao(TipoDePosicao tipo, uint32_t& particao, uint32_t& baixo,
                               uint32_t& alto) = 0;
    // ReadFile de um bloco: lidos recebe o comprimento do bloco (nunca mais que n).
    virtual uint32_t LeBloco(void* destino, uint32_t n, uint32_t& lidos) = 0;
    // WriteFile de um bloco de n bytes.
    virtual uint32_t GravaBloco(const void* origem, uint32_t n, uint32_t& gravados) = 0;
    // WriteTapemark.
    virtual uint32_t GravaMarcas(TipoDeMarca tipo, uint32_t quantidade, bool imediato = false) = 0;
    // EraseTape: apaga da posição atual até o fim.
    virtual uint32_t Apaga(TipoDeApagamento tipo, bool imediato = false) = 0;
    // GetTapeStatus: 0 quando o drive está pronto com uma fita.
    virtual uint32_t Estado() = 0;
};

}  // namespace plataforma
