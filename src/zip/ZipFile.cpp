#include "zip/ZipFile.h"

#include <algorithm>

#include "foundation/Aritmetica.h"
#include "foundation/ArquivosUtil.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "zip/FimDoArquivoZip.h"
#include "zip/LeituraAdiantada.h"
#include "zip/LeituraDoMembro.h"
#include "zip/RegistrosConstantes.h"

namespace {

void Registra(const WideString& mensagem) {
    if (logger.Existe()) {
        logger->LogMessage(_WARNING, u"TZIPFile.BeginExtracting", mensagem);
    }
}

}  // namespace

TZIPFile::TZIPFile(const WideString& fileName, TInteracao& _porta)
    : pZipFileName(fileName), porta(_porta) {
    uint32_t atributos = 0;
    if (plataforma::LeAtributos(CaminhoLongo(fileName), atributos) != 0) {
        throw EFileExists(fileName);
    }
    zipFileHandle = OpenFile2(fileName);
}

TZIPFile::~TZIPFile() = default;  // a leitura adiantada (último membro) para primeiro

TLeitorDeDiscos TZIPFile::Discos() {
    TLeitorDeDiscos discos(zipFileHandle, pZipFileName, zipPart, numUltimoPartZip,
                           numberOfCurrentDisk, porta, &pBufferLeitura);
    discos.DefineConferencia(
        [this](uint32_t n, TFonteZip& disco) { return DiscoDesteBackup(n, disco); });
    return discos;
}

bool TZIPFile::DiscoDesteBackup(uint32_t n, TFonteZip& disco) const {
    const TCentralDirectoryEntry* primeiro = nullptr;
    for (const auto& e : centralDirectoryList) {
        if (e.pDiskNumberStart == n &&
            (primeiro == nullptr ||
             e.pRelativeOffsetOfLocalHeader < primeiro->pRelativeOffsetOfLocalHeader)) {
            primeiro = &e;
        }
    }
    if (primeiro == nullptr) {
        return true;
    }
    bool deste = true;
    try {
        LeCabecalhoLocal(disco, *primeiro, pUnicodeStr, pZipFileName);
    } catch (const EDCLEOD&) {
        deste = false;
    } catch (const EDCLExplode&) {
        deste = false;
    } catch (const EFileRead&) {
        deste = false;
    }
    return disco.Posiciona(0, plataforma::Origem::Inicio) == 0 && deste;
}

bool TZIPFile::BackupACL() const {
    return endCentralDirectory && endCentralDirectory->pBackupACL;
}

bool TZIPFile::CompressingCancelled() const {
    return restauracao.cancelamentoPedido;
}

void TZIPFile::BeginExtracting() {
    restauracao.LimpaInterrupcao();
    pSobrescreverTodos = false;
    auto janela = porta.AbreJanelaPesquisa(W("Pesquisando informações no arquivo:"), pZipFileName,
                                           W("Número de arquivos e pastas:"));
    try {
        endCentralDirectory = std::make_unique<TEndCentralDirectory>();
        ProcuraEndCentralDirectory(zipFileHandle, pZipFileName, *endCentralDirectory,
                                   endCentralDirectoryRestoreInfo, porta);
        zipPart = ZipParticionado(pZipFileName);
        Registra(zipPart ? W("Identificado que o zip é particionado (ZipPart = true)")
                         : W("Identificado que NÃO é um zip particionado (ZipPart = false)"));
        pUnicodeStr = endCentralDirectory->pUnicodeStr;
        if (endCentralDirectory->CheckZip64()) {
            LeEndCentralDirectory64(zipFileHandle, pZipFileName, endCentralDirectoryRestoreInfo);
        }
        Registra(u"Apos leitura do CentralDir64");
        janela->SetTotal(endCentralDirectoryRestoreInfo.TotalNumberOfCentralDirectoryEntries);
        pPathCompleto = endCentralDirectory->pPathCompleto;
        pPodeConterDuplicados = endCentralDirectory->pPodeConterDuplicados;
        numUltimoPartZip = endCentralDirectory->pNumberOfThisDisk;
        numberOfCurrentDisk = numUltimoPartZip;
        Registra(u"FindCentralDir");
        // A busca do fim leu e posicionou o arquivo sem o buffer.
        pBufferLeitura.Descarta();
        TLeitorDeDiscos discos = Discos();
        FindCentralDir(discos, endCentralDirectoryRestoreInfo);
        LeDiretorioCentral(*janela);
        numberOfCurrentDisk = endCentralDirectoryRestoreInfo.NumberOfThisDisk;
    } catch (...) {
        EndExtracting();
        throw;
    }
}

