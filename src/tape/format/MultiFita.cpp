// Volumes em várias fitas: o diretório na última fita, a fita em que um arquivo
// começa, a continuação de um arquivo na próxima fita e a conferência da fita
// inserida. Cada pedido ejeta a fita e pergunta; Cancelar é EUserCancel.
#include "foundation/Erros.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "tape/format/KAPTapeReader.h"
#include "tape/format/ThreadKAP.h"

WideString TextoPedeFita(uint16_t n) {
    return W("Por favor, insira a fita #") + texto::Decimal(static_cast<uint32_t>(n)) +
           W(" deste volume de backup.");
}

WideString TextoFitaErrada(uint16_t n) {
    return W("Esta não é a fita #") + texto::Decimal(static_cast<uint32_t>(n)) +
           W(" deste volume de backup. Por favor, insira a fita correta.");
}

WideString TextoPedeUltimaFita() {
    return W(
        "Este volume de backup foi particionado em mais de uma fita.\r\rPor favor, insira a "
        "última fita deste particionamento.");
}

WideString TextoUltimaFitaErrada() {
    return W(
        "Esta não é a última fita deste volume de backup. Por favor,\rinsira a última fita "
        "deste particionamento.");
}

namespace {
// A fita inserida não é a pedida.
[[noreturn]] void FitaErrada() {
    throw EKAPTape(W("A fita inserida não é a pedida."), 0);
}

WideString TextoDoPedido(const TPedidoDeFita& pedido) {
    if (pedido.tipo == TPedidoDeFita::Ultima) {
        return pedido.errada ? TextoUltimaFitaErrada() : TextoPedeUltimaFita();
    }
    return pedido.errada ? TextoFitaErrada(pedido.fita) : TextoPedeFita(pedido.fita);
}

TPedidoDeFita PedidoDeFita(TPedidoDeFita::Tipo tipo, uint16_t fita) {
    TPedidoDeFita pedido;
    pedido.tipo = tipo;
    pedido.fita = fita;
    pedido.texto = TextoDoPedido(pedido);
    return pedido;
}
}  // namespace

// Pede a fita; enquanto a verificação falhar, pede de novo dizendo que a fita
// inserida é errada (sem limite de tentativas). Cancelar: EUserCancel.
template <class Verificacao>
void TKAPTapeReader::PedeAteServir(TPedidoDeFita pedido, TKAPThread* thread,
                                   Verificacao&& verifica) {
    for (;;) {
        if (!PedeFita(pedido, thread)) {
            throw EUserCancel();
        }
        try {
            verifica();
            return;
        } catch (const EUserCancel&) {
            throw;
        } catch (const WideException&) {
            pedido.errada = true;
            pedido.texto = TextoDoPedido(pedido);
        }
    }
}

bool TKAPTapeReader::PedeFita(TPedidoDeFita pedido, TKAPThread* thread) {
    // Depois de um cancelamento não se pede fita a ninguém.
    if (restauracao.cancelamentoPedido) {
        return false;
    }
    const size_t indice = extractingBVDirIndex >= 1 ? extractingBVDirIndex : 1;
    if (indice <= pBVHeaderList.size()) {
        pedido.titulo = pBVHeaderList[indice - 1]->pTitle;
    }
    bool ocorreuTimeout = false;
    return pKAPTape->UsuarioTrocouFita(pedido, ocorreuTimeout, false, pPorta, thread);
}

void TKAPTapeReader::ReadPartitionedBVDirEntry(size_t bvIndex, bool& leuArquivosVolume) {
    if (pBVHeaderList.size() == pBVDirList.size() || (pBVHeaderList.size() >= 2 && bvIndex == 1)) {
        return;  // o diretório está nesta fita
    }
    const size_t anterior = extractingBVDirIndex;
    extractingBVDirIndex = bvIndex;  // o título dos pedidos
    try {
        PedeAteServir(PedidoDeFita(TPedidoDeFita::Ultima, 0), nullptr, [&] {
            CheckLastTape(bvIndex);
            ReadLastTapeBVDir();
            leuArquivosVolume = true;
        });
    } catch (...) {
        extractingBVDirIndex = anterior;
        throw;
    }
    extractingBVDirIndex = anterior;
}

void TKAPTapeReader::CheckLastTape(size_t index) {
    pKAPTape->ReadValidationBlock();
    auto header = ReadBVHeader();
    const TBVHeader& listado = BVHeaderEntry(index);
    if (!header->IsAContinuation(listado) || !header->MesmoBackup(listado)) {
        FitaErrada();
    }
}

void TKAPTapeReader::ReadLastTapeBVDir() {
    pKAPTape->FindFM(1);
    pBVDirList.push_back(ReadBVDir(true));
}

void TKAPTapeReader::ProximaFitaParticionamento(TKAPThread* _kapThread) {
    const auto n = static_cast<uint16_t>(pCurrentTapeNumber + 1);
    PedeAteServir(PedidoDeFita(TPedidoDeFita::Numero, n), _kapThread, [&] { CheckNextTape(); });
}

void TKAPTapeReader::CheckNextTape() {
    const uint16_t t = pCurrentTapeNumber;
    pKAPTape->ReadValidationBlock();
    auto header = ReadBVHeader();
    if (header->pTapeNumber != t + 1 || !header->MesmoBackup(BVHeaderEntry(extractingBVDirIndex))) {
        pCurrentTapeNumber = t;
        FitaErrada();
    }
}

void TKAPTapeReader::AskForTape(size_t index, uint16_t tapeNumber) {
    PedeAteServir(PedidoDeFita(TPedidoDeFita::Numero, tapeNumber), nullptr,
                  [&] { FindVolumeOnTape(index, tapeNumber); });
}

void TKAPTapeReader::FindVolumeOnTape(size_t index, uint16_t tapeNumber) {
    pKAPTape->ReadValidationBlock();
    for (;;) {
        auto header = ReadBVHeader();
        if (header->pTapeNumber == tapeNumber && header->MesmoBackup(BVHeaderEntry(index))) {
            return;
        }
        pKAPTape->FindSM(1);
    }
}
