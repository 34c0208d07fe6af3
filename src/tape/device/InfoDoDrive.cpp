#include "foundation/Log.h"
#include "tape/device/Descoberta.h"

TTapeDriveInfo::TTapeDriveInfo(int32_t _HA, int32_t _ID, int32_t _LUN, int32_t _Port,
                               WideString _productID, int32_t _tapeID, TTipoDriveFita _tipoDrive,
                               WideString _serial)
    : pHA(_HA),
      pID(_ID),
      pLUN(_LUN),
      pPort(_Port),
      pProductID(std::move(_productID)),
      pTapeID(_tapeID),
      pSerial(std::move(_serial)),
      pTipoDrive(_tipoDrive) {}

WideString SemBrancosNoFim(const WideString& s) {
    size_t fim = s.size();
    while (fim > 1 && (s[fim - 1] == u' ' || s[fim - 1] == u'\0')) {
        --fim;
    }
    return s.substr(0, fim);
}

WideString TTapeDriveInfo::IDString() const {
    WideString t;
    if (!pSerial.empty()) {
        t = pSerial + u" - ";
    }
    t += SemBrancosNoFim(pProductID);
    if (!pSerial.empty()) {
        return t;
    }
    if (pTipoDrive == _tdf_usb) {
        return t + u" (USB)";
    }
    return t + u" (HA: " + texto::Decimal(pHA) + u", ID: " + texto::Decimal(pID) + u", LUN: " +
           texto::Decimal(pLUN) + u", PORT: " + texto::Decimal(pPort) + u")";
}

void TTapeDriveInfo::RecebeDadosDe(const TTapeDriveInfo& outro) {
    pHA = outro.pHA;
    pID = outro.pID;
    pTipoDrive = outro.pTipoDrive;
    pLUN = outro.pLUN;
    pPort = outro.pPort;
    pProductID = SemBrancosNoFim(outro.pProductID);
    pSerial = outro.pSerial;
}

estado::Objeto<TKAPMediumControl_KAP> mediumControl;

TTapeDrivesInfoList& TKAPMediumControl_KAP::TapeDrivesInfo() {
    if (!pTapeDriveInfos) {
        pTapeDriveInfos = std::make_unique<TTapeDrivesInfoList>();
        pTapeDriveInfos->LoadTapeDrives();
    }
    return *pTapeDriveInfos;
}