void TZIPFile::LeDiretorioCentral(TJanelaPesquisa& janela) {
    TLeitorDeDiscos discos = Discos();
    const int64_t total = endCentralDirectoryRestoreInfo.TotalNumberOfCentralDirectoryEntries;
    janela.SetParcial(0);
    if (!janela.SetProgress()) {
        throw EUserCancel();
    }
    // A lista cresce de uma vez, pelo que o fim do arquivo declara; valores hostis
    // ficam limitados pelo tamanho do diretório e por um teto.
    // Uma leitura nova faz uma listagem nova (a lista pode mudar de lugar ao crescer).
    zipEntryList.reset();
    centralDirectoryList.clear();
    constexpr int64_t kReservaMaxima = int64_t{1} << 20;
    const int64_t cabem =
        endCentralDirectoryRestoreInfo.SizeOfCentralDirectory / zip::kTamanhoCentral;
    centralDirectoryList.reserve(
        static_cast<size_t>(std::max<int64_t>(0, std::min({total, cabem, kReservaMaxima}))));
    for (int64_t i = 0; i < total; ++i) {
        TCentralDirectoryEntry entrada(pUnicodeStr, compressionMethod);
        // O leitor de discos passa ao próximo disco quando o atual acaba.
        entrada.Load(discos, pZipFileName, BackupACL());
        // O nome fica na forma do sistema: a listagem aponta para ele sem copiá-lo.
        std::replace(entrada.pFileName.begin(), entrada.pFileName.end(), u'/', u'\\');
        compressionMethod = entrada.pCompressionMethod;
        pTemSenha = pTemSenha || entrada.pTemSenha;
        centralDirectoryList.push_back(std::move(entrada));
        janela.SetParcial(i + 1);
        if (!janela.SetProgress()) {
            throw EUserCancel();
        }
    }
}

const TListaZIPEntry& TZIPFile::ZIPDirectory(int64_t& filesCount, int64_t& filesSize,
                                             TZIPDirectoryMode zipDirectoryMode) {
    if (zipEntryList && zipDirectoryMode == lastZipDirectoryMode) {
        return *zipEntryList;
    }
    zipEntryList = std::make_unique<TListaZIPEntry>();
    zipEntryList->Reserva(centralDirectoryList.size());
    filesCount = 0;
    filesSize = 0;
    lastZipDirectoryMode = zipDirectoryMode;
    for (auto& cd : centralDirectoryList) {
        const bool pasta = cd.EhPasta();
        if ((zipDirectoryMode == _OnlyFiles && pasta) ||
            (zipDirectoryMode == _OnlyDirs && !pasta)) {
            continue;
        }
        // Pasta e nome são vistas do nome guardado (já com "\").
        const WideStringView nome = cd.pFileName;
        size_t inicioDoNome = nome.size();
        while (inicioDoNome > 0 && nome[inicioDoNome - 1] != u'\\') {
            --inicioDoNome;
        }
        TZIPEntry& e =
            zipEntryList->Acrescenta(nome.substr(0, inicioDoNome), nome.substr(inicioDoNome));
        e.pModified = DataHoraDOS(cd.pLastModFileDate, cd.pLastModFileTime);
        e.pUncompressedSize = cd.pUncompressedSize;
        e.pCompressedSize = cd.pCompressedSize;
        e.pCentralDir = &cd;
        ++filesCount;
        AcumulaLimitado(filesSize, cd.pUncompressedSize);
    }
    return *zipEntryList;
}

TCentralDirectoryEntry* TZIPFile::FindCentralDirectoryEntry(const WideString& name) {
    // Os nomes do diretório já estão com "\\" (LeDiretorioCentral).
    for (auto& cd : centralDirectoryList) {
        if (cd.pFileName == name) {
            return &cd;
        }
    }
    throw EFind(u"TZIPFile.FindCentralDirectoryEntry()");
}

void TZIPFile::ExtractFiles(const std::vector<WideString>& filesList, const WideString& pathDestino,
                            bool restaurarPastas) {
    for (const auto& nome : filesList) {
        ExtractFile(nome, pathDestino, restaurarPastas, nullptr);
    }
}

void TZIPFile::EndExtracting() {
    pAdiantada.reset();
    zipEntryList.reset();  // as vistas dela são dos nomes do diretório
    centralDirectoryList.clear();
    endCentralDirectory.reset();
}
