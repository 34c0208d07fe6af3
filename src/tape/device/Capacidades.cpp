// Características dos drives: tabela das palavras de recursos e o cache do
// dispositivo 0.
#include <optional>

#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "tape/device/BlockSize.h"
#include "tape/device/LogDeFita.h"
#include "tape/device/Primitivas.h"

namespace {

namespace rb = plataforma::recursoBaixo;
namespace ra = plataforma::recursoAlto;

const char16_t* const kLocal = u"Erro em TKAPTape_KAP.GetDriveCapabilities2()";
const char16_t* const kMensagem = u"Problemas ao obter as características do drive de fita.";

struct CacheDoDrive0 {
    TTapeDriveCapabilities capacidades;
    uint32_t resultado = 0;  // drive0CapabilitiesResult
};

estado::Protegido<std::optional<CacheDoDrive0>> drive0Capabilities;

[[noreturn]] void FalhaDasCaracteristicas(const WideString& linha) {
    LogDeFita(kLocal, linha);
    throw EKAPTape(kMensagem, 0);
}

TTapeHandle AbreOuFalha(int32_t driveNumber) {
    TTapeHandle handle = OpenTapeDevice(driveNumber);
    if (!handle) {
        FalhaDasCaracteristicas(u"tapeHandle = INVALID_HANDLE_VALUE");
    }
    return handle;
}

TTapeDriveCapabilities CapacidadesDoDrive0() {
    if (auto cache = drive0Capabilities.Le()) {
        if (cache->resultado != 0) {
            FalhaDasCaracteristicas(u"operationResultGlobal = " + texto::Decimal(cache->resultado));
        }
        return cache->capacidades;
    }
    TTapeHandle handle = AbreOuFalha(0);  // sem cache: a próxima chamada tenta de novo
    plataforma::ParametrosDoDrive p;
    CacheDoDrive0 cache;
    cache.resultado = QueryDriveParameters(*handle, p);
    handle.reset();
    if (cache.resultado == 0) {
        cache.capacidades = CapacidadesDosParametros(p);
        cache.capacidades.tapeDriveBlockSizes = {p.MinimumBlockSize, p.MaximumBlockSize,
                                                 p.DefaultBlockSize};
    }
    drive0Capabilities.Define(cache);
    if (cache.resultado != 0) {
        FalhaDasCaracteristicas(u"operationResult = " + texto::Decimal(cache.resultado));
    }
    return cache.capacidades;
}

}  // namespace

bool DriveEjeta(const plataforma::ParametrosDoDrive& p) {
    return (p.FeaturesLow & rb::kEjeta) != 0;
}

TTapeDriveCapabilities CapacidadesDosParametros(const plataforma::ParametrosDoDrive& p) {
    auto alto = [&](uint32_t valor) { return (p.FeaturesHigh & valor) != 0; };
    auto baixo = [&](uint32_t valor) { return (p.FeaturesLow & valor) != 0; };
    TTapeDriveCapabilities c;
    c.format = alto(ra::kFormata);
    c.fixedPartitions = baixo(rb::kParticoesFixas);
    c.hardwareCompression = baixo(rb::kCompressao);
    c.fixedBlocks = baixo(rb::kBlocoFixo);
    c.variableBlocks = baixo(rb::kBlocoVariavel);
    c.setBlockSize = alto(ra::kDefineTamanhoBloco);
    c.setLogicalBlock = alto(ra::kBlocoLogico);
    c.getLogicalBlock = baixo(rb::kLeBlocoLogico);
    c.writeSM = alto(ra::kGravaSetmarks);
    c.findSM = alto(ra::kSetmarks);
    c.writeFM = alto(ra::kGravaFilemarks);
    c.findFM = alto(ra::kFilemarks);
    c.tension = alto(ra::kTensiona);
    c.eject = DriveEjeta(p);
    return c;
}

TTapeDriveCapabilities GetDriveCapabilities2(int32_t driveNumber) {
    if (driveNumber == 0) {
        return CapacidadesDoDrive0();
    }
    TTapeHandle handle = AbreOuFalha(driveNumber);
    plataforma::ParametrosDoDrive p;
    const uint32_t resultado = QueryDriveParameters(*handle, p);
    handle.reset();
    if (resultado != 0) {
        FalhaDasCaracteristicas(u"operationResult = " + texto::Decimal(resultado));
    }
    return CapacidadesDosParametros(p);
}

void ReiniciaCacheDoDrive0() {
    drive0Capabilities.Reinicia();
}
