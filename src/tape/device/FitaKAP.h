// TKAPTape_KAP: o objeto que segura um drive de fita aberto (com exclusividade)
// enquanto existir: parâmetros do drive, tamanho de bloco, bloco de validação,
// posicionamento, marcas (setmarks reais ou o setmark alternativo), ejeção e o
// pedido de outra fita ao usuário.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/EstadoGlobal.h"
#include "base/Texto.h"
#include "interacao/Interacao.h"
#include "platform/Fita.h"
#include "tape/device/BlockSize.h"
#include "tape/device/Primitivas.h"
#include "tape/device/ThreadSincronizada.h"

using TBlocoDeFita = std::vector<uint8_t>;

class TKAPTape_base {
  public:
    TKAPTape_base() = default;
    virtual ~TKAPTape_base() = default;
    TKAPTape_base(const TKAPTape_base&) = delete;
    TKAPTape_base& operator=(const TKAPTape_base&) = delete;

    virtual int64_t GetCurrentPos() = 0;
    virtual void SetCurrentPos(int64_t pos) = 0;
    virtual void Rewind() = 0;
    virtual void FF() = 0;

    int64_t CurrentPos() { return GetCurrentPos(); }
    int32_t BlockSize() const { return pBlockSize; }
    plataforma::Fita* Handle() const { return pHandle.get(); }
    const std::string& TapeLabelLido() const { return pTapeLabelLido; }
    bool UsarMediaManager() const { return pUsarMediaManager; }
    void SetUsarMediaManager(bool v) { pUsarMediaManager = v; }
    const std::string& NameMediaManager() const { return pNameMediaManager; }
    void SetNameMediaManager(const std::string& v) { pNameMediaManager = v; }
    const WideString& NameMediaPool() const { return pNameMediaPool; }
    void SetNameMediaPool(const WideString& v) { pNameMediaPool = v; }
    // Do bloco de validação lido: versão e se a fita tem setmarks reais.
    uint16_t Version() const { return version; }
    bool UseSM() const { return useSM; }
    // A primeira consulta ao drive respondeu mídia trocada.
    bool MediaChanged() const { return mediaChanged; }

  protected:
    int32_t pBlockSize = 0;
    TTapeHandle pHandle;  // nulo: não aberto
    int32_t pDriveNumber = 0;
    bool pCheckLabel = false;
    std::string pTapeLabel;      // ANSI; no máximo 8 caracteres vão para a fita
    std::string pTapeLabelLido;  // ANSI
    WideString pNameMediaPool;
    bool pCheckMediaPool = false;
    std::unique_ptr<plataforma::ParametrosDoDrive> pDriveInfo;
    bool mediaChanged = false;
    bool useSM = false;
    uint16_t version = 0;
    bool pUsarMediaManager = false;
    std::string pNameMediaManager;  // ANSI
    bool gravarRotulo = false;
};

class TKAPTape_KAP : public TKAPTape_base {
  public:
    // Abre o drive, lê os parâmetros, aplica o tamanho de bloco e, com validate
    // (ou mídia trocada), valida a fita; validate volta true quando validou.
    // Qualquer falha fecha o drive e passa adiante.
    TKAPTape_KAP(int32_t _driveNumber, bool erase, bool& validate, uint32_t suggestedBlockSize,
                 bool _usarMediaManager, const WideString& _nameMediaPool, bool _checkMediaPool,
                 bool checkLabel, const std::string& tapeLabel, bool _gravarRotulo);
    // Limpa currentTape (quando aponta para este objeto) e fecha o drive.
    ~TKAPTape_KAP() override;

    int64_t GetCurrentPos() override;
    void SetCurrentPos(int64_t pos) override;
    void Rewind() override;
    void FF() override;

    void FindFM(int32_t offset);
    void FindSM(int32_t offset);

    bool DriveCanEject() const;
    void Eject();  // nunca lança; o resultado da descarga não é examinado
    // Ejeta e faz o pedido pela porta (OK/Cancelar); true para OK. Com thread, a
    // pergunta roda na thread da interface.
    bool UsuarioTrocouFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout, bool restaurarAntes,
                           TInteracao& porta, TThreadSincronizada* thread);

    // Blocos de controle.
    bool ReadValidationBlock();
    bool CheckValidationBlock(const TBlocoDeFita& bloco);
    TBlocoDeFita CreateValidationBlock() const;
    TBlocoDeFita CreateEndPartitionBlock() const;
    void ReadEndPartitionBlock();
    TBlocoDeFita CreateEndVolumeBlock() const;
    void ReadEndVolumeBlock();
    bool IsEndVolumeBlock(const TBlocoDeFita& bloco) const;
    void FindAlternativeSM();

    // De classe.
    static bool TapeExists2(int32_t driveNumber);
    static uint32_t DefaultBlockSize(int32_t driveNumber, uint32_t tamanhoCfg) {
        return ::DefaultBlockSize(driveNumber, tamanhoCfg);
    }
    static TTapeDriveBlockSizes GetDriveBlockSizes2(int32_t driveNumber) {
        return ::GetDriveBlockSizes2(driveNumber);
    }
    static TTapeDriveCapabilities GetDriveCapabilities2(int32_t driveNumber) {
        return ::GetDriveCapabilities2(driveNumber);
    }

    // A validação achou a fita de outro programa e a aceitou.
    bool FitaEstrangeira() const { return _eKAPInvalidTape; }

  private:
    void ReadDriveParameters();
    void SetBlockSize(uint32_t tamanho);
    void ApplyBlockSize();
    // Ejeta com a janela "Ejetando a fita..." (só com thread); erros passam adiante.
    void EjetaFita(TThreadSincronizada* thread);
    void WriteValidationBlock();
    void ValidateTape();
    void HandleValidationError(uint32_t codigo);
    void PrepareNewTape();
    void CheckSMsErased();
    // Lê um bloco de pBlockSize bytes; 87 vira 1106.
    uint32_t LeBlocoDeControle(TBlocoDeFita& bloco);
    void Posiciona(plataforma::MetodoDePosicao metodo, int64_t valor, const WideString& mensagem);

    bool _eKAPInvalidTape = false;
};

// O objeto de fita criado por último e ainda vivo (nulo quando não há).
extern estado::Valor<TKAPTape_KAP*> currentTape;

// pDrivePodeEjetar da configuração, para DriveCanEject: a camada de fita fica
// abaixo da configuração; quem cria a configuração instala a leitura (padrão: false,
// o valor que a configuração sempre tem na ferramenta de restauração).
using TLeituraDrivePodeEjetar = bool (*)();
void DefineLeituraDrivePodeEjetar(TLeituraDrivePodeEjetar leitura);
