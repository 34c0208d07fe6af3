#include "tape/format/KAPTapeReader.h"

#include "foundation/Erros.h"
#include "interacao/Interacao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "tape/device/Primitivas.h"

TKAPTapeReader::TKAPTapeReader(WideString _nomeDrive, uint16_t, int32_t driveNumber,
                               uint32_t blockSize, TInteracao& porta, TJanelaPesquisa* _waitForm)
    : nomeDrive(std::move(_nomeDrive)), pPorta(porta), waitForm(_waitForm) {
    MostraEspera(W("Verificando se a fita foi gerada pelo K.A.P Backup..."));
    bool validate = true;
    pKAPTape = std::make_unique<TKAPTape_KAP>(driveNumber, false, validate, blockSize, false,
                                              WideString(), false, false, std::string(), false);
    pCurrentTapeNumber = 1;
    BuildVolumeList();
}

TKAPTapeReader::~TKAPTapeReader() = default;

TBVHeader& TKAPTapeReader::BVHeaderEntry(size_t index) const {
    if (index < 1 || index > pBVHeaderList.size()) {
        throw EFind(u"TKAPTapeReader.BVHeaderEntry()");
    }
    return *pBVHeaderList[index - 1];
}

TBVDirReader& TKAPTapeReader::BVDirEntry(size_t index) const {
    if (index < 1 || index > pBVDirList.size()) {
        throw EFind(u"TKAPTapeReader.BVDirEntry()");
    }
    return *pBVDirList[index - 1];
}

uint32_t TKAPTapeReader::LeBlocoDaFita(uint8_t* buffer, uint32_t length, uint32_t& lidos) {
    return LeBlocoBruto(*pKAPTape->Handle(), buffer, length, lidos);
}

// O bloco de fim de partição é feito uma vez por tamanho de bloco e compartilhado
// pelos leitores (um por arquivo restaurado).
std::unique_ptr<TTapeBlockReader> TKAPTapeReader::NovoLeitorDeBlocos() {
    const int32_t tamanho = pKAPTape->BlockSize();
    if (!pFimDeParticao || pFimDeParticao->size() != static_cast<size_t>(tamanho)) {
        pFimDeParticao =
            TTapeBlockReader::BlocoCompleto(pKAPTape->CreateEndPartitionBlock(), tamanho);
    }
    return std::make_unique<TTapeBlockReader>(*this, pFimDeParticao);
}

void TKAPTapeReader::Posiciona(int64_t pos) {
    pKAPTape->SetCurrentPos(pos);
    ++pPosicionamentos;
}

// Sem janela de espera o texto só fica guardado; com ela, a janela se atualiza.
void TKAPTapeReader::MostraEspera(const WideString& mensagem) {
    pMensagemDeEspera = u"\r" + mensagem;
    AtualizaEspera();
}

void TKAPTapeReader::AtualizaEspera() {
    if (waitForm) {
        waitForm->AtualizaForm();
        if (!waitForm->SetProgress()) {
            throw EUserCancel();
        }
    } else {
        pPorta.ProcessaMensagens();
    }
}

std::unique_ptr<TBVHeader> TKAPTapeReader::ReadBVHeader() {
    auto leitor = NovoLeitorDeBlocos();
    pCurrentOperation = _ReadingBVHeader;
    auto header = std::make_unique<TBVHeader>();
    header->Load(*leitor);
    pKAPTape->FindFM(1);
    currentPos = pKAPTape->GetCurrentPos();
    if (header->pStatus == _BVParticionado) {
        pCurrentTapeNumber = header->pTapeNumber;
        currentTapePosFirstFile = currentPos;
    }
    pCurrentOperation = _ReadingFiles;
    return header;
}

std::unique_ptr<TBVDirReader> TKAPTapeReader::ReadBVDir(bool readEntries) {
    auto leitor = NovoLeitorDeBlocos();
    auto dir = std::make_unique<TBVDirReader>();
    pCurrentOperation = _ReadingBVDir;
    dir->Load(*leitor, readEntries);
    return dir;
}

bool TKAPTapeReader::IsAtEndPartition() {
    try {
        pKAPTape->SetCurrentPos(pKAPTape->GetCurrentPos() - 1);
        pKAPTape->ReadEndPartitionBlock();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TKAPTapeReader::BuildVolumeList() {
    MostraEspera(W("Montando a lista de volumes de backup da fita..."));
    try {
        while (LeUmVolume()) {
            AtualizaEspera();
        }
    } catch (const EKAPTape&) {
        // fim da fita (ou fita ilegível daqui em diante): ficam os volumes já listados
    }
}

// Um volume da varredura; false quando a varredura acaba.
bool TKAPTapeReader::LeUmVolume() {
    std::unique_ptr<TBVHeader> header;
    try {
        header = ReadBVHeader();
    } catch (const EBVException&) {
        pKAPTape->FindFM(1);  // cabeçalho danificado ou mais novo: pula o volume
        pKAPTape->FindSM(1);
        return true;
    }
    std::unique_ptr<TBVDirReader> dir;
    bool continua = true;
    try {
        pKAPTape->FindFM(1);
        const int64_t p = pKAPTape->GetCurrentPos();
        try {
            dir = ReadBVDir(false);
        } catch (const EBVException&) {
            pKAPTape->SetCurrentPos(p - 2);
            return true;
        }
        pKAPTape->FindSM(1);
    } catch (const EKAPTape&) {
        if (!IsAtEndPartition()) {
            return false;
        }
        header->pStatus = _BVParticionado;  // continua em outra fita
        dir.reset();
        continua = false;
    }
    pBVHeaderList.push_back(std::move(header));
    if (dir) {
        pBVDirList.push_back(std::move(dir));
    }
    return continua;
}

void TKAPTapeReader::ReadBVDirEntries(size_t bvIndex) {
    TBVDirReader& dir = BVDirEntry(bvIndex);
    pKAPTape->SetCurrentPos(dir.pbvDirTapePosition);
    auto leitor = NovoLeitorDeBlocos();
    pCurrentOperation = _ReadingBVDir;
    dir.Load(*leitor, true);
}

void TKAPTapeReader::BeginRestoring(size_t bvIndex) {
    restauracao.LimpaInterrupcao();
    extractingBVDir = &BVDirEntry(bvIndex);
    extractingBVDirIndex = bvIndex;
    restauracao.naoUsarBackupWrite = extractingBVDir->pNaoUsarBackupRead;
    currentFileBVDirEntry = 0;
    currentPos = pKAPTape->GetCurrentPos();
    pSobrescreverTodos = false;
}
