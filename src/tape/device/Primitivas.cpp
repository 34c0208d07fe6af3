#include "tape/device/Primitivas.h"

#include "foundation/Erros.h"
#include "platform/CodigosErro.h"
#include "platform/UnidadesDeFita.h"

TTapeHandle OpenTapeDevice(int32_t driveNumber) {
    TTapeHandle handle;
    if (driveNumber < 0) {
        return handle;
    }
    if (plataforma::AbreFita(static_cast<uint32_t>(driveNumber), handle) != 0) {
        handle.reset();
    }
    return handle;
}

uint32_t QueryDriveParameters(plataforma::Fita& handle, plataforma::ParametrosDoDrive& saida) {
    uint32_t resultado = handle.LeParametrosDoDrive(saida);
    if (resultado == plataforma::erro::kMidiaTrocada) {
        resultado = handle.LeParametrosDoDrive(saida);  // uma vez só
    }
    return resultado;
}

uint32_t QueryDriveParameters(plataforma::Fita& handle, uint32_t bufferSize, uint8_t* buffer) {
    if (bufferSize != plataforma::kTamanhoParametrosDoDrive || buffer == nullptr) {
        return plataforma::erro::kParametroInvalido;
    }
    plataforma::ParametrosDoDrive parametros;
    const uint32_t resultado = QueryDriveParameters(handle, parametros);
    if (resultado == 0) {
        plataforma::ParaBytes(
            parametros,
            *reinterpret_cast<uint8_t(*)[plataforma::kTamanhoParametrosDoDrive]>(buffer));
    }
    return resultado;
}

void CheckTapeResult(uint32_t resultado, const WideString& mensagem) {
    if (resultado != 0) {
        throw EKAPTape(mensagem + TextoErroWindows(resultado), resultado);
    }
}

MetadesDePosicao DividePosicao64(int64_t valor) {
    constexpr int64_t k2a32 = int64_t(1) << 32;
    MetadesDePosicao m;
    m.alto = static_cast<int32_t>(valor / k2a32);  // truncado em direção a zero
    m.baixo = static_cast<uint32_t>(valor % k2a32);
    return m;
}

int64_t JuntaPosicao64(uint32_t baixo, int32_t alto) {
    return static_cast<int64_t>(alto) * (int64_t(1) << 32) + static_cast<int64_t>(baixo);
}

uint32_t LeBlocoBruto(plataforma::Fita& handle, uint8_t* destino, uint32_t tamanho,
                      uint32_t& lidos) {
    lidos = 0;
    return handle.LeBloco(destino, tamanho, lidos);
}

uint32_t GravaBlocoBruto(plataforma::Fita& handle, const uint8_t* origem, uint32_t tamanho) {
    uint32_t gravados = 0;
    return handle.GravaBloco(origem, tamanho, gravados);
}
