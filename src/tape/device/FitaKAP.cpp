// Criação e destruição do objeto de fita; perguntas de classe sobre o drive.
#include "tape/device/FitaKAP.h"

#include "foundation/Erros.h"
#include "platform/CodigosErro.h"

estado::Valor<TKAPTape_KAP*> currentTape(nullptr);

TKAPTape_KAP::TKAPTape_KAP(int32_t _driveNumber, bool erase, bool& validate,
                           uint32_t suggestedBlockSize, bool _usarMediaManager,
                           const WideString& _nameMediaPool, bool _checkMediaPool, bool checkLabel,
                           const std::string& tapeLabel, bool _gravarRotulo) {
    (void)erase;  // apagar é do produto de backup; a restauração nunca apaga
    pDriveNumber = _driveNumber;
    pCheckLabel = checkLabel;
    pTapeLabel = tapeLabel;
    pTapeLabelLido.clear();
    gravarRotulo = _gravarRotulo;
    pUsarMediaManager = _usarMediaManager;
    pNameMediaManager.clear();
    pNameMediaPool = _nameMediaPool;
    pCheckMediaPool = _checkMediaPool;

    pHandle = OpenTapeDevice(pDriveNumber);
    if (!pHandle) {
        throw EKAPTape(u"Não foi possível acessar a fita.", 0);
    }
    ReadDriveParameters();
    SetBlockSize(suggestedBlockSize);
    if (validate || mediaChanged) {
        validate = true;
        ValidateTape();
    }
    currentTape = this;
}

TKAPTape_KAP::~TKAPTape_KAP() {
    if (currentTape.Le() == this) {
        currentTape = nullptr;
    }
    pDriveInfo.reset();
    pHandle.reset();
}

void TKAPTape_KAP::ReadDriveParameters() {
    pDriveInfo = std::make_unique<plataforma::ParametrosDoDrive>();
    uint32_t resultado = pHandle->LeParametrosDoDrive(*pDriveInfo);
    mediaChanged = resultado == plataforma::erro::kMidiaTrocada;
    if (mediaChanged) {
        resultado = pHandle->LeParametrosDoDrive(*pDriveInfo);
    }
    CheckTapeResult(resultado, u"Problemas ao obter informações sobre o drive da fita.");
    useSM = false;
}

void TKAPTape_KAP::SetBlockSize(uint32_t tamanho) {
    pBlockSize = static_cast<int32_t>(tamanho);
    ApplyBlockSize();
}

void TKAPTape_KAP::ApplyBlockSize() {
    if ((pDriveInfo->FeaturesHigh & plataforma::recursoAlto::kDefineTamanhoBloco) != 0) {
        CheckTapeResult(pHandle->DefineTamanhoDoBloco(static_cast<uint32_t>(pBlockSize)),
                        u"Problemas ao setar o tamanho do bloco.");
    }
}

bool TKAPTape_KAP::TapeExists2(int32_t driveNumber) {
    if (driveNumber < 0) {
        return false;
    }
    if (TKAPTape_KAP* atual = currentTape.Le(); atual && atual->pDriveNumber == driveNumber) {
        return true;  // o próprio programa segura o drive
    }
    return OpenTapeDevice(driveNumber) != nullptr;  // abre e fecha
}
