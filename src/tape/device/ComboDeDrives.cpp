#include "tape/device/Descoberta.h"

int FindDriveIndex(const TTapeDrivesInfoList& lista, const TTapeDriveInfo& preferido) {
    if (!preferido.Serial().empty()) {
        for (size_t i = 0; i < lista.Count(); ++i) {
            if (lista.Items(i).Serial() == preferido.Serial()) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int porEndereco = -1, porProduto = -1;
    const WideString produto = SemBrancosNoFim(preferido.ProductID());
    for (size_t i = 0; i < lista.Count(); ++i) {
        const TTapeDriveInfo& d = lista.Items(i);
        if (d.HA() == preferido.HA() && d.ID() == preferido.ID() && d.LUN() == preferido.LUN() &&
            d.Port() == preferido.Port()) {
            porEndereco = static_cast<int>(i);
        } else if (porEndereco < 0 && SemBrancosNoFim(d.ProductID()) == produto) {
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
        if (preferido->ID() == -1 && lista->Count() == 1) {
            preferido->RecebeDadosDe(lista->Items(0));
            combo.selecionado = 0;
        } else {
            combo.selecionado = FindDriveIndex(*lista, *preferido);
        }
        return combo;
    }
    if (preferido && preferido->ID() != -1) {
        combo.itens.push_back({preferido->IDString(), nullptr});
        combo.selecionado = 0;
    }
    return combo;
}
