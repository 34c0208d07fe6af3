// Backend de fita do Windows pela costura: os argumentos que cada primitiva passa
// à interface de fita do sistema, a conversão dos blocos de parâmetros e os
// códigos do sistema repassados como vêm. (O Wine não tem drives de fita: o
// dispositivo de verdade só é tentado no fim, para ver que a falta dá 2.)
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodigosErro.h"
#include "platform/UnidadesDeFita.h"
#include "platform/win32/FitaWindows.h"

namespace {

using namespace plataforma;

// Cada chamada vira uma linha "nome arg arg..."; a resposta vem de uma tabela.
class ChamadasGravadas : public ChamadasDeFitaWindows {
  public:
    // Calls in the order they arrived, which lets the tests check both the arguments and that
    // nothing extra was called.
    std::vector<std::string> linhas;
    // Abre returns it too: set before opening it makes the opening fail, set afterwards it makes
    // the later primitives fail.
    uint32_t resposta = 0;  // para todas as chamadas
    TAPE_GET_DRIVE_PARAMETERS drive{};
    TAPE_GET_MEDIA_PARAMETERS midia{};
    // In the order partition, low half, high half, as LePosicao hands them out.
    DWORD posicao[3] = {0, 0, 0};
    // Holds the latest call alone; each DefineParametros overwrites it.
    std::string definidos;  // o bloco recebido por DefineParametros

    // Hands out the made-up handle 77, which the other lines then show, proving the backend passes
    // on what it was given. The handle is filled in even when resposta is an error. The path is
    // narrowed character by character, enough for ASCII device names.
    uint32_t Abre(const std::wstring& caminho, HANDLE& h) override {
        linhas.push_back("Abre " + std::string(caminho.begin(), caminho.end()));
        h = reinterpret_cast<HANDLE>(intptr_t{77});
        return resposta;
    }
    void Fecha(HANDLE h) override { linhas.push_back("Fecha " + N(h)); }
    // Records the size the backend announced, then copies the whole prepared structure, whatever
    // resposta says. An operation other than GET_TAPE_DRIVE_INFORMATION is answered with the media
    // block.
    uint32_t LeParametros(HANDLE h, DWORD operacao, DWORD& tamanho, void* bloco) override {
        linhas.push_back("LeParametros " + N(h) + " " + std::to_string(operacao) + " " +
                         std::to_string(tamanho));
        if (operacao == GET_TAPE_DRIVE_INFORMATION) {
            memcpy(bloco, &drive, sizeof drive);
        } else {
            memcpy(bloco, &midia, sizeof midia);
        }
        return resposta;
    }
    // The block is void*, so operacao decides how it is read. Drive settings become four digits
    // (ECC, Compression, DataPadding, ReportSetmarks), a space and the warning zone: "0101 7"
    // means compression and setmark reporting on, zone 7.
    uint32_t DefineParametros(HANDLE h, DWORD operacao, void* bloco) override {
        linhas.push_back("DefineParametros " + N(h) + " " + std::to_string(operacao));
        if (operacao == SET_TAPE_MEDIA_INFORMATION) {
            definidos = std::to_string(static_cast<TAPE_SET_MEDIA_PARAMETERS*>(bloco)->BlockSize);
        } else {
            const auto* d = static_cast<TAPE_SET_DRIVE_PARAMETERS*>(bloco);
            definidos = std::to_string(d->ECC) + std::to_string(d->Compression) +
                        std::to_string(d->DataPadding) + std::to_string(d->ReportSetmarks) + " " +
                        std::to_string(d->EOTWarningZoneSize);
        }
        return resposta;
    }
    // The line keeps the system's argument order: method, partition, low half, high half,
    // immediate flag.
    uint32_t DefinePosicao(HANDLE h, DWORD metodo, DWORD particao, DWORD baixo, DWORD alto,
                           BOOL imediato) override {
        linhas.push_back("DefinePosicao " + N(h) + " " + std::to_string(metodo) + " " +
                         std::to_string(particao) + " " + std::to_string(baixo) + " " +
                         std::to_string(alto) + " " + std::to_string(imediato));
        return resposta;
    }
    uint32_t LePosicao(HANDLE h, DWORD tipo, DWORD& particao, DWORD& baixo, DWORD& alto) override {
        linhas.push_back("LePosicao " + N(h) + " " + std::to_string(tipo));
        particao = posicao[0];
        baixo = posicao[1];
        alto = posicao[2];
        return resposta;
    }
    uint32_t Prepara(HANDLE h, DWORD operacao, BOOL imediato) override {
        linhas.push_back("Prepara " + N(h) + " " + std::to_string(operacao) + " " +
                         std::to_string(imediato));
        return resposta;
    }
    uint32_t GravaMarcas(HANDLE h, DWORD tipo, DWORD quantidade, BOOL imediato) override {
        linhas.push_back("GravaMarcas " + N(h) + " " + std::to_string(tipo) + " " +
                         std::to_string(quantidade) + " " + std::to_string(imediato));
        return resposta;
    }
    uint32_t Apaga(HANDLE h, DWORD tipo, BOOL imediato) override {
        linhas.push_back("Apaga " + N(h) + " " + std::to_string(tipo) + " " +
                         std::to_string(imediato));
        return resposta;
    }
    uint32_t Estado(HANDLE h) override {
        linhas.push_back("Estado " + N(h));
        return resposta;
    }
    // Delivers half of what was asked, so a backend that echoed the requested size would be
    // caught: 16 asked gives 8. With an error code it delivers 0 bytes.
    uint32_t Le(HANDLE h, void* destino, DWORD n, DWORD& lidos) override {
        linhas.push_back("Le " + N(h) + " " + std::to_string(n));
        lidos = resposta == 0 ? n / 2 : 0;
        memset(destino, 'x', lidos);
        return resposta;
    }
    // Accepts the full size on success and 0 on error. The data pointer is ignored, so these tests
    // check the size of a write and not its content.
    uint32_t Grava(HANDLE h, const void*, DWORD n, DWORD& gravados) override {
        linhas.push_back("Grava " + N(h) + " " + std::to_string(n));
        gravados = resposta == 0 ? n : 0;
        return resposta;
    }

