#include "tape/device/Descoberta.h"

int FindDriveIndex(const TTapeDrivesInfoList& lista, const TTapeDriveInfo& preferido) {
    if (!preferido.pSerial.empty()) {
        for (size_t i = 0; i < lista.Count(); ++i) {
            if (lista.Items(i).pSerial == preferido.pSerial) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int porEndereco = -1, porProduto = -1;
    const WideString produto = SemBrancosNoFim(preferido.pProductID);
    for (size_t i = 0; i < lista.Count(); ++i) {
        const TTapeDriveInfo& d = lista.Items(i);
        if (d.pHA == preferido.pHA && d.pID == preferido.pID && d.pLUN == preferido.pLUN &&
            d.pPort == preferido.pPort) {
            porEndereco = static_cast<int>(i);
        } else if (porEndereco < 0 && SemBrancosNoFim(d.pProductID) == produto) {
            porProduto = static_cast<int>(i);
        }
    }
    return porEndereco >= 0 ? porEndereco : porProduto;
}

TComboDeDrives FillDrivesCombo(TTapeDriveInfo* preferido, const TTapeDrivesInfoList* lista) {
    TComboDeDrives combo;
    if (lista && lista->Count() > 0) {
        for (size_t i = 0; i < lista->Count(); ++i) {
            combo.itens.push_back({lista->Items(i).IDString(), &lista->Items(i)});
        }
        if (!preferido) {
            return combo;
        }
        if (preferido->pID == -1 && lista->Count() == 1) {
            const TTapeDriveInfo& unico = lista->Items(0);
            preferido->pHA = unico.pHA;
            preferido->pID = unico.pID;
            preferido->pTipoDrive = unico.pTipoDrive;
            preferido->pLUN = unico.pLUN;
            preferido->pPort = unico.pPort;
            preferido->pProductID = SemBrancosNoFim(unico.pProductID);
            preferido->pSerial = unico.pSerial;
            combo.selecionado = 0;
        } else {
            combo.selecionado = FindDriveIndex(*lista, *preferido);
        }
        return combo;
    }
    if (preferido && preferido->pID != -1) {
        combo.itens.push_back({preferido->IDString(), nullptr});
        combo.selecionado = 0;
    }
    return combo;
}
