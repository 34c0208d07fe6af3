#include "tape/format/ThreadGravadorDeArquivo.h"

#include "foundation/ArquivosUtil.h"
#include "foundation/CriaPastas.h"
#include "foundation/Log.h"

TFileWriterThread::TFileWriterThread(TBoundedBuffer& _boundedBuffer, bool _copiarACLs,
                                     bool _naoUsarBackupRW, WideString _destFileName,
                                     int64_t currentProgress)
    : pCurrentProgress(currentProgress),
      boundedBuffer(_boundedBuffer),
      pCopiarACLs(_copiarACLs),
      pNaoUsarBackupRW(_naoUsarBackupRW),
      destFileName(std::move(_destFileName)) {}

TFileWriterThread::~TFileWriterThread() {
    Terminate();
    WaitFor();
}

void TFileWriterThread::Falhou(const WideException& e) {
    boundedBuffer.StopForError();
    SetError(e);
    Terminate();
}

void TFileWriterThread::AbreArquivo() {
    if (pCopiarACLs) {
        pArquivo = CriaArquivoACL(destFileName).pArquivo;
    } else {
        pArquivo = CriaArquivo(destFileName);
    }
}

void TFileWriterThread::AbreArquivoDestino() {
    try {
        AbreArquivo();
    } catch (const WideException& e) {
        Falhou(e);
    } catch (const std::exception& e) {
        Falhou(WrapException(e));
    }
}

uint32_t TFileWriterThread::Grava(const uint8_t* entry, uint32_t size, uint32_t& gravados) {
    gravados = 0;
    if (pNaoUsarBackupRW) {
        return pArquivo.Grava(entry, size, gravados);
    }
    return plataforma::BackupWrite(pArquivo, entry, size, gravados, false, pCopiarACLs, pContexto);
}

void TFileWriterThread::WriteEntry(const uint8_t* entry, uint32_t size) {
    uint32_t gravados = 0;
    const uint32_t r = Grava(entry, size, gravados);
    pBytesWritten = gravados;
    if (r != 0 || gravados != size) {
        GeraExcecaoArquivo(r != 0 ? r : 112, destFileName);  // curta: disco cheio
    }
    pCurrentProgress += gravados;
}

void TFileWriterThread::FinishWriting() {
    if (pContexto) {
        uint32_t nada = 0;
        plataforma::BackupWrite(pArquivo, nullptr, 0, nada, true, pCopiarACLs, pContexto);
        pContexto.reset();
    }
}

void TFileWriterThread::Execute() {
    TBoundedBufferEntry e;
    do {
        e = boundedBuffer.GetEntry();
        if (e.usedSize == 0) {
            break;
        }
        try {
            WriteEntry(e.entry, e.usedSize);
        } catch (const WideException& ex) {
            Falhou(ex);
        } catch (const std::exception& ex) {
            try {
                GravaLogDebug(u"Exception ao escrever o arquivo: " + destFileName,
                              u"e.Message : " + texto::DeUtf8(ex.what()), u"ThreadException.Log");
            } catch (const WideException&) {
            }
            Falhou(WrapException(ex));
        }
    } while (!Terminated());
    FinishWriting();
    Terminate();
}

TTapeFileWriterThread::TTapeFileWriterThread(TBoundedBuffer& _boundedBuffer, bool _copiarACLs,
                                             bool _naoUsarBackupRW, WideString _destFileName,
                                             int64_t currentProgress, WideString _destinationPath,
                                             WideString _fileNameTratado,
                                             TResultTratamentoUnidadeUNC _resultadoTUU)
    : TFileWriterThread(_boundedBuffer, _copiarACLs, _naoUsarBackupRW, std::move(_destFileName),
                        currentProgress),
      destinationPath(std::move(_destinationPath)),
      fileNameTratado(std::move(_fileNameTratado)),
      resultadoTUU(_resultadoTUU) {}

void TTapeFileWriterThread::AbreArquivoDestino() {
    try {
        try {
            AbreArquivo();
        } catch (const EFileCreate&) {
            CreateDirectories(ParteDePasta(fileNameTratado), destinationPath);
            AbreArquivo();
        }
    } catch (const WideException& e) {
        Falhou(e);
    }
}

// Diferente do gravador geral, a falha é sempre EFileWrite com o destino; a
// contagem gravada é conferida (uma gravação curta é falha, não sucesso).
void TTapeFileWriterThread::WriteEntry(const uint8_t* entry, uint32_t size) {
    uint32_t gravados = 0;
    const uint32_t r = Grava(entry, size, gravados);
    pBytesWritten = gravados;
    if (r != 0 || gravados != size) {
        throw EFileWrite(destFileName);
    }
    pCurrentProgress += gravados;
}
