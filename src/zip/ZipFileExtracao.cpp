// TZIPFile: restauração de um membro.
#include <optional>
#include <vector>

#include "foundation/ArquivosUtil.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/NomeNoDestino.h"
#include "zip/DataDescriptor.h"
#include "zip/DescompressaoZip.h"
#include "zip/LocalFileHeader.h"
#include "zip/ZipFile.h"

namespace {

WideString TextoCRC(const WideString& fileName) {
    return u"Problemas no CRC do arquivo \"" + fileName +
           W("\". O arquivo não foi restaurado corretamente.");
}

// O arquivo de saída, simples ou aberto para a gravação de backup.
struct TSaida {
    std::optional<plataforma::Arquivo> simples;
    std::optional<TArquivoACL> acl;
    plataforma::Arquivo& Arquivo() { return acl ? acl->pArquivo : *simples; }
    void Fecha() {
        if (acl) {
            acl->pArquivo.Fecha();
        }
        if (simples) {
            simples->Fecha();
        }
    }
};

int Descomprime(const TCentralDirectoryEntry& entry, uint16_t metodoLocal, DCLParamsRec& params,
                bool backupWrite) {
    const TLeBufferDCL le = LeituraDoMembro(params);
    const TGravaBufferDCL grava = GravacaoDoMembro(params, backupWrite);
    if (entry.pCompressionMode == _NoneCompress) {
        std::vector<uint8_t> buffer(kTamanhoBufferDCL);
        return CopiaSemCompressao(le, grava, buffer.data());
    }
    if (metodoLocal == 10) {
        return ExplodeDCL(le, grava);
    }
    return InflateDCL(le, grava);
}

// Bytes do membro que o descompressor não pediu (fluxo que terminou antes):
// lidos e descartados para chegar ao descritor de dados.
void DescartaResto(DCLParamsRec& params) {
    std::vector<uint8_t> buffer(kTamanhoBufferDCL);
    while (params.bytesYetToRead > 0 && LeBufferZip(buffer.data(), buffer.size(), params) > 0) {
    }
}

}  // namespace

void TZIPFile::ReadLocalFileHeader(const TCentralDirectoryEntry& entry) {
    TLeitorDeDiscos discos = Discos();
    const uint32_t disco = entry.pDiskNumberStart;
    // Arquivo único: não há outro disco para pedir.
    const bool umSoArquivo = !zipPart && numUltimoPartZip == 0;
    bool trocar = numberOfCurrentDisk != disco;
    for (int tentativa = 1;; ++tentativa) {
        const bool discoCerto = !trocar;
        if (trocar) {
            discos.AbreDisco(disco, PedidoDisco(disco));
        }
        try {
            if (discos.DiscoAtual().Posiciona(entry.pRelativeOffsetOfLocalHeader,
                                              plataforma::Origem::Inicio) != 0) {
                throw EFileRead(pZipFileName);
            }
            TLocalFileHeader local(false, pUnicodeStr, compressionMethod, _Normal);
            local.Load(discos.DiscoAtual(), pZipFileName);
            compressionMethod = local.pCompressionMethod;
            restArqCorrente64 = local.pArquivoZip64;
            numberOfCurrentDisk = disco;
            return;
        } catch (const EDCLEOD&) {
            if (umSoArquivo) {
                throw;
            }
        } catch (const EDCLExplode&) {
            if (discoCerto || umSoArquivo) {
                throw;
            }
        }
        // Numa parte, pedir de novo reabre o mesmo arquivo: desiste na segunda vez.
        if (zipPart && tentativa >= 2) {
            throw EDCLExplode(WideString());
        }
        trocar = true;
    }
}

void TZIPFile::CheckDataDescriptor(uint32_t crc, int64_t gravados, const WideString& fileName) {
    TLeitorDeDiscos discos = Discos();
    TDataDescriptor64 descritor(restArqCorrente64);
    // O leitor de discos passa ao próximo disco quando o descritor começa nele.
    descritor.Load(discos, pZipFileName);
    if (crc != static_cast<uint32_t>(descritor.pCRC32)) {
        throw EDCLCRC(TextoCRC(fileName));
    }
    const bool tamanhoErrado = BackupACL() ? gravados < descritor.pUncompressedSize
                                           : gravados != descritor.pUncompressedSize;
    if (tamanhoErrado) {
        throw EDCLSize(u"Problemas no tamanho do arquivo.");
    }
}

