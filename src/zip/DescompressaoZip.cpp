#include "zip/DescompressaoZip.h"

#include <algorithm>

#include "foundation/Crc32.h"
#include "foundation/Erros.h"
#include "nucleo/EstadoDaRestauracao.h"

namespace {

// CRC-32, contadores e a janela de progresso, depois de cada gravação.
void Contabiliza(const uint8_t* buffer, size_t size, DCLParamsRec& params) {
    params.CRC32 = Crc32(params.CRC32, buffer, size);
    params.uncompressedSize += static_cast<int64_t>(size);
    const int64_t total = restauracao.bytesRestaurados + params.uncompressedSize;
    restauracao.totalProcessado = total;
    if (params.porta == nullptr) {
        return;
    }
    if (TJanelaProgresso* janela = params.porta->JanelaProgresso()) {
        janela->SetTamanhoParcial(total);
        if (!janela->ContinuaProcessando()) {
            restauracao.cancelamentoPedido = true;
        }
    } else {
        params.porta->ProcessaMensagens();
    }
}

void GravaSimples(const uint8_t* buffer, size_t size, DCLParamsRec& params) {
    uint32_t gravados = 0;
    if (params.outputFileHandle == nullptr ||
        params.outputFileHandle->Grava(buffer, static_cast<uint32_t>(size), gravados) != 0 ||
        gravados != size) {
        restauracao.falhaDeEscrita = true;
    }
}

void GravaBackup(const uint8_t* buffer, size_t size, DCLParamsRec& params) {
    uint32_t consumidos = 0;
    if (params.outputFileHandle == nullptr ||
        plataforma::BackupWrite(*params.outputFileHandle, buffer, static_cast<uint32_t>(size),
                                consumidos, false, restauracao.restaurandoACL,
                                params.processInformation) != 0 ||
        consumidos != size) {
        restauracao.falhaDeEscrita = true;
    }
}

}  // namespace

size_t LeBufferZip(uint8_t* buffer, size_t size, DCLParamsRec& params) {
    if (restauracao.cancelamentoPedido || restauracao.falhaDeEscrita) {
        return 0;
    }
    if (params.bytesYetToRead <= 0 || params.inputFileHandle == nullptr) {
        return 0;
    }
    const auto n =
        static_cast<uint32_t>(std::min<int64_t>(static_cast<int64_t>(size), params.bytesYetToRead));
    uint32_t erro = 0;
    uint32_t lidos = 0;
    try {
        // Junta pedaços; o leitor de discos passa ao próximo disco quando o atual acaba.
        lidos = LeAteOFim(*params.inputFileHandle, buffer, n, erro);
    } catch (const EUserCancel&) {
        restauracao.cancelamentoPedido = true;
        return 0;
    }
    params.bytesYetToRead -= lidos;
    return lidos;
}

size_t LeBufferZipCripto(uint8_t* buffer, size_t size, DCLParamsRec& params) {
    const size_t n = LeBufferZip(buffer, size, params);
    if (params.zipCripto != nullptr) {
        params.zipCripto->DescriptografaBuffer(buffer, n);
    }
    return n;
}

void EscreveBufferZip(const uint8_t* buffer, size_t size, DCLParamsRec& params) {
    GravaSimples(buffer, size, params);
    Contabiliza(buffer, size, params);
}

void EscreveBufferZipSeguranca(const uint8_t* buffer, size_t size, DCLParamsRec& params) {
    if (restauracao.naoUsarBackupWrite) {
        GravaSimples(buffer, size, params);
    } else {
        GravaBackup(buffer, size, params);
    }
    Contabiliza(buffer, size, params);
}

void LiberaContextoBackupWrite(DCLParamsRec& params) {
    if (params.processInformation && params.outputFileHandle != nullptr) {
        uint32_t consumidos = 0;
        plataforma::BackupWrite(*params.outputFileHandle, nullptr, 0, consumidos, true, true,
                                params.processInformation);
    }
    params.processInformation.reset();
}

TLeBufferDCL LeituraDoMembro(DCLParamsRec& params) {
    return
        [&params](uint8_t* buffer, size_t size) { return LeBufferZipCripto(buffer, size, params); };
}

TGravaBufferDCL GravacaoDoMembro(DCLParamsRec& params, bool backupWrite) {
    if (backupWrite) {
        return [&params](const uint8_t* buffer, size_t size) {
            EscreveBufferZipSeguranca(buffer, size, params);
        };
    }
    return
        [&params](const uint8_t* buffer, size_t size) { EscreveBufferZip(buffer, size, params); };
}
