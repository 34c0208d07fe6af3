#include "zip/FimDoArquivoZip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/Erros.h"
#include "zip/RegistrosConstantes.h"
#include "zip/RegistrosRegras.h"

namespace {

// Tenta o registro de fim a `recuo` bytes do fim; false quando ali não há um.
// Num arquivo menor que o recuo a leitura parte do início: o que faltar para o
// registro é leitura curta (EFileRead) ou nada (EDCLEOD), que vão a quem chamou.
bool CarregaFimEm(TFonteZip& fonte, int64_t recuo, const WideString& nome,
                  TEndCentralDirectory& fim) {
    if (fonte.Posiciona(-recuo, plataforma::Origem::Fim) != 0 &&
        fonte.Posiciona(0, plataforma::Origem::Inicio) != 0) {
        throw EFileRead(nome);
    }
    try {
        fim.Load(fonte, nome);
        return true;
    } catch (const EDCLExplode&) {
        return false;
    }
}

// Procura a assinatura do fim ZIP64 de `inicio` em diante, em blocos, e deixa a
// fonte nela; não achando, deixa a fonte no ponto em que a leitura parou.
void ProcuraAssinatura64(TFonteZip& fonte, int64_t inicio) {
    constexpr uint32_t kBloco = 64 * 1024;
    const uint8_t assinatura[4] = {0x50, 0x4b, 0x06, 0x06};
    if (fonte.Posiciona(inicio, plataforma::Origem::Inicio) != 0) {
        return;
    }
    std::vector<uint8_t> buf(kBloco);
    uint64_t base = static_cast<uint64_t>(inicio);  // posição de buf[0]
    uint32_t guardados = 0;                         // bytes do bloco anterior
    for (;;) {
        uint32_t erro = 0;
        const uint32_t lidos = LeAteOFim(fonte, buf.data() + guardados, kBloco - guardados, erro);
        const uint32_t total = guardados + lidos;
        auto achado = std::search(buf.begin(), buf.begin() + total, assinatura, assinatura + 4);
        if (achado != buf.begin() + total) {
            fonte.Posiciona(static_cast<int64_t>(base + (achado - buf.begin())),
                            plataforma::Origem::Inicio);
            return;
        }
        if (lidos == 0 || erro != 0) {
            return;
        }
        guardados = std::min<uint32_t>(total, 3);
        std::memmove(buf.data(), buf.data() + total - guardados, guardados);
        base += total - guardados;
    }
}

}  // namespace

void ProcuraEndCentralDirectory(plataforma::Arquivo& zipFile, const WideString& zipFileName,
                                TEndCentralDirectory& fim, TEndCentralDirectoryRestoreInfo& info,
                                TInteracao& porta) {
    for (;;) {
        TFonteArquivo fonte(zipFile);
        if (CarregaFimEm(fonte, 28, zipFileName, fim) ||
            CarregaFimEm(fonte, 22, zipFileName, fim)) {
            break;
        }
        // Não é o último disco: pede-o como em discos, qualquer que seja a forma.
        AbreDisco(zipFile, zipFileName, false, 0, 0, PedidoUltimoDisco(), porta);
    }
    info.CopiaDe(fim);
}

void LeEndCentralDirectory64(plataforma::Arquivo& zipFile, const WideString& zipFileName,
                             TEndCentralDirectoryRestoreInfo& info) {
    TFonteArquivo fonte(zipFile);
    // Arquivo menor que o localizador e o fim com a marca: não é um ZIP64 do produto.
    zip::Exige(fonte.Posiciona(-48, plataforma::Origem::Fim) == 0, "fim do arquivo", 0);
    TEndCentralDirectoryLocator64 localizador;
    localizador.Load(fonte, zipFileName);

    const int64_t onde = localizador.pRelativeOffsetZip64CentralDirectory;
    TEndCentralDirectory64 fim64;
    bool lido = false;
    if (fonte.Posiciona(onde, plataforma::Origem::Inicio) == 0) {
        try {
            fim64.Load(fonte, zipFileName);
            lido = true;
        } catch (const WideException&) {
        }
    }
    if (!lido) {
        ProcuraAssinatura64(fonte, onde);
        fim64.Load(fonte, zipFileName);
    }
    info.CopiaDe(fim64);
}

void FindCentralDir(TLeitorDeDiscos& discos, const TEndCentralDirectoryRestoreInfo& info) {
    const uint32_t inicio = info.NumberOfDiskStartCentralDirectory;
    const uint32_t ultimo = discos.NumUltimoPartZip();
    zip::Exige(inicio <= ultimo, "número do disco do diretório central", 0);
    const int64_t deslocamento = info.OffsetOfStartCentralDirectory;
    for (int tentativa = 1;; ++tentativa) {
        if (inicio != ultimo) {
            discos.AbreDisco(inicio, PedidoDisco(inicio));
        }
        if (discos.DiscoAtual().Posiciona(deslocamento, plataforma::Origem::Inicio) != 0) {
            throw EFileRead(discos.NomeArquivo());
        }
        discos.DefineDiscoAtual(inicio);
        if (inicio == ultimo) {
            return;
        }
        // Confere o disco pelo começo da entrada: acabar logo é o disco errado; uma
        // entrada que continua no disco seguinte é aceita.
        uint8_t assinatura[4];
        uint32_t erro = 0;
        const uint32_t lidos = LeAteOFim(discos.DiscoAtual(), assinatura, 4, erro);
        if (erro != 0) {
            throw EFileRead(discos.NomeArquivo());
        }
        if (lidos == 0) {
            // Numa parte, pedir de novo reabre o mesmo arquivo: desiste na segunda vez.
            if (discos.ZipPart() && tentativa >= 2) {
                throw EDCLEOD(WideString());
            }
            continue;
        }
        const uint8_t esperada[4] = {0x50, 0x4b, 0x01, 0x02};
        zip::Exige(std::memcmp(assinatura, esperada, lidos) == 0, "assinatura", 0);
        discos.DiscoAtual().Posiciona(deslocamento, plataforma::Origem::Inicio);
        return;
    }
}
