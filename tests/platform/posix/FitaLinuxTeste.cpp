// Backend de fita do Linux: a tradução de errno e dos bits de estado para os
// códigos Windows, por uma costura falsa (não há drive aqui).
#include <sys/mtio.h>

#include <fcntl.h>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/CodigosErro.h"
#include "platform/posix/FitaLinux.h"

using namespace plataforma;

namespace {

// Bits de mt_gstat, como o st os informa.
constexpr long kEOF = 0x80000000L;
constexpr long kBOT = 0x40000000L;
constexpr long kEOT = 0x20000000L;
constexpr long kSM = 0x10000000L;
constexpr long kEOD = 0x08000000L;
constexpr long kWR_PROT = 0x04000000L;
constexpr long kONLINE = 0x01000000L;
// Cases assign this bit alone to gstat, which also drops kONLINE, to represent a drive with no
// tape loaded.
constexpr long kDR_OPEN = 0x00040000L;

// As chamadas do sistema respondem o que o caso manda e ficam registradas.
class ChamadasFalsas : public ChamadasDeFitaLinux {
  public:
    // Indexed by attempt: {EROFS, 0} refuses the first open and accepts the second. Attempts
    // beyond the end of the list succeed, so an empty list opens at once.
    std::vector<int> errosDeAbertura;  // um por tentativa; 0 = abre
    // One entry per attempt, so its size also tells how many opens were tried.
    std::vector<int> flagsDeAbertura;
    // Returned for whatever operation is asked; the operation is recorded even when it fails.
    int erroDaOperacao = 0;
    std::vector<mtop> operacoes;
    // Online by default, so a case that sets nothing sees a drive with a tape in it.
    long gstat = kONLINE;
    long dsreg = 0;
    // Shared by LeEstado and LePosicao, which fail or succeed together.
    int erroDoEstado = 0;
    long blkno = 0;
    int erroDeLeitura = 0;
    size_t bytesLidos = 0;
    int erroDeGravacao = 0;
    // Zero stands for a complete write, not for a write of zero bytes.
    size_t bytesGravados = 0;
    bool fechado = false;

