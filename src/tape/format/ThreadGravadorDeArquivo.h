// Threads que esvaziam o anel gravando no arquivo de destino: a geral e a da
// restauração de fita (que cria as pastas que faltam ao abrir o arquivo).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/RegrasDeCaminho.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"
#include "tape/format/BoundedBuffer.h"
#include "tape/format/ThreadKAP.h"

class TFileWriterThread : public TKAPThread {
  public:
    // Suspensa; o arquivo só é aberto por AbreArquivoDestino.
    TFileWriterThread(TBoundedBuffer& boundedBuffer, bool _copiarACLs, bool _naoUsarBackupRW,
                      WideString _destFileName, int64_t currentProgress);
    ~TFileWriterThread() override;

    // Chamada por quem cria, na própria thread, antes de Start. Uma falha fica
    // guardada (pError), o anel é parado e a thread termina.
    virtual void AbreArquivoDestino();

    // O arquivo de destino aberto (fecha quando o objeto é destruído).
    plataforma::Arquivo& pDestFile() { return pArquivo; }
    const WideString& pDestFileName() const { return destFileName; }

    std::atomic<uint32_t> pBytesWritten{0};
    std::atomic<int64_t> pCurrentProgress;

  protected:
    void Execute() override;
    // Grava um pedaço; falha (ou gravação curta) lança a exceção do arquivo.
    virtual void WriteEntry(const uint8_t* entry, uint32_t size);
    // Libera o contexto da gravação de backup.
    virtual void FinishWriting();
    // Abre (cria) o arquivo com o abridor que o modo pede; lança EFileCreate.
    void AbreArquivo();
    // A gravação em si: 0 ou o código do sistema; gravados recebe a contagem.
    virtual uint32_t Grava(const uint8_t* entry, uint32_t size, uint32_t& gravados);
    void Falhou(const WideException& e);

    TBoundedBuffer& boundedBuffer;
    bool pCopiarACLs;
    bool pNaoUsarBackupRW;
    WideString destFileName;
    plataforma::Arquivo pArquivo;
    std::unique_ptr<plataforma::ContextoBackupWrite> pContexto;
};

class TTapeFileWriterThread : public TFileWriterThread {
  public:
    TTapeFileWriterThread(TBoundedBuffer& boundedBuffer, bool _copiarACLs, bool _naoUsarBackupRW,
                          WideString _destFileName, int64_t currentProgress,
                          WideString _destinationPath, WideString _fileNameTratado,
                          TResultTratamentoUnidadeUNC _resultadoTUU);

    // Como a geral; se a criação falhar, cria as pastas que faltam e tenta de novo.
    void AbreArquivoDestino() override;

  protected:
    // Falha ou gravação curta: EFileWrite com o caminho de destino.
    void WriteEntry(const uint8_t* entry, uint32_t size) override;

  private:
    WideString destinationPath;
    WideString fileNameTratado;
    [[maybe_unused]] TResultTratamentoUnidadeUNC resultadoTUU;  // guardado, ainda sem uso
};
