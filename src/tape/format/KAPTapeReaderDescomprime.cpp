// Arquivo comprimido por software: o descompressor (deflate ou implode) roda na
// thread principal, lendo da fita e gravando no destino pela saída restaurada.
#include <algorithm>
#include <exception>

#include "foundation/Erros.h"
#include "interacao/Interacao.h"
#include "nucleo/Descompressao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/FalhaDaDecodificacao.h"
#include "tape/format/KAPTapeReader.h"
#include "tape/format/MarcasDeArquivo.h"

namespace {

// Os bytes comprimidos de um arquivo, lidos da fita pelo leitor de blocos. Uma
// falha de leitura (ou um pedido de fita cancelado) para a entrada e fica
// guardada para ser relançada depois que a saída apagar o arquivo parcial.
class TEntradaDaFita final : public TEntradaDecodificador {
  public:
    TEntradaDaFita(TTapeBlockReader& blocos, int64_t bytes) : pBlocos(blocos), pFaltam(bytes) {}

    size_t Le(uint8_t* buffer, size_t tamanho) override {
        if (pMotivo != TStatusDecodificacao::Concluida || pFaltam <= 0) {
            return 0;
        }
        if (restauracao.cancelamentoPedido) {
            pMotivo = TStatusDecodificacao::Cancelada;
            return 0;
        }
        const int64_t n = std::min<int64_t>(static_cast<int64_t>(tamanho), pFaltam);
        try {
            pBlocos.Read(buffer, static_cast<int32_t>(n));
        } catch (const EUserCancel&) {
            pMotivo = TStatusDecodificacao::Cancelada;
            pFalha = std::current_exception();
            return 0;
        } catch (const WideException&) {
            pMotivo = TStatusDecodificacao::ErroDeLeitura;
            pFalha = std::current_exception();
            return 0;
        }
        pFaltam -= n;
        return static_cast<size_t>(n);
    }
    TStatusDecodificacao Motivo() const override { return pMotivo; }

    // Relança a falha guardada, se houver.
    void RelancaFalha() const {
        if (pFalha) {
            std::rethrow_exception(pFalha);
        }
    }

  private:
    TTapeBlockReader& pBlocos;
    int64_t pFaltam;
    TStatusDecodificacao pMotivo = TStatusDecodificacao::Concluida;
    std::exception_ptr pFalha;
};

}  // namespace

void TKAPTapeReader::UncompressTapeToFile(uint8_t algorithm, const TBVDirEntryReader& entry,
                                          const WideString& destinationPath,
                                          const WideString& relName, bool restaurarACLs,
                                          int64_t& flagBytes) {
    const WideString dest = destinationPath + relName;
    const TBVHeader& header = BVHeaderEntry(extractingBVDirIndex);
    std::unique_ptr<TTapeBlockReader> blocos = NovoLeitorDeBlocos();

    TEntradaDaSaida daSaida = EntradaDaSaida(entry, dest, restaurarACLs);
    daSaida.substituiExistente = pSubstituiExistente;
    daSaida.porta = &pPorta;
    const std::unique_ptr<TSaidaDeEntrada> criada = pSaidas->Cria(daSaida);
    TSaidaDeEntrada& saida = *criada;

    LeMarcaDeInicio(header.UsesStartEndFileFlags(), *blocos, flagBytes);
    TEntradaDaFita entrada(*blocos, entry.pTapeFileSize);
    const TStatusDecodificacao status = algorithm == TBVHeader::kAlgoritmoImplode
                                            ? ExplodeDCL(entrada, saida)
                                            : InflateDCL(entrada, saida);
    entrada.RelancaFalha();
    // Um arquivo vazio é julgado só pela CRC.
    if (entry.pFileSize > 0 || status == TStatusDecodificacao::Cancelada ||
        status == TStatusDecodificacao::ErroDeEscrita) {
        LancaFalhaDaDecodificacao(status, saida, nullptr, MensagemDeDadosDanificados(dest), dest);
    }
    LeMarcaDeFim(header.UsesStartEndFileFlags(), *blocos, flagBytes);
    ConcluiArquivo(saida, entry, saida.Crc(), false);
}