    // Hands out the fixed descriptor 42 on success and -1 on failure. No device is touched.
    int Abre(const std::string&, int flags, int& fd) override {
        flagsDeAbertura.push_back(flags);
        const size_t i = flagsDeAbertura.size() - 1;
        const int e = i < errosDeAbertura.size() ? errosDeAbertura[i] : 0;
        fd = e == 0 ? 42 : -1;
        return e;
    }
    int Fecha(int fd) override {
        // True only if the descriptor given back is the one Abre handed out.
        fechado = fd == 42;
        return 0;
    }
    int Operacao(int, const mtop& op) override {
        operacoes.push_back(op);
        return erroDaOperacao;
    }
    int LeEstado(int, mtget& estado) override {
        // Clears the whole structure first, so fields the case does not set read as zero instead
        // of leftovers.
        estado = mtget{};
        estado.mt_gstat = gstat;
        estado.mt_dsreg = dsreg;
        return erroDoEstado;
    }
    int LePosicao(int, mtpos& posicao) override {
        posicao.mt_blkno = blkno;
        return erroDoEstado;
    }
    // Reports just a count and an error; the caller's buffer is left untouched, so tests must not
    // look at its contents.
    int Le(int, void*, size_t, size_t& lidos) override {
        lidos = bytesLidos;
        return erroDeLeitura;
    }
    int Grava(int, const void*, size_t n, size_t& gravados) override {
        // With 8 bytes asked for, bytesGravados 3 gives a short write of 3, 0 gives the full 8,
        // and an error gives 0 whatever the other fields say.
        gravados = erroDeGravacao == 0 ? (bytesGravados != 0 ? bytesGravados : n) : 0;
        return erroDeGravacao;
    }
};

// The tape shares the fake with the caller, who can therefore change its answers after the open
// and inspect what was recorded.
std::shared_ptr<Fita> AbreCom(const std::shared_ptr<ChamadasFalsas>& chamadas) {
    std::shared_ptr<Fita> fita;
    EXPECT_EQ(FitaLinux::Abre(chamadas, "/dev/nst0", fita), erro::kSucesso);
    return fita;
}

uint32_t Le(Fita& f) {
    char buffer[64];
    uint32_t lidos = 0;
    return f.LeBloco(buffer, sizeof buffer, lidos);
}

// Asks for 8 bytes, so a fake that accepts 3 yields a short write.
uint32_t Grava(Fita& f) {
    uint32_t gravados = 0;
    return f.GravaBloco("abcdefgh", 8, gravados);
}

uint32_t Espaca(Fita& f, MetodoDePosicao m, int32_t n) {
    // Only the low half carries the count: -1 travels as 0xFFFFFFFF with a high half of 0, so the
    // backend has to take the sign from the low 32 bits.
    return f.DefinePosicao(m, 0, static_cast<uint32_t>(n), 0);
}

// One row: prepara sets the fake's answers, chamada exercises the open tape, and esperado is the
// Windows code that must come back.
struct Caso {
    const char* nome;
    std::function<void(ChamadasFalsas&)> prepara;
    std::function<uint32_t(Fita&)> chamada;
    uint32_t esperado;
};

using M = MetodoDePosicao;

// Builds the table of translations. The same errno means different things depending on the status
// bits and the kind of call: EIO is 1104 with kEOD and 1101 with kEOF, but with no bits it is 23
// on a read and 1117 on a write. kBOT counts only when moving: spacing backwards gives 1102, a
// read still gives 23.
std::vector<Caso> Casos() {
    auto le = [](Fita& f) { return Le(f); };
    auto grava = [](Fita& f) { return Grava(f); };
    // A read that succeeds with zero bytes, where the status bits alone tell what was met. kONLINE
    // is kept so the result is not taken for a missing tape.
    auto leituraZero = [](long g) {
        return [g](ChamadasFalsas& c) {
            c.bytesLidos = 0;
            c.gstat = kONLINE | g;
        };
    };
    // The error comes from the read itself and g adds the status bits that refine it, as in EIO
    // with kEOD.
    auto erroNaLeitura = [](int e, long g) {
        return [e, g](ChamadasFalsas& c) {
            c.erroDeLeitura = e;
            c.gstat = kONLINE | g;
        };
    };
    // Same idea for positioning, marks and settings, which all go through Operacao. The kSM | kEOF
    // row expects 1103, so a setmark wins over a filemark when both bits are present.
    auto erroNaOperacao = [](int e, long g) {
        return [e, g](ChamadasFalsas& c) {
            c.erroDaOperacao = e;
            c.gstat = kONLINE | g;
        };
    };
    return {
        {"leitura com dados", [](ChamadasFalsas& c) { c.bytesLidos = 10; }, le, 0},
        {"leitura 0 num filemark", leituraZero(kEOF), le, 1101},
        {"leitura 0 sem bits é filemark", leituraZero(0), le, 1101},
        {"leitura 0 num setmark", leituraZero(kSM), le, 1103},
        {"leitura 0 no fim dos dados", leituraZero(kEOD), le, 1104},
        {"leitura 0 sem fita", [](ChamadasFalsas& c) { c.gstat = kDR_OPEN; }, le, 1112},
        {"ENOMEM: bloco maior que o pedido", erroNaLeitura(ENOMEM, 0), le, 1106},
        {"EINVAL: contagem que não casa com o bloco fixo", erroNaLeitura(EINVAL, 0), le, 1106},
        {"EIO com GMT_EOD", erroNaLeitura(EIO, kEOD), le, 1104},
        {"EIO com GMT_EOF", erroNaLeitura(EIO, kEOF), le, 1101},
        {"EIO sem bits: registro ilegível", erroNaLeitura(EIO, 0), le, 23},
        {"EIO com BOT na leitura não é início da fita", erroNaLeitura(EIO, kBOT), le, 23},
        {"EIO com a porta aberta", erroNaLeitura(EIO, kDR_OPEN), le, 1112},
        {"ENOMEDIUM", erroNaLeitura(ENOMEDIUM, 0), le, 1112},
        {"gravação completa", [](ChamadasFalsas&) {}, grava, 0},
        {"ENOSPC no fim", [](ChamadasFalsas& c) { c.erroDeGravacao = ENOSPC; }, grava, 1100},
        {"gravação curta", [](ChamadasFalsas& c) { c.bytesGravados = 3; }, grava, 1100},
        {"EROFS: protegida", [](ChamadasFalsas& c) { c.erroDeGravacao = EROFS; }, grava, 19},
        {"EACCES: protegida", [](ChamadasFalsas& c) { c.erroDeGravacao = EACCES; }, grava, 19},
        {"EIO na gravação sem bits", [](ChamadasFalsas& c) { c.erroDeGravacao = EIO; }, grava,
         1117},
        {"filemarks até o fim dos dados", erroNaOperacao(EIO, kEOD),
         [](Fita& f) { return Espaca(f, M::Filemarks, 1); }, 1104},
        {"filemarks para trás até o início", erroNaOperacao(EIO, kBOT),
         [](Fita& f) { return Espaca(f, M::Filemarks, -1); }, 1102},
        {"blocos param num filemark", erroNaOperacao(EIO, kEOF),
         [](Fita& f) { return Espaca(f, M::BlocosRelativos, 5); }, 1101},
        {"blocos param num setmark", erroNaOperacao(EIO, kSM | kEOF),
         [](Fita& f) { return Espaca(f, M::BlocosRelativos, 5); }, 1103},
        {"setmarks até o fim dos dados", erroNaOperacao(EIO, kEOD),
         [](Fita& f) { return Espaca(f, M::Setmarks, 1); }, 1104},
        {"localiza além do fim", erroNaOperacao(EIO, kEOD),
         [](Fita& f) { return Espaca(f, M::BlocoLogico, 99); }, 1104},
        {"EIO perto do fim da fita", erroNaOperacao(EIO, kEOT),
         [](Fita& f) { return f.GravaMarcas(TipoDeMarca::Filemarks, 1); }, 1100},
        {"tamanho de bloco recusado", erroNaOperacao(EINVAL, 0),
         [](Fita& f) { return f.DefineTamanhoDoBloco(12345); }, 87},
        {"operação sem suporte", erroNaOperacao(ENOTTY, 0),
         [](Fita& f) { return f.Prepara(Preparo::Trava); }, 1},
        {"setmarks sem suporte do drive", erroNaOperacao(EINVAL, 0),
         [](Fita& f) { return f.GravaMarcas(TipoDeMarca::Setmarks, 1); }, 87},
        {"rebobinar sem fita", erroNaOperacao(ENOMEDIUM, 0),
         [](Fita& f) { return Espaca(f, M::Rebobina, 0); }, 1112},
        {"estado com fita", [](ChamadasFalsas&) {}, [](Fita& f) { return f.Estado(); }, 0},
        {"estado com a porta aberta", [](ChamadasFalsas& c) { c.gstat = kDR_OPEN; },
         [](Fita& f) { return f.Estado(); }, 1112},
        {"estado fora de linha", [](ChamadasFalsas& c) { c.gstat = 0; },
         [](Fita& f) { return f.Estado(); }, 1112},
        {"parâmetros da mídia sem fita", [](ChamadasFalsas& c) { c.gstat = kDR_OPEN; },
         [](Fita& f) {
             // The media parameters need a tape and give 1112 without one, unlike the drive
             // parameters in the next row.
             ParametrosDaMidia m;
             return f.LeParametrosDaMidia(m);
         },
         1112},
        {"parâmetros do drive sem fita", [](ChamadasFalsas& c) { c.gstat = kDR_OPEN; },
         [](Fita& f) {
             // The drive can describe itself while empty, so the same open door that fails the
             // media query gives 0 here.
             ParametrosDoDrive p;
             return f.LeParametrosDoDrive(p);
         },
         0},
        {"filemarks seguidos: o st não oferece", [](ChamadasFalsas&) {},
         [](Fita& f) { return Espaca(f, M::FilemarksSequenciais, 2); }, 1},
        {"formatar: não oferecido", [](ChamadasFalsas&) {},
         [](Fita& f) { return f.Prepara(Preparo::Formata); }, 1},
    };
}

TEST(FitaLinuxTeste, ErrnoEEstado_ViramCodigosWindows) {
    for (const auto& caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        // A new fake for each row keeps errors and recorded calls from carrying over to the next.
        auto chamadas = std::make_shared<ChamadasFalsas>();
        auto fita = AbreCom(chamadas);
        // Runs after the open, so the errors and status bits of the row reach only the call under
        // test.
        caso.prepara(*chamadas);
        EXPECT_EQ(caso.chamada(*fita), caso.esperado);
    }
}

TEST(FitaLinuxTeste, Abertura_TraduzOErroEAbreProtegidaSoParaLeitura) {
    struct CasoDeAbertura {
        const char* nome;
        std::vector<int> erros;
        uint32_t esperado;
        size_t tentativas;
    };
    // EROFS and EACCES earn a second attempt, for reading only; the other errors, EPERM among
    // them, end at the first. Two EACCES in a row give 5 after two attempts.
    const CasoDeAbertura casos[] = {
        {"abre", {0}, 0, 1},
        {"não existe", {ENOENT}, 2, 1},
        {"sem dispositivo", {ENXIO}, 2, 1},
        {"já aberto por outro", {EBUSY}, 32, 1},
        {"sem permissão", {EPERM}, 5, 1},
        {"protegida: abre para leitura", {EROFS, 0}, 0, 2},
        {"sem permissão de escrita: abre para leitura", {EACCES, 0}, 0, 2},
        {"sem permissão alguma", {EACCES, EACCES}, 5, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto chamadas = std::make_shared<ChamadasFalsas>();
        chamadas->errosDeAbertura = c.erros;
        std::shared_ptr<Fita> fita;
        EXPECT_EQ(FitaLinux::Abre(chamadas, "/dev/nst0", fita), c.esperado);
        // A tape is returned exactly when the open succeeds; on error the pointer stays null.
        EXPECT_EQ(fita != nullptr, c.esperado == 0);
        // Must stop the test on a mismatch, since the lines below index this vector.
        ASSERT_EQ(chamadas->flagsDeAbertura.size(), c.tentativas);
        // Read and write is always tried first. O_NONBLOCK lets the st driver open the device even
        // with no tape ready.
        EXPECT_EQ(chamadas->flagsDeAbertura[0], O_RDWR | O_NONBLOCK);
        if (c.tentativas == 2) {
            EXPECT_EQ(chamadas->flagsDeAbertura[1], O_RDONLY | O_NONBLOCK);
        }
    }
}

TEST(FitaLinuxTeste, Posicoes_EContagens_ViramAsOperacoesMtio) {
    struct CasoDeOperacao {
        const char* nome;
        MetodoDePosicao metodo;
        uint32_t baixo, alto;
        short op;
        int contagem;
    };
    // The sign picks the direction and the count sent is always positive: 0xFFFFFFFD is -3 as a
    // signed 32-bit number, hence MTBSS with 3. Rewinding and going to the end of data carry a
    // count of 1.
    const CasoDeOperacao casos[] = {
        {"rebobina", M::Rebobina, 0, 0, MTREW, 1},
        {"localiza 5", M::BlocoLogico, 5, 0, MTSEEK, 5},
        {"fim dos dados", M::FimDosDados, 0, 0, MTEOM, 1},
        {"1 filemark", M::Filemarks, 1, 0, MTFSF, 1},
        {"-1 filemark: metade baixa toda em 1", M::Filemarks, 0xFFFFFFFF, 0, MTBSF, 1},
        {"-3 setmarks", M::Setmarks, 0xFFFFFFFD, 0, MTBSS, 3},
        {"2 setmarks", M::Setmarks, 2, 0, MTFSS, 2},
        {"4 blocos", M::BlocosRelativos, 4, 0, MTFSR, 4},
        {"-2 blocos", M::BlocosRelativos, 0xFFFFFFFE, 0, MTBSR, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto chamadas = std::make_shared<ChamadasFalsas>();
        auto fita = AbreCom(chamadas);
        EXPECT_EQ(fita->DefinePosicao(c.metodo, 0, c.baixo, c.alto), erro::kSucesso);
        // Each request must become a single operation; stopping here also protects the indexing
        // below.
        ASSERT_EQ(chamadas->operacoes.size(), 1u);
        EXPECT_EQ(chamadas->operacoes[0].mt_op, c.op);
        EXPECT_EQ(chamadas->operacoes[0].mt_count, c.contagem);
    }
    // Endereço que não cabe no int do MTSEEK; contagem zero não chama nada.
    auto chamadas = std::make_shared<ChamadasFalsas>();
    auto fita = AbreCom(chamadas);
    // A high half of 1 means block 4294967296, too large for the int count of mtop, so it is
    // refused before reaching the driver.
    EXPECT_EQ(fita->DefinePosicao(M::BlocoLogico, 0, 0, 1), erro::kParametroInvalido);
    // Moving by zero marks succeeds without issuing an operation; the empty list below confirms
    // both cases.
    EXPECT_EQ(fita->DefinePosicao(M::Filemarks, 0, 0, 0), erro::kSucesso);
    EXPECT_TRUE(chamadas->operacoes.empty());
}

TEST(FitaLinuxTeste, PosicaoEParametros_VemDoDriver) {
    auto chamadas = std::make_shared<ChamadasFalsas>();
    auto fita = AbreCom(chamadas);
    chamadas->blkno = 77;
    // The high half starts at 9 so that a backend that forgot to fill it would not produce 77.
    uint32_t part = 9, baixo = 0, alto = 9;
    EXPECT_EQ(fita->LePosicao(TipoDePosicao::Logica, part, baixo, alto), erro::kSucesso);
    EXPECT_EQ(JuntaPosicao(baixo, alto), 77u);

    chamadas->gstat = kONLINE | kWR_PROT;
    // The st driver reports the block size in the low bits of mt_dsreg; 65536 placed there must
    // come back unchanged in BlockSize.
    chamadas->dsreg = 65536L << MT_ST_BLKSIZE_SHIFT;
    ParametrosDaMidia midia;
    ASSERT_EQ(fita->LeParametrosDaMidia(midia), erro::kSucesso);
    EXPECT_TRUE(midia.WriteProtected);
    EXPECT_EQ(midia.BlockSize, 65536u);

    ParametrosDoDrive drive;
    ASSERT_EQ(fita->LeParametrosDoDrive(drive), erro::kSucesso);
    // Capabilities are checked bit by bit, so the backend may announce others without breaking
    // this test.
    EXPECT_EQ(drive.FeaturesHigh & 0x80000000u, 0u);
    EXPECT_NE(drive.FeaturesHigh & recursoAlto::kDefineTamanhoBloco, 0u);
    EXPECT_NE(drive.FeaturesLow & recursoBaixo::kBlocoVariavel, 0u);

    // Dropping the last reference to the tape must close the descriptor. The test still holds the
    // fake, so its flag can be read afterwards.
    fita.reset();
    EXPECT_TRUE(chamadas->fechado);
}

TEST(FitaLinuxTeste, Marcas_EApagamento_UsamAsOperacoesCertas) {
    auto chamadas = std::make_shared<ChamadasFalsas>();
    auto fita = AbreCom(chamadas);
    EXPECT_EQ(fita->GravaMarcas(TipoDeMarca::Filemarks, 2), 0u);
    EXPECT_EQ(fita->GravaMarcas(TipoDeMarca::Setmarks, 1), 0u);
    EXPECT_EQ(fita->Apaga(TipoDeApagamento::Longo), 0u);
    EXPECT_EQ(fita->Prepara(Preparo::Descarrega), 0u);
    // Size zero is a valid request: in the st driver it selects variable-length blocks.
    EXPECT_EQ(fita->DefineTamanhoDoBloco(0), 0u);
    // The operations are recorded in call order, one for each of the five calls above; the indexes
    // below depend on that.
    ASSERT_EQ(chamadas->operacoes.size(), 5u);
    EXPECT_EQ(chamadas->operacoes[0].mt_op, MTWEOF);
    EXPECT_EQ(chamadas->operacoes[0].mt_count, 2);
    EXPECT_EQ(chamadas->operacoes[1].mt_op, MTWSM);
    EXPECT_EQ(chamadas->operacoes[2].mt_op, MTERASE);
    EXPECT_EQ(chamadas->operacoes[2].mt_count, 1);
    EXPECT_EQ(chamadas->operacoes[3].mt_op, MTOFFL);
    EXPECT_EQ(chamadas->operacoes[4].mt_op, MTSETBLK);
    EXPECT_EQ(chamadas->operacoes[4].mt_count, 0);
}

}  // namespace