  private:
    // Prints the handle as a decimal number, hence the 77 in the expected lines.
    static std::string N(HANDLE h) { return std::to_string(reinterpret_cast<intptr_t>(h)); }
};

// Expects the opening to succeed, so resposta must still be 0 here; tests that want failing
// primitives change it after this call.
std::shared_ptr<Fita> Abre(const std::shared_ptr<ChamadasGravadas>& chamadas, uint32_t numero) {
    std::shared_ptr<Fita> fita;
    EXPECT_EQ(FitaWindows::Abre(chamadas, numero, fita), 0u);
    return fita;
}

// Every row gets a fresh recorder and a fresh tape, runs one primitive and must leave exactly
// three lines: the opening, the primitive and the closing.
TEST(FitaWindows, CadaPrimitivaPassaOsArgumentosAoSistema) {
    struct Caso {
        const char* nome;
        std::function<void(Fita&)> chamada;
        const char* esperado;
    };
    // The lambdas capture these by reference, so they must outlive the table. Their values are not
    // checked in this test.
    uint32_t p = 0, b = 0, a = 0;
    uint8_t bloco[64];
    uint32_t n = 0;
    // The numbers expected are those of the system's own constants, so the enums must map onto
    // them: Rebobina 0, BlocoLogico 2, FimDosDados 4, Filemarks 6, Setmarks 8. Going back one
    // setmark is 0xFFFFFFFF in the low half with the high half 0, and it must arrive that way,
    // with no sign extension into the high half.
    const Caso casos[] = {
        {"rebobina", [](Fita& f) { f.DefinePosicao(MetodoDePosicao::Rebobina, 0, 0, 0); },
         "DefinePosicao 77 0 0 0 0 0"},
        {"bloco lógico alto",
         [](Fita& f) { f.DefinePosicao(MetodoDePosicao::BlocoLogico, 0, 5, 1); },
         "DefinePosicao 77 2 0 5 1 0"},
        {"um setmark para trás",
         [](Fita& f) { f.DefinePosicao(MetodoDePosicao::Setmarks, 0, 0xFFFFFFFF, 0); },
         "DefinePosicao 77 8 0 4294967295 0 0"},
        {"fim dos dados imediato",
         [](Fita& f) { f.DefinePosicao(MetodoDePosicao::FimDosDados, 0, 0, 0, true); },
         "DefinePosicao 77 4 0 0 0 1"},
        {"filemarks", [](Fita& f) { f.DefinePosicao(MetodoDePosicao::Filemarks, 0, 3, 0); },
         "DefinePosicao 77 6 0 3 0 0"},
        {"posição lógica", [&](Fita& f) { f.LePosicao(TipoDePosicao::Logica, p, b, a); },
         "LePosicao 77 1"},
        {"descarrega", [](Fita& f) { f.Prepara(Preparo::Descarrega); }, "Prepara 77 1 0"},
        {"tensiona imediato", [](Fita& f) { f.Prepara(Preparo::Tensiona, true); },
         "Prepara 77 2 1"},
        {"dois setmarks", [](Fita& f) { f.GravaMarcas(TipoDeMarca::Setmarks, 2); },
         "GravaMarcas 77 0 2 0"},
        {"um filemark", [](Fita& f) { f.GravaMarcas(TipoDeMarca::Filemarks, 1); },
         "GravaMarcas 77 1 1 0"},
        {"apaga longo", [](Fita& f) { f.Apaga(TipoDeApagamento::Longo); }, "Apaga 77 1 0"},
        {"estado", [](Fita& f) { f.Estado(); }, "Estado 77"},
        {"lê um bloco", [&](Fita& f) { f.LeBloco(bloco, 64, n); }, "Le 77 64"},
        {"grava um bloco", [&](Fita& f) { f.GravaBloco(bloco, 32, n); }, "Grava 77 32"},
        {"tamanho de bloco", [](Fita& f) { f.DefineTamanhoDoBloco(65536); },
         "DefineParametros 77 0"},
        {"parâmetros do drive", [](Fita& f) { f.DefineParametrosDoDrive({}); },
         "DefineParametros 77 1"},
        {"parâmetros lidos",
         [](Fita& f) {
             // The 32 in the expected line is the size of TAPE_GET_DRIVE_PARAMETERS: four one-byte
             // flags plus seven DWORDs, 4 + 28.
             ParametrosDoDrive d;
             f.LeParametrosDoDrive(d);
         },
         "LeParametros 77 1 32"},
        {"mídia lida",
         [](Fita& f) {
             ParametrosDaMidia m;
             f.LeParametrosDaMidia(m);
         },
         "LeParametros 77 0 " /* o tamanho do bloco da mídia, conferido abaixo */},
    };
    for (const auto& c : casos) {
        auto chamadas = std::make_shared<ChamadasGravadas>();
        {
            // The tape is destroyed at the end of this block, which is what produces the Fecha
            // line; checking inside the block would find two lines. The recorder survives because
            // chamadas still shares it.
            auto fita = Abre(chamadas, 3);
            c.chamada(*fita);
        }
        // Fatal on purpose: the indexes 0 to 2 below need the three lines to exist.
        ASSERT_EQ(chamadas->linhas.size(), 3u) << c.nome;
        EXPECT_EQ(chamadas->linhas[0], "Abre \\\\.\\TAPE3") << c.nome;
        // rfind with position 0 can match only at the start, so this is a prefix test. The media
        // row relies on it, since its expected text stops before the structure size.
        EXPECT_EQ(chamadas->linhas[1].rfind(c.esperado, 0), 0u)
            << c.nome << ": " << chamadas->linhas[1];
        EXPECT_EQ(chamadas->linhas[2], "Fecha 77") << c.nome;
    }
}

// Fills the system's structures with values that mostly differ from field to field, so a swapped
// or forgotten field shows, then checks the opposite direction through definidos.
TEST(FitaWindows, BlocosDeParametrosConvertidos) {
    auto chamadas = std::make_shared<ChamadasGravadas>();
    chamadas->drive.ECC = 1;
    chamadas->drive.ReportSetmarks = 1;
    chamadas->drive.DefaultBlockSize = 16384;
    chamadas->drive.MaximumBlockSize = 16777215;
    chamadas->drive.MinimumBlockSize = 1;
    chamadas->drive.MaximumPartitionCount = 2;
    chamadas->drive.FeaturesLow = recursoBaixo::kBlocoVariavel | recursoBaixo::kEjeta;
    // Um driver que informasse o marcador do bit 31: ele sai.
    chamadas->drive.FeaturesHigh = recursoAlto::kSetmarks | recursoAlto::kDefineTamanhoBloco;
    chamadas->drive.EOTWarningZoneSize = 9;
    // 5 << 33 is 42949672960, whose low 32 bits are all zero and whose high half is 10. A
    // conversion that used the low half alone would return 0.
    chamadas->midia.Capacity.QuadPart = int64_t{5} << 33;
    chamadas->midia.Remaining.QuadPart = 1234567;
    chamadas->midia.BlockSize = 512;
    chamadas->midia.PartitionCount = 1;
    chamadas->midia.WriteProtected = 1;
    auto fita = Abre(chamadas, 0);
    ParametrosDoDrive d;
    ASSERT_EQ(fita->LeParametrosDoDrive(d), 0u);
    EXPECT_TRUE(d.ECC);
    EXPECT_FALSE(d.Compression);
    EXPECT_FALSE(d.DataPadding);
    EXPECT_TRUE(d.ReportSetmarks);
    EXPECT_EQ(d.DefaultBlockSize, 16384u);
    EXPECT_EQ(d.MaximumBlockSize, 16777215u);
    EXPECT_EQ(d.MinimumBlockSize, 1u);
    EXPECT_EQ(d.MaximumPartitionCount, 2u);
    EXPECT_EQ(d.FeaturesLow, recursoBaixo::kBlocoVariavel | recursoBaixo::kEjeta);
    // The mask covers the whole expected value, so kMarcador must be gone whichever of the two
    // constants brings it in, while the other bits stay.
    EXPECT_EQ(d.FeaturesHigh, (recursoAlto::kSetmarks | recursoAlto::kDefineTamanhoBloco) &
                                  ~recursoAlto::kMarcador);
    EXPECT_EQ(d.EOTWarningZoneSize, 9u);
    ParametrosDaMidia m;
    ASSERT_EQ(fita->LeParametrosDaMidia(m), 0u);
    EXPECT_EQ(m.Capacity, int64_t{5} << 33);
    EXPECT_EQ(m.Remaining, 1234567);
    EXPECT_EQ(m.BlockSize, 512u);
    EXPECT_EQ(m.PartitionCount, 1u);
    EXPECT_TRUE(m.WriteProtected);
    // back() is the most recent call, so this check has to come before the fita calls below. It
    // completes the size that the table of primitives leaves open.
    EXPECT_EQ(chamadas->linhas.back(),
              "LeParametros 77 0 " + std::to_string(sizeof(TAPE_GET_MEDIA_PARAMETERS)));

    ASSERT_EQ(fita->DefineTamanhoDoBloco(65536), 0u);
    EXPECT_EQ(chamadas->definidos, "65536");
    // ECC and DataPadding are not set and are expected to go out as 0, which gives the digits 0,
    // 1, 0, 1 followed by the zone 7.
    DefinicaoDoDrive definicao;
    definicao.Compression = true;
    definicao.ReportSetmarks = true;
    definicao.EOTWarningZoneSize = 7;
    ASSERT_EQ(fita->DefineParametrosDoDrive(definicao), 0u);
    EXPECT_EQ(chamadas->definidos, "0101 7");

    // Low half 0 and high half 1 join as 1 * 2^32 + 0 = 4294967296. Swapped halves would give 1,
    // so the order of the outputs is tested too.
    chamadas->posicao[0] = 4;
    chamadas->posicao[1] = 0;
    chamadas->posicao[2] = 1;
    // Started at 9, a value the recorder does not return, so an output left unwritten would be
    // noticed.
    uint32_t p = 9, b = 9, a = 9;
    ASSERT_EQ(fita->LePosicao(TipoDePosicao::Logica, p, b, a), 0u);
    EXPECT_EQ(JuntaPosicao(b, a), uint64_t{4294967296});
    EXPECT_EQ(p, 4u);  // a partição vem como o sistema a deu; quem chama a ignora
}

TEST(FitaWindows, CodigosDoSistemaRepassados) {
    // Os da interface de fita e os de ReadFile/WriteFile, sem tradução.
    for (uint32_t codigo :
         {erro::kMarcaDeArquivo, erro::kSetmark, erro::kSemDados, erro::kTamanhoDeBlocoInvalido,
          erro::kMidiaTrocada, erro::kSemMidia, erro::kParametroInvalido, erro::kErroDeCRC}) {
        auto chamadas = std::make_shared<ChamadasGravadas>();
        auto fita = Abre(chamadas, 1);
        // Set after the opening, which needs 0 to produce a tape.
        chamadas->resposta = codigo;
        uint8_t bloco[16];
        // The counters start at 99 to show that a failing call writes 0 into them and does not
        // leave the old value behind.
        uint32_t lidos = 99, gravados = 99;
        ParametrosDoDrive d;
        EXPECT_EQ(fita->LeBloco(bloco, 16, lidos), codigo);
        EXPECT_EQ(lidos, 0u);
        EXPECT_EQ(fita->GravaBloco(bloco, 16, gravados), codigo);
        EXPECT_EQ(gravados, 0u);
        EXPECT_EQ(fita->LeParametrosDoDrive(d), codigo);
        EXPECT_EQ(fita->DefinePosicao(MetodoDePosicao::Filemarks, 0, 1, 0), codigo);
        EXPECT_EQ(fita->Estado(), codigo);
    }
    auto chamadas = std::make_shared<ChamadasGravadas>();
    auto fita = Abre(chamadas, 1);
    uint8_t bloco[16];
    uint32_t lidos = 0;
    ASSERT_EQ(fita->LeBloco(bloco, 16, lidos), 0u);
    EXPECT_EQ(lidos, 8u);  // o que o sistema entregou, não o pedido
}

// A failed opening must pass the code on, leave the pointer null and make no further call.
TEST(FitaWindows, AberturaQueFalhaNaoCriaFita) {
    for (uint32_t codigo :
         {erro::kArquivoNaoEncontrado, erro::kViolacaoDeCompartilhamento, erro::kAcessoNegado}) {
        auto chamadas = std::make_shared<ChamadasGravadas>();
        chamadas->resposta = codigo;
        std::shared_ptr<Fita> fita;
        EXPECT_EQ(FitaWindows::Abre(chamadas, 12, fita), codigo);
        EXPECT_EQ(fita, nullptr);
        // The single line proves there was no Fecha: the recorder did fill in handle 77, but a
        // handle from a failed opening must not be closed. The number 12 also shows that two
        // digits reach the device name in decimal.
        EXPECT_EQ(chamadas->linhas, std::vector<std::string>{"Abre \\\\.\\TAPE12"});
    }
}

TEST(FitaWindows, NumeroSemDriveNoSistemaResponde2) {
    // A reserva da tabela de unidades é o dispositivo do sistema; sem drive, 2.
    UnidadesDeFita::Global().Reinicia();
    std::unique_ptr<Fita> fita;
    // This goes to the real system, so the result relies on the machine having no tape device
    // number 7.
    EXPECT_EQ(AbreFita(7, fita), erro::kArquivoNaoEncontrado);
    EXPECT_EQ(fita, nullptr);
}

}  // namespace
