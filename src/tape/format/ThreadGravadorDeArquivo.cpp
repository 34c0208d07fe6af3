#include "tape/format/ThreadGravadorDeArquivo.h"

TTapeFileWriterThread::TTapeFileWriterThread(TInteracao& porta, TBoundedBuffer& _boundedBuffer,
                                             TSaidaDecodificador& saida)
    : TKAPThread(porta), boundedBuffer(_boundedBuffer), pSaida(saida) {}

TTapeFileWriterThread::~TTapeFileWriterThread() {
    Terminate();
    WaitFor();
}

void TTapeFileWriterThread::Execute() {
    TBoundedBufferEntry e;
    do {
        e = boundedBuffer.GetEntry();
        if (e.usedSize == 0) {
            break;
        }
        if (!pSaida.Grava(e.entry, e.usedSize)) {
            pParou = true;
            boundedBuffer.StopForError();  // a leitura não precisa seguir
            break;
        }
    } while (!Terminated());
    Terminate();
}