int64_t TZIPFile::ExtractFile(const WideString& fileName, const WideString& pathDestino,
                              bool restaurarPastas, TCentralDirectoryEntry* _centralDir) {
    TCentralDirectoryEntry& entry =
        _centralDir ? *_centralDir : *FindCentralDirectoryEntry(fileName);
    const WideString name =
        NomeDestinoZip(pPathCompleto, pathDestino, fileName, restaurarPastas, entry.pArquivoUNC);
    VerificaNomeNoDestino(name, pathDestino);
    const WideString output = pathDestino + name;
    if (!ConfirmaSobrescrita(output, name,
                             DataHoraDOS(entry.pLastModFileDate, entry.pLastModFileTime),
                             entry.pUncompressedSize)) {
        return entry.pUncompressedSize;
    }

    TSaida saida;
    std::optional<TZIPCripto> cripto;
    bool criado = false;
    try {
        ReadLocalFileHeader(entry);
        // Arquivos da mesma pasta vêm juntos no diretório: a pasta do anterior já existe.
        const WideString pasta = ParteDePasta(name);
        if (pathDestino + pasta != pUltimaPastaCriada) {
            CreateDirectories(pasta, pathDestino);
            pUltimaPastaCriada = pathDestino + pasta;
        }
        if (BackupACL()) {
            saida.acl.emplace(CriaArquivoACL(output));
        } else {
            saida.simples.emplace(CriaArquivo(output));
        }
        criado = true;

        TLeitorDeDiscos discos = Discos();
        DCLParamsRec params;
        params.inputFileHandle = &discos;
        params.inputFileName = pZipFileName;
        params.outputFileHandle = &saida.Arquivo();
        params.outputFileName = output;
        params.bytesYetToRead = entry.pCompressedSize;
        params.porta = &porta;
        // Cada membro diz se é cifrado (num arquivo misto só os cifrados têm cabeçalho).
        if (entry.pTemSenha) {
            params.bytesYetToRead -= 12;
            cripto.emplace(TZIPCripto::DeSenhaLarga(pSenha));
            params.zipCripto = &*cripto;
            TCriptoHeader cabecalho{};
            LeRegistro(discos, cabecalho.data(), 12, pZipFileName);
            VerificaSenha(*cripto, cabecalho,
                          ByteDeVerificacao(zip::kFlagsComSenha, 0, entry.pLastModFileTime));
        }
        if (params.bytesYetToRead < 0) {
            throw EDCLExplode(WideString());
        }
        if (entry.pUncompressedSize > 0) {
            const int resultado = Descomprime(entry, compressionMethod, params, BackupACL());
            LiberaContextoBackupWrite(params);
            // Parada por cancelamento ou falha de gravação não é erro de CRC: o
            // motivo verdadeiro é relatado abaixo.
            const bool falhou =
                resultado != resultadoDCL::kSucesso && resultado != resultadoDCL::kInterrompido &&
                !(resultado == resultadoDCL::kAbortado && restauracao.cancelamentoPedido);
            if (falhou) {
                throw EDCLCRC(TextoCRC(fileName));
            }
            if (restauracao.cancelamentoPedido) {
                throw EUserCancel();
            }
            if (restauracao.falhaDeEscrita) {
                throw EFileWrite(fileName);
            }
        }
        DescartaResto(params);
        if (restauracao.cancelamentoPedido) {
            throw EUserCancel();
        }
        CheckDataDescriptor(params.CRC32, params.uncompressedSize, fileName);

        const plataforma::FileTime gravacao =
            FileTimeDeDOS(entry.pLastModFileDate, entry.pLastModFileTime);
        saida.Arquivo().DefineTempos(nullptr, nullptr, &gravacao);
        if (entry.pArqNTFS) {
            const plataforma::FileTime c = entry.DataCriacaoNTFS(), a = entry.DataAcessoNTFS(),
                                       g = entry.DataModificacaoNTFS();
            saida.Arquivo().DefineTempos(&c, &a, &g);
        }
        // O tamanho gravado, pelo próprio arquivo aberto (não é preciso procurá-lo pelo
        // nome): menor que o descomprimido é disco cheio.
        uint64_t tamanhoGravado = 0;
        if (!BackupACL() && (saida.Arquivo().Tamanho(tamanhoGravado) != 0 ||
                             static_cast<int64_t>(tamanhoGravado) != params.uncompressedSize)) {
            throw EDiskFull(output);
        }
        saida.Fecha();
        plataforma::DefineAtributos(CaminhoLongo(output), entry.pExternalFileAttributes);
        return entry.pUncompressedSize;
    } catch (const EDCLCRC&) {
        saida.Fecha();
        throw;
    } catch (...) {
        saida.Fecha();
        if (criado) {
            ApagaArquivo(output);
        }
        throw;
    }
}
