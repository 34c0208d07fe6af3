// TZIPFile: restauração de um membro.
#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "foundation/ArquivosUtil.h"
#include "foundation/CriaPastas.h"
#include "foundation/Erros.h"
#include "foundation/RegrasDeCaminho.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/FalhaDaDecodificacao.h"
#include "nucleo/NomeNoDestino.h"
#include "zip/DataDescriptor.h"
#include "zip/DescompressaoZip.h"
#include "zip/LeituraAdiantada.h"
#include "zip/LeituraDoMembro.h"
#include "zip/ZipFile.h"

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
            const TLocalFileHeader local =
                LeCabecalhoLocal(discos.DiscoAtual(), entry, pUnicodeStr, pZipFileName);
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

void TZIPFile::ConfereDescritor(const TCentralDirectoryEntry& entry,
                                const TDataDescriptor64& descritor, uint32_t crc, int64_t gravados,
                                const WideString& fileName) const {
    // A CRC confere com o descritor e com o diretório central.
    if (crc != static_cast<uint32_t>(descritor.pCRC32) ||
        crc != static_cast<uint32_t>(entry.pCRC32)) {
        throw EDCLCRC(MensagemDeCrc(fileName));
    }
    const auto tamanhoErrado = [&](int64_t declarado) {
        return BackupACL() ? gravados < declarado : gravados != declarado;
    };
    if (tamanhoErrado(descritor.pUncompressedSize) || tamanhoErrado(entry.pUncompressedSize)) {
        throw EDCLSize(u"Problemas no tamanho do arquivo.");
    }
}

void TZIPFile::AnunciaOrdem(std::vector<const TCentralDirectoryEntry*> ordem) {
    pAdiantada.reset();
    // Partes e discos podem pedir a troca de disco: só num arquivo único, com os
    // membros no disco aberto, e com um segundo núcleo.
    const bool umSoArquivo = !zipPart && numUltimoPartZip == 0;
    if (!umSoArquivo || ordem.size() < 2 || std::thread::hardware_concurrency() < 2) {
        return;
    }
    for (const TCentralDirectoryEntry*& e : ordem) {
        if (e != nullptr && e->pDiskNumberStart != numberOfCurrentDisk) {
            e = nullptr;
        }
    }
    plataforma::Arquivo outro;
    try {
        outro = OpenFile2(pZipFileName);
    } catch (const EFile&) {
        return;  // sem a leitura adiantada: o motor lê tudo
    }
    pDiscoAdiantado = numberOfCurrentDisk;
    pAdiantada = std::make_unique<TLeituraAdiantada>(std::move(outro), pZipFileName, pUnicodeStr,
                                                     pSenha, std::move(ordem));
}

void TZIPFile::SetSenha(const WideString& senha) {
    pSenha = senha;
    pAdiantada.reset();  // leu com a senha antiga
}

std::unique_ptr<TMembroAdiantado> TZIPFile::RetiraAdiantado(const TCentralDirectoryEntry& entry) {
    if (!pAdiantada) {
        return nullptr;
    }
    std::unique_ptr<TMembroAdiantado> r = pAdiantada->Retira(entry);
    // Um pedido de disco trocou o arquivo aberto: o que foi lido do outro não vale.
    if (r && numberOfCurrentDisk != pDiscoAdiantado) {
        r.reset();
    }
    return r;
}

