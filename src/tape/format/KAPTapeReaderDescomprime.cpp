// Arquivo comprimido por software: o descompressor (deflate ou implode) roda na
// thread principal, lendo da fita e gravando no destino pelas funções abaixo.
#include "foundation/ArquivosUtil.h"
#include "foundation/Crc32.h"
#include "foundation/CriaPastas.h"
#include "interacao/Interacao.h"
#include "nucleo/Descompressao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"
#include "tape/format/KAPTapeReader.h"
#include "tape/format/MarcasDeArquivo.h"

namespace {

// O registro da descompressão de um arquivo da fita.
struct TTapeUncompressDCLParamsRec {
    std::unique_ptr<TTapeBlockReader> tapeBlockReader;
    plataforma::Arquivo fileHandle;
    WideString fileName;
    uint32_t CRC32 = 0;  // CRC-32 dos bytes gravados (a partir de 0)
    int64_t uncompressedSize = 0;
    int64_t bytesYetToRead = 0;
    std::unique_ptr<plataforma::ContextoBackupWrite> processInformation;
    bool restaurarACLs = false;
};

plataforma::Arquivo AbreDestino(const WideString& dest) {
    return restauracao.restaurandoACL ? std::move(CriaArquivoACL(dest).pArquivo)
                                      : CriaArquivo(dest);
}

size_t LeDaFita(TTapeUncompressDCLParamsRec& p, uint8_t* buffer, size_t tamanho) {
    if (restauracao.cancelamentoPedido || restauracao.falhaDeEscrita || p.bytesYetToRead == 0) {
        return 0;
    }
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(tamanho), p.bytesYetToRead);
    try {
        p.tapeBlockReader->Read(buffer, static_cast<int32_t>(n));
    } catch (const EKAPReadTape&) {
        return 0;
    }
    p.bytesYetToRead -= n;
    return static_cast<size_t>(n);
}

void GravaNoDestino(TTapeUncompressDCLParamsRec& p, const uint8_t* buffer, size_t tamanho) {
    uint32_t gravados = 0;
    const auto n = static_cast<uint32_t>(tamanho);
    const uint32_t r = restauracao.naoUsarBackupWrite
                           ? p.fileHandle.Grava(buffer, n, gravados)
                           : plataforma::BackupWrite(p.fileHandle, buffer, n, gravados, false,
                                                     p.restaurarACLs, p.processInformation);
    if (r != 0 || gravados != n) {
        restauracao.falhaDeEscrita = true;
    }
    p.CRC32 = Crc32(p.CRC32, buffer, tamanho);
    p.uncompressedSize += static_cast<int64_t>(tamanho);
    restauracao.totalProcessado = restauracao.bytesRestaurados + p.uncompressedSize;
    TInteracao* porta = InteracaoAtual();
    if (!porta) {
        return;
    }
    if (TJanelaProgresso* janela = porta->JanelaProgresso()) {
        janela->SetTamanhoParcial(restauracao.totalProcessado);
        if (!janela->ContinuaProcessando()) {
            restauracao.cancelamentoPedido = true;
        }
    } else {
        porta->ProcessaMensagens();
    }
}

}  // namespace

void TKAPTapeReader::UncompressTapeToFile(uint8_t algorithm, const TBVDirEntryReader& entry,
                                          const WideString& destinationPath,
                                          const WideString& relName, bool restaurarACLs,
                                          int64_t& flagBytes) {
    const WideString dest = destinationPath + relName;
    bool apagar = false;
    const TBVHeader& header = BVHeaderEntry(extractingBVDirIndex);
    TTapeUncompressDCLParamsRec p;
    p.tapeBlockReader = NovoLeitorDeBlocos();
    try {
        p.fileHandle = AbreDestino(dest);
    } catch (const EFileCreate&) {
        CreateDirectories(ParteDePasta(relName), destinationPath);
        p.fileHandle = AbreDestino(dest);
    }
    p.fileName = dest;
    p.bytesYetToRead = entry.pTapeFileSize;
    p.restaurarACLs = restaurarACLs;

    auto soltaContexto = [&] {
        if (p.processInformation) {
            uint32_t nada = 0;
            plataforma::BackupWrite(p.fileHandle, nullptr, 0, nada, true, restaurarACLs,
                                    p.processInformation);
            p.processInformation.reset();
        }
    };
    auto finaliza = [&] {
        soltaContexto();
        p.tapeBlockReader.reset();
        if (p.fileHandle.Aberto()) {
            p.fileHandle.Fecha();
            if (apagar) {
                ApagaArquivo(dest);
            }
        }
    };
    try {
        if (header.UsesStartEndFileFlags()) {
            TStartFileFlag inicio;
            inicio.Load(*p.tapeBlockReader);
            flagBytes += inicio.Size();
        }
        const TLeBufferDCL le = [&p](uint8_t* b, size_t n) { return LeDaFita(p, b, n); };
        const TGravaBufferDCL grava = [&p](const uint8_t* b, size_t n) { GravaNoDestino(p, b, n); };
        const int r = algorithm == TBVHeader::kAlgoritmoImplode ? ExplodeDCL(le, grava)
                                                                : InflateDCL(le, grava);
        if (entry.pFileSize > 0) {
            const bool interrompido = restauracao.cancelamentoPedido || restauracao.falhaDeEscrita;
            if (r == resultadoDCL::kErro || r == resultadoDCL::kDadosInvalidos ||
                (r != resultadoDCL::kSucesso && !interrompido)) {
                throw EDCLCRC(MensagemDeCrc(dest));  // o arquivo fica
            }
            if (restauracao.cancelamentoPedido) {
                apagar = true;
                throw EUserCancel();
            }
            if (restauracao.falhaDeEscrita) {
                apagar = true;
                throw EFileWrite(dest);
            }
        }
        if (header.UsesStartEndFileFlags()) {
            flagBytes += TEndFileFlag::Size();
            TEndFileFlag fim;
            fim.Load(*p.tapeBlockReader);
        }
        if (p.CRC32 != static_cast<uint32_t>(entry.pCRC32)) {
            throw EDCLCRC(MensagemDeCrc(dest));  // o arquivo fica
        }
        const plataforma::FileTime criacao = entry.pFileCreationTime;
        const plataforma::FileTime acesso = entry.pFileLastAccessTime;
        const plataforma::FileTime gravacao = entry.pFileLastWriteTime;
        p.fileHandle.DefineTempos(&criacao, &acesso, &gravacao);
        soltaContexto();
        p.fileHandle.Fecha();
        plataforma::DefineAtributos(CaminhoLongo(dest), entry.pFileAttr);
    } catch (...) {
        finaliza();
        throw;
    }
    finaliza();
}
