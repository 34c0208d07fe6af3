// Backend de fita do Windows (ver FitaWindows.h): as primitivas passam direto à
// interface de fita do sistema; aqui só os blocos de parâmetros mudam de forma.
#include "platform/win32/FitaWindows.h"

#include "platform/CodigosErro.h"
#include "platform/FitaDoSistema.h"

namespace plataforma {

// Drives one tape device by passing its primitives to a shared set of system calls, using the
// handle obtained when the device was opened. Abre opens the device and builds the object around
// the handle, the other methods use that handle, and the destructor closes it. Codes from the
// calls go back to the caller unchanged, with 0 as success, and parameter blocks are copied field
// by field between the system's structures and the portable ones.
std::wstring CaminhoDaFita(uint32_t numero) {
    return L"\\\\.\\TAPE" + std::to_wstring(numero);
}

uint32_t FitaWindows::Abre(std::shared_ptr<ChamadasDeFitaWindows> chamadas, uint32_t numero,
                           std::shared_ptr<Fita>& saida) {
    HANDLE h = INVALID_HANDLE_VALUE;
    if (uint32_t r = chamadas->Abre(CaminhoDaFita(numero), h)) {
        return r;
    }
    // The constructor is private, so std::make_shared could not reach it. The new object takes
    // over the open handle; when opening fails, saida keeps its previous value.
    saida = std::shared_ptr<Fita>(new FitaWindows(std::move(chamadas), h));
    return erro::kSucesso;
}

FitaWindows::FitaWindows(std::shared_ptr<ChamadasDeFitaWindows> chamadas, HANDLE h)
    : pChamadas(std::move(chamadas)), pHandle(h) {}

FitaWindows::~FitaWindows() {
    // Copying is deleted, so one object closes each handle, and the shared pointer keeps the call
    // set alive until then.
    pChamadas->Fecha(pHandle);
}

uint32_t FitaWindows::LeParametrosDoDrive(ParametrosDoDrive& saida) {
    TAPE_GET_DRIVE_PARAMETERS p{};
    DWORD tamanho = sizeof p;
    if (uint32_t r = pChamadas->LeParametros(pHandle, GET_TAPE_DRIVE_INFORMATION, tamanho, &p)) {
        return r;
    }
    saida.ECC = p.ECC != 0;
    saida.Compression = p.Compression != 0;
    saida.DataPadding = p.DataPadding != 0;
    saida.ReportSetmarks = p.ReportSetmarks != 0;
    saida.DefaultBlockSize = p.DefaultBlockSize;
    saida.MaximumBlockSize = p.MaximumBlockSize;
    saida.MinimumBlockSize = p.MinimumBlockSize;
    saida.MaximumPartitionCount = p.MaximumPartitionCount;
    saida.FeaturesLow = p.FeaturesLow;
    // The kMarcador bits are masked out, so callers get the high feature word without them; the
    // remaining bits pass unchanged.
    saida.FeaturesHigh = p.FeaturesHigh & ~recursoAlto::kMarcador;
    saida.EOTWarningZoneSize = p.EOTWarningZoneSize;
    return erro::kSucesso;
}

uint32_t FitaWindows::LeParametrosDaMidia(ParametrosDaMidia& saida) {
    TAPE_GET_MEDIA_PARAMETERS p{};
    DWORD tamanho = sizeof p;
    if (uint32_t r = pChamadas->LeParametros(pHandle, GET_TAPE_MEDIA_INFORMATION, tamanho, &p)) {
        return r;
    }
    saida.Capacity = p.Capacity.QuadPart;
    saida.Remaining = p.Remaining.QuadPart;
    saida.BlockSize = p.BlockSize;
    saida.PartitionCount = p.PartitionCount;
    saida.WriteProtected = p.WriteProtected != 0;
    return erro::kSucesso;
}

uint32_t FitaWindows::DefineTamanhoDoBloco(uint32_t tamanho) {
    TAPE_SET_MEDIA_PARAMETERS p{};
    p.BlockSize = tamanho;
    return pChamadas->DefineParametros(pHandle, SET_TAPE_MEDIA_INFORMATION, &p);
}

uint32_t FitaWindows::DefineParametrosDoDrive(const DefinicaoDoDrive& definicao) {
    // All five settings go out together, so a caller changing just one must fill the others with
    // the values it wants kept.
    TAPE_SET_DRIVE_PARAMETERS p{};
    p.ECC = definicao.ECC;
    p.Compression = definicao.Compression;
    p.DataPadding = definicao.DataPadding;
    p.ReportSetmarks = definicao.ReportSetmarks;
    p.EOTWarningZoneSize = definicao.EOTWarningZoneSize;
    return pChamadas->DefineParametros(pHandle, SET_TAPE_DRIVE_INFORMATION, &p);
}

uint32_t FitaWindows::Prepara(Preparo operacao, bool imediato) {
    // The enum is cast with no translation table, so the numeric values of Preparo must equal the
    // system's operation codes.
    return pChamadas->Prepara(pHandle, static_cast<DWORD>(operacao), imediato);
}

uint32_t FitaWindows::DefinePosicao(MetodoDePosicao metodo, uint32_t particao, uint32_t baixo,
                                    uint32_t alto, bool imediato) {
    // The offset travels as two 32-bit halves: block 4294967301 is baixo 5 and alto 1.
    return pChamadas->DefinePosicao(pHandle, static_cast<DWORD>(metodo), particao, baixo, alto,
                                    imediato);
}

uint32_t FitaWindows::LePosicao(TipoDePosicao tipo, uint32_t& particao, uint32_t& baixo,
                                uint32_t& alto) {
    // DWORD and uint32_t are distinct types on Windows, so references cannot bind directly; the
    // locals also leave the caller's values untouched on failure.
    DWORD p = 0, b = 0, a = 0;
    if (uint32_t r = pChamadas->LePosicao(pHandle, static_cast<DWORD>(tipo), p, b, a)) {
        return r;
    }
    particao = p;
    baixo = b;
    alto = a;
    return erro::kSucesso;
}

uint32_t FitaWindows::LeBloco(void* destino, uint32_t n, uint32_t& lidos) {
    DWORD quantos = 0;
    const uint32_t r = pChamadas->Le(pHandle, destino, n, quantos);
    // The count is forced to 0 on error, so lidos is meaningful only together with a success code.
    lidos = r == erro::kSucesso ? quantos : 0;
    return r;
}

uint32_t FitaWindows::GravaBloco(const void* origem, uint32_t n, uint32_t& gravados) {
    DWORD quantos = 0;
    const uint32_t r = pChamadas->Grava(pHandle, origem, n, quantos);
    gravados = r == erro::kSucesso ? quantos : 0;
    return r;
}

uint32_t FitaWindows::GravaMarcas(TipoDeMarca tipo, uint32_t quantidade, bool imediato) {
    return pChamadas->GravaMarcas(pHandle, static_cast<DWORD>(tipo), quantidade, imediato);
}

uint32_t FitaWindows::Apaga(TipoDeApagamento tipo, bool imediato) {
    return pChamadas->Apaga(pHandle, static_cast<DWORD>(tipo), imediato);
}

uint32_t FitaWindows::Estado() {
    return pChamadas->Estado(pHandle);
}

FabricaDeFita FabricaFitaWindows(uint32_t numero) {
    // Nothing is opened until the factory runs. Each run opens its own handle, so a second run
    // fails while the first tape object still holds the device exclusively.
    return [numero](std::shared_ptr<Fita>& saida) {
        return FitaWindows::Abre(ChamadasDoSistemaParaFitaWindows(), numero, saida);
    };
}

FabricaDeFita FabricaFitaDoSistema(uint32_t numero) {
    return FabricaFitaWindows(numero);
}

}  // namespace plataforma
