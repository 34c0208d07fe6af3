// TZIPFile: restauração de um membro.
#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/ArquivosUtil.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/NomeNoDestino.h"
#include "nucleo/SaidaRestaurada.h"
#include "zip/DataDescriptor.h"
#include "zip/DescompressaoZip.h"
#include "zip/LocalFileHeader.h"
#include "zip/ZipFile.h"

namespace {

WideString TextoCRC(const WideString& fileName) {
    return u"Problemas no CRC do arquivo \"" + fileName +
           W("\". O arquivo não foi restaurado corretamente.");
}

WideString NomeNormalizado(WideString nome) {
    std::replace(nome.begin(), nome.end(), u'/', u'\\');
    return nome;
}

// O cabeçalho local é o do membro que o diretório central descreve: mesmo nome e
// mesmo método. Outro cabeçalho é um disco ou parte errado (ou um arquivo
// danificado): os bytes de um membro nunca vão para o nome de outro.
void ConfereComACentral(const TLocalFileHeader& local, const TCentralDirectoryEntry& entry) {
    if (NomeNormalizado(local.pFileName) != NomeNormalizado(entry.pFileName) ||
        local.pCompressionMethod != entry.pCompressionMethod) {
        throw EDCLExplode(WideString());
    }
}

TStatusDecodificacao Descomprime(const TCentralDirectoryEntry& entry, uint16_t metodoLocal,
                                 TEntradaDoMembro& entrada, TSaidaRestaurada& saida) {
    if (entry.pCompressionMode == _NoneCompress) {
        return CopiaSemCompressao(entrada, saida);
    }
    if (metodoLocal == 10) {
        return ExplodeDCL(entrada, saida);
    }
    return InflateDCL(entrada, saida);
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
            ConfereComACentral(local, entry);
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

void TZIPFile::CheckDataDescriptor(const TCentralDirectoryEntry& entry, uint32_t crc,
                                   int64_t gravados, const WideString& fileName) {
    TLeitorDeDiscos discos = Discos();
    TDataDescriptor64 descritor(restArqCorrente64);
    // O leitor de discos passa ao próximo disco quando o descritor começa nele.
    descritor.Load(discos, pZipFileName);
    // A CRC confere com o descritor e com o diretório central.
    if (crc != static_cast<uint32_t>(descritor.pCRC32) ||
        crc != static_cast<uint32_t>(entry.pCRC32)) {
        throw EDCLCRC(TextoCRC(fileName));
    }
    const auto tamanhoErrado = [&](int64_t declarado) {
        return BackupACL() ? gravados < declarado : gravados != declarado;
    };
    if (tamanhoErrado(descritor.pUncompressedSize) || tamanhoErrado(entry.pUncompressedSize)) {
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

    // O membro certo, a senha certa e as pastas sem links antes de criar qualquer
    // arquivo: uma falha aqui não toca o destino.
    ReadLocalFileHeader(entry);
    TLeitorDeDiscos discos = Discos();
    DCLParamsRec params;
    params.inputFileHandle = &discos;
    params.bytesYetToRead = entry.pCompressedSize;
    std::optional<TZIPCripto> cripto;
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
    pPastas.Prepara(ParteDePasta(name), pathDestino);

    TOpcoesDaSaida opcoes;
    opcoes.gravacaoDeBackup = BackupACL() && !restauracao.naoUsarBackupWrite;
    opcoes.abridorDeBackup = BackupACL();
    opcoes.processarSeguranca = restauracao.restaurandoACL;
    opcoes.tamanhoDeclarado = entry.pUncompressedSize;
    opcoes.porta = &porta;
    opcoes.progressoAnterior = restauracao.bytesRestaurados;
    TSaidaRestaurada saida(output, opcoes);
    TEntradaDoMembro entrada(params);
    if (entry.pUncompressedSize > 0) {
        const TStatusDecodificacao status = Descomprime(entry, compressionMethod, entrada, saida);
        FalhaDoMembro(status, entrada, saida, fileName);
    }
    entrada.DescartaResto();
    if (entrada.Motivo() != TStatusDecodificacao::Concluida) {
        FalhaDoMembro(entrada.Motivo(), entrada, saida, fileName);
    }
    try {
        CheckDataDescriptor(entry, saida.Crc(), saida.Gravados(), fileName);
    } catch (const EDCLCRC&) {
        saida.Mantem();  // o arquivo com a CRC errada fica
        throw;
    }

    const plataforma::FileTime gravacao =
        FileTimeDeDOS(entry.pLastModFileDate, entry.pLastModFileTime);
    if (entry.pArqNTFS) {
        const plataforma::FileTime c = entry.DataCriacaoNTFS(), a = entry.DataAcessoNTFS(),
                                   g = entry.DataModificacaoNTFS();
        saida.Conclui(&c, &a, &g, entry.pExternalFileAttributes);
    } else {
        saida.Conclui(nullptr, nullptr, &gravacao, entry.pExternalFileAttributes);
    }
    return entry.pUncompressedSize;
}

void TZIPFile::FalhaDoMembro(TStatusDecodificacao status, const TEntradaDoMembro& entrada,
                             TSaidaRestaurada& saida, const WideString& fileName) const {
    switch (status) {
        case TStatusDecodificacao::Concluida:
            return;
        case TStatusDecodificacao::Cancelada:
            throw EUserCancel();
        case TStatusDecodificacao::ErroDeEscrita:
            saida.LancaFalhaDeGravacao();
            throw EFileWrite(saida.Destino());
        case TStatusDecodificacao::ErroDeLeitura:
            if (entrada.ErroDaFonte() != 0) {
                throw EFileRead(pZipFileName);
            }
            throw EDCLEOD(pZipFileName);
        case TStatusDecodificacao::PrecisaEntrada:
        case TStatusDecodificacao::PrecisaSaida:
        case TStatusDecodificacao::DadosInvalidos:
            break;
    }
    // A saída recusou: mais bytes que o declarado, ou fluxo de backup malformado.
    // Dados danificados: o arquivo é apagado.
    if (saida.Motivo() != TStatusDecodificacao::Concluida) {
        throw EDCLExplode(WideString());
    }
    // O descompressor achou o fluxo inválido ou curto: problema de CRC, e o que foi
    // restaurado fica.
    saida.Mantem();
    throw EDCLCRC(TextoCRC(fileName));
}