int64_t TZIPFile::ExtractFile(const WideString& fileName, const WideString& pathDestino,
                              bool restaurarPastas, TCentralDirectoryEntry* _centralDir) {
    pPerdasDoUltimo = {};
    TCentralDirectoryEntry& entry =
        _centralDir ? *_centralDir : *FindCentralDirectoryEntry(fileName);
    const WideString name =
        NomeDestinoZip(pPathCompleto, pathDestino, fileName, restaurarPastas, entry.pArquivoUNC);
    VerificaNomeNoDestino(name, pathDestino);
    const WideString output = pathDestino + name;
    const bool gravaNoDestino = pSaidas->GravaNoDestino();
    if (gravaNoDestino &&
        !ConfirmaSobrescrita(output, name,
                             DataHoraDOS(entry.pLastModFileDate, entry.pLastModFileTime),
                             entry.pUncompressedSize)) {
        return entry.pUncompressedSize;
    }

    // O membro certo, a senha certa e as pastas sem links antes de criar qualquer
    // arquivo: uma falha aqui não toca o destino.
    std::unique_ptr<TMembroAdiantado> adiantado = RetiraAdiantado(entry);
    std::optional<TLeitorDeDiscos> discos;
    DCLParamsRec params;
    std::optional<TZIPCripto> cripto;
    if (adiantado) {
        if (adiantado->falhaAntesDosDados) {
            std::rethrow_exception(adiantado->falhaAntesDosDados);
        }
        compressionMethod = adiantado->metodo;
        restArqCorrente64 = adiantado->zip64;
    } else {
        ReadLocalFileHeader(entry);
        discos.emplace(Discos());
        PreparaDadosDoMembro(*discos, entry, pSenha, pZipFileName, params, cripto);
    }
    if (gravaNoDestino) {
        pPastas.Prepara(ParteDePasta(name), pathDestino);
    }

    TEntradaDaSaida daSaida;
    daSaida.substituiExistente = pSubstituiExistente;
    daSaida.destino = output;
    daSaida.fluxoDeBackup = BackupACL();
    daSaida.backupComSeguranca = BackupACL();
    daSaida.restaurarSeguranca = restauracao.restaurandoACL;
    // O ZIP só guarda o tamanho dos bytes (o fluxo): um bloco esparso pode ir além
    // dele (os buracos não estão no fluxo), e os buracos são provados.
    daSaida.tamanhoGuardado = entry.pUncompressedSize;
    daSaida.porta = &porta;
    daSaida.progressoAnterior = restauracao.bytesRestaurados;
    const std::unique_ptr<TSaidaDeEntrada> criada = pSaidas->Cria(daSaida);
    TSaidaDeEntrada& saida = *criada;
    TDataDescriptor64 descritor(restArqCorrente64);
    if (adiantado) {
        // Os mesmos passos com o que a leitura adiantada guardou.
        if (entry.pUncompressedSize > 0) {
            FalhaDoMembro(adiantado->GravaEm(saida), adiantado->erroDaFonte, saida, fileName);
        }
        FalhaDoMembro(adiantado->motivoDoResto, adiantado->erroDoResto, saida, fileName);
        if (adiantado->falhaDoDescritor) {
            std::rethrow_exception(adiantado->falhaDoDescritor);
        }
        descritor = adiantado->descritor;
    } else {
        TEntradaDoMembro entrada(params);
        if (entry.pUncompressedSize > 0) {
            const TStatusDecodificacao status =
                DescomprimeMembro(entry, compressionMethod, entrada, saida);
            FalhaDoMembro(status, entrada.ErroDaFonte(), saida, fileName);
        }
        entrada.DescartaResto();
        FalhaDoMembro(entrada.Motivo(), entrada.ErroDaFonte(), saida, fileName);
        // O leitor de discos passa ao próximo disco quando o descritor começa nele.
        TLeitorDeDiscos leitor = Discos();
        descritor.Load(leitor, pZipFileName);
    }
    try {
        ConfereDescritor(entry, descritor, saida.Crc(), saida.Gravados(), fileName);
    } catch (const EDCLCRC& e) {
        saida.MantemELancaCrc(e.Message());  // o arquivo com a CRC errada fica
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
    pPerdasDoUltimo = saida.Perdas();
    return entry.pUncompressedSize;
}

void TZIPFile::FalhaDoMembro(TStatusDecodificacao status, uint32_t erroDaFonte,
                             TSaidaDeEntrada& saida, const WideString& fileName) const {
    // Sem código do sistema, a leitura parou no fim do arquivo ZIP. Dados
    // danificados: o texto vazio, que o veredito completa com o nome do ZIP.
    LancaFalhaDaDecodificacao(
        status, saida,
        [&] {
            if (erroDaFonte != 0) {
                throw EFileRead(pZipFileName);
            }
            throw EDCLEOD(pZipFileName);
        },
        WideString(), fileName);
}
