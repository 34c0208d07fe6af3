// Características e tamanhos de bloco dos drives: a tabela das palavras de
// recursos, o cache do dispositivo 0 com a falha lembrada, DefaultBlockSize e a
// proposta para a lista de drives.
#include <gtest/gtest.h>

#include "DispositivoFalsoTeste.h"
#include "foundation/Erros.h"
#include "tape/device/BlockSize.h"
#include "tape/device/Descoberta.h"
#include "tape/device/Primitivas.h"

using namespace plataforma;

namespace {

class Capacidades : public TesteDeDispositivo {
  protected:
    bool NoLog(const std::string& trecho) const {
        return std::filesystem::exists(pasta / "KAP.log") &&
               LogKAP().find(trecho) != std::string::npos;
    }
};

TEST(TabelaDeCaracteristicas, CadaPalavra) {
    struct Caso {
        const char* nome;
        uint32_t baixo, alto;
        bool TTapeDriveCapabilities::*campo;
    };
    // FeaturesHigh como o drive informa: sem o bit 31.
    const Caso casos[] = {
        {"format", 0, 0x20000000, &TTapeDriveCapabilities::format},
        {"fixedPartitions", 0x1, 0, &TTapeDriveCapabilities::fixedPartitions},
        {"hardwareCompression", 0x20000, 0, &TTapeDriveCapabilities::hardwareCompression},
        {"fixedBlocks", 0x400, 0, &TTapeDriveCapabilities::fixedBlocks},
        {"variableBlocks", 0x800, 0, &TTapeDriveCapabilities::variableBlocks},
        {"setBlockSize", 0, 0x10, &TTapeDriveCapabilities::setBlockSize},
        {"setLogicalBlock", 0, 0x4000, &TTapeDriveCapabilities::setLogicalBlock},
        {"getLogicalBlock", 0x200000, 0, &TTapeDriveCapabilities::getLogicalBlock},
        {"writeSM", 0, 0x01000000, &TTapeDriveCapabilities::writeSM},
        {"findSM", 0, 0x100000, &TTapeDriveCapabilities::findSM},
        {"writeFM", 0, 0x02000000, &TTapeDriveCapabilities::writeFM},
        {"findFM", 0, 0x40000, &TTapeDriveCapabilities::findFM},
        {"tension", 0, 0x2, &TTapeDriveCapabilities::tension},
        {"eject", 0x01000000, 0, &TTapeDriveCapabilities::eject},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ParametrosDoDrive p;
        p.FeaturesLow = c.baixo;
        p.FeaturesHigh = c.alto;
        const TTapeDriveCapabilities cap = CapacidadesDosParametros(p);
        for (const auto& outro : casos) {
            EXPECT_EQ(cap.*(outro.campo), outro.campo == c.campo) << outro.nome;
        }
    }
    // O bit de gravar setmarks na palavra alta não é o de ejetar da baixa.
    ParametrosDoDrive p;
    p.FeaturesHigh = 0x01000000;
    EXPECT_TRUE(CapacidadesDosParametros(p).writeSM);
    EXPECT_FALSE(CapacidadesDosParametros(p).eject);
}

TEST_F(Capacidades, SemDispositivo0) {
    const TTapeDriveBlockSizes t = GetDriveBlockSizes2(0);
    EXPECT_EQ(t.minBlockSize, 16384u);
    EXPECT_EQ(t.maxBlockSize, 16384u);
    EXPECT_EQ(t.defBlockSize, 16384u);
    EXPECT_EQ(DefaultBlockSize(0, 16384), 16384u);
    EXPECT_EQ(DefaultBlockSize(0, 4096), 4096u);
    try {
        GetDriveCapabilities2(0);
        FAIL();
    } catch (const EKAPTape& e) {
        EXPECT_EQ(e.pMsg, u"Problemas ao obter as características do drive de fita.");
        EXPECT_EQ(e.pError, 0u);
    }
    EXPECT_TRUE(
        NoLog("Erro em TKAPTape_KAP.GetDriveCapabilities2() - tapeHandle = INVALID_HANDLE_VALUE"));
    // Sem cache: quando o drive aparece, a próxima chamada pergunta de novo.
    RegistraFalsa(0, Configuracao({}));
    EXPECT_NO_THROW(GetDriveCapabilities2(0));
}

TEST_F(Capacidades, CacheDoDispositivo0) {
    auto cfg = Configuracao({});
    cfg.tamanhoBlocoPadrao = 65536;
    auto falsa = RegistraFalsa(0, cfg);
    const TTapeDriveCapabilities primeira = GetDriveCapabilities2(0);
    EXPECT_TRUE(primeira.setBlockSize);
    EXPECT_TRUE(primeira.eject);
    EXPECT_EQ(primeira.tapeDriveBlockSizes.defBlockSize, 65536u);
    EXPECT_EQ(primeira.tapeDriveBlockSizes.maxBlockSize, 16777215u);
    EXPECT_EQ(primeira.tapeDriveBlockSizes.minBlockSize, 1u);
    // A segunda não abre o drive: funciona mesmo com ele seguro por outro.
    TTapeHandle seguro = OpenTapeDevice(0);
    ASSERT_NE(seguro, nullptr);
    EXPECT_EQ(GetDriveCapabilities2(0).tapeDriveBlockSizes.defBlockSize, 65536u);
    EXPECT_EQ(falsa->consultasDeParametros, 1);
    seguro.reset();
    // Outros números não têm cache e não preenchem os tamanhos.
    RegistraFalsa(5, cfg);
    EXPECT_EQ(GetDriveCapabilities2(5).tapeDriveBlockSizes.defBlockSize, 0u);
    EXPECT_EQ(GetDriveBlockSizes2(5).defBlockSize, 65536u);
    EXPECT_EQ(GetDriveBlockSizes2(0).defBlockSize, 65536u);
}

TEST_F(Capacidades, FalhaDoDispositivo0FicaLembrada) {
    auto falsa = RegistraFalsa(0, Configuracao({}));
    falsa->respostasDeParametros = {erro::kErroDeEntradaSaida};
    EXPECT_THROW(GetDriveCapabilities2(0), EKAPTape);
    EXPECT_TRUE(NoLog("operationResult = 1117"));
    EXPECT_FALSE(NoLog("operationResultGlobal"));
    // O drive agora responderia, mas a falha ficou lembrada.
    EXPECT_THROW(GetDriveCapabilities2(0), EKAPTape);
    EXPECT_TRUE(NoLog("operationResultGlobal = 1117"));
    EXPECT_EQ(falsa->consultasDeParametros, 1);
    try {
        GetDriveBlockSizes2(0);
        FAIL();
    } catch (const EKAPTape& e) {
        EXPECT_EQ(e.pMsg, u"Problemas ao obter os tamanhos de bloco do drive de fita.");
    }
    EXPECT_THROW(DefaultBlockSize(0, 16384), EKAPTape);
    // Reiniciável: o processo de teste seguinte pergunta de novo.
    ReiniciaCacheDoDrive0();
    EXPECT_NO_THROW(GetDriveCapabilities2(0));
    EXPECT_EQ(falsa->consultasDeParametros, 2);
}

TEST_F(Capacidades, DefaultBlockSizePeloDrive) {
    struct Caso {
        bool mudaTamanho;
        uint32_t padrao, esperado;
    };
    const Caso casos[] = {{true, 65536, 16384}, {false, 32768, 32768}};
    for (const auto& c : casos) {
        Reinicia();
        auto cfg = Configuracao({});
        cfg.mudaTamanhoBloco = c.mudaTamanho;
        cfg.tamanhoBlocoPadrao = c.padrao;
        UnidadesDeFita::Global().RegistraVirtual(4, cfg);
        EXPECT_EQ(DefaultBlockSize(4, 16384), c.esperado);
    }
}

TEST_F(Capacidades, DefaultBlockSizeForDrives) {
    auto drive = [](int32_t numero) {
        return std::make_unique<TTapeDriveInfo>(0, numero, 0, 0, u"Fita", numero, _tdf_scsi, u"");
    };
    auto cfg = Configuracao({});
    cfg.mudaTamanhoBloco = false;
    cfg.tamanhoBlocoPadrao = 32768;
    UnidadesDeFita::Global().RegistraVirtual(4, cfg);
    RegistraFalsa(6, Configuracao({}))->respostasDeParametros = {erro::kErroDeEntradaSaida};

    EXPECT_EQ(DefaultBlockSizeForDrives(nullptr), 16384);
    TTapeDrivesInfoList vazia;
    EXPECT_EQ(DefaultBlockSizeForDrives(&vazia), 16384);
    TTapeDrivesInfoList uma;
    uma.Add(drive(4));
    EXPECT_EQ(DefaultBlockSizeForDrives(&uma), 32768);
    TTapeDrivesInfoList duas;
    duas.Add(drive(4));
    duas.Add(drive(5));
    EXPECT_EQ(DefaultBlockSizeForDrives(&duas), 16384);
    TTapeDrivesInfoList falha;
    falha.Add(drive(6));
    EXPECT_EQ(DefaultBlockSizeForDrives(&falha), 16384);  // nunca lança
}

}  // namespace
