// Descoberta dos drives de fita pelo registro do sistema (mapa SCSI e USBSTOR) e
// o controle de mídia que guarda a lista.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"
#include "tape/device/BlockSize.h"

enum TTipoDriveFita { _tdf_scsi = 0, _tdf_usb = 1 };

class TTapeDriveInfo {
  public:
    TTapeDriveInfo(int32_t _HA, int32_t _ID, int32_t _LUN, int32_t _Port, WideString _productID,
                   int32_t _tapeID, TTipoDriveFita _tipoDrive, WideString _serial);

    // O texto que identifica o drive nas listas.
    WideString IDString() const;
    // Recebe o endereço, o tipo, o produto (sem os brancos do fim) e o número de
    // série de outro drive; o número da fita fica.
    void RecebeDadosDe(const TTapeDriveInfo& outro);

    int32_t HA() const { return pHA; }
    int32_t ID() const { return pID; }
    int32_t LUN() const { return pLUN; }
    int32_t Port() const { return pPort; }
    const WideString& ProductID() const { return pProductID; }
    int32_t TapeID() const { return pTapeID; }
    TTipoDriveFita TipoDrive() const { return pTipoDrive; }
    const WideString& Serial() const { return pSerial; }

  private:
    int32_t pHA = 0;
    int32_t pID = 0;
    int32_t pLUN = 0;
    int32_t pPort = 0;
    WideString pProductID;
    int32_t pTapeID = 0;
    WideString pSerial;
    TTipoDriveFita pTipoDrive = _tdf_scsi;
};

// Sem os brancos e NULs do fim, mas nunca abaixo de um caractere.
WideString SemBrancosNoFim(const WideString& s);

class TTapeDrivesInfoList {
  public:
    size_t Count() const { return pDrives.size(); }
    const TTapeDriveInfo& Items(size_t i) const { return *pDrives.at(i); }
    TTapeDriveInfo& Items(size_t i) { return *pDrives.at(i); }
    void Add(std::unique_ptr<TTapeDriveInfo> drive) { pDrives.push_back(std::move(drive)); }
    // Percorre o registro (HKLM) e ordena por TapeID.
    void LoadTapeDrives();

  private:
    std::vector<std::unique_ptr<TTapeDriveInfo>> pDrives;
};

class TKAPMediumControl_base {
  public:
    TKAPMediumControl_base() = default;
    virtual ~TKAPMediumControl_base() = default;
    TKAPMediumControl_base(const TKAPMediumControl_base&) = delete;
    TKAPMediumControl_base& operator=(const TKAPMediumControl_base&) = delete;

    virtual TTapeDrivesInfoList& TapeDrivesInfo() = 0;
    // A lista existe e tem ao menos um drive; não a monta.
    bool TapeExists() const { return pTapeDriveInfos && pTapeDriveInfos->Count() > 0; }

  protected:
    std::unique_ptr<TTapeDrivesInfoList> pTapeDriveInfos;
};

class TKAPMediumControl_KAP : public TKAPMediumControl_base {
  public:
    // Monta a lista na primeira leitura; depois, sempre a mesma.
    TTapeDrivesInfoList& TapeDrivesInfo() override;
};

// O controle de mídia do processo (criado pela janela principal).
extern estado::Objeto<TKAPMediumControl_KAP> mediumControl;

// A lista suspensa de drives: itens (texto e drive, quando há) e o selecionado.
struct TItemDeDrive {
    WideString texto;
    const TTapeDriveInfo* drive = nullptr;
};
struct TComboDeDrives {
    std::vector<TItemDeDrive> itens;
    int selecionado = -1;
};

// Índice do drive preferido na lista, ou -1.
int FindDriveIndex(const TTapeDrivesInfoList& lista, const TTapeDriveInfo& preferido);
// Os itens da lista suspensa; o preferido (pode ser nulo) pode receber os dados do
// único drive da lista.
TComboDeDrives FillDrivesCombo(TTapeDriveInfo* preferido, const TTapeDrivesInfoList* lista);
