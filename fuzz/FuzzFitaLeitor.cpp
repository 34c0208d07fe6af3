// O leitor de fita sobre imagens de uma ou duas fitas numa unidade virtual: varre
// os volumes, lê cada diretório (pedindo a outra fita, nos volumes em várias) e
// restaura todos os arquivos numa pasta de rascunho. Nada pode ser gravado fora
// do destino.
// Formato: 1 byte (bit 0: duas fitas; bit 1: unidade sem setmarks), u32 tamanho do
// bloco, u32 tamanho da primeira imagem (só com duas fitas), as imagens.
#include "ApoioFuzz.h"
#include "foundation/Erros.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"
#include "tape/format/DiretorioDoVolume.h"
#include "tape/format/KAPTapeReader.h"

namespace {

constexpr uint32_t kUnidade = 8;

// Como a porta automática, mas responde OK aos pedidos de fita (a unidade já
// carregou a próxima imagem ao ejetar), até um limite.
class PortaDaFita : public fuzz::PortaAutomatica {
  public:
    int ExibeMensagem(const WideString&, const WideString&, uint32_t) override {
        return ++pPedidos <= 4 ? 1 : 2;  // OK, depois Cancelar
    }
    int ExibeMensagemComTimeout(const WideString& t, const WideString& c, uint32_t f, bool, double,
                                bool& ocorreuTimeout, bool) override {
        ocorreuTimeout = false;
        return ExibeMensagem(t, c, f);
    }

  private:
    int pPedidos = 0;
};

void Restaura(TKAPTapeReader& leitor, size_t bv, const WideString& destino) {
    bool leu = false;
    if (leitor.BVHeaderEntry(bv).pStatus == _BVParticionado) {
        leitor.ReadPartitionedBVDirEntry(bv, leu);
    }
    if (!leu && leitor.BVDirEntry(bv).EntryCount() == 0) {
        leitor.ReadBVDirEntries(bv);
    }
    TBVDirReader& dir = leitor.BVDirEntry(bv);
    leitor.BeginRestoring(bv);
    for (size_t i = 1; i <= dir.EntryCount() && i <= 256; ++i) {
        const TBVDirEntryReader& e = dir.Entry(i);
        if (e.IsDir()) {
            continue;
        }
        try {
            leitor.RestoreFile(e.pFileName, destino, true, true, false);
        } catch (const EUserCancel&) {
            throw;
        } catch (const WideException&) {
        }
    }
    bool simParaTodos = true;
    leitor.RestoreDirectories(destino, simParaTodos);
    leitor.EndRestoring();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    static fuzz::Rascunho rascunho;
    rascunho.Limpa();
    fuzz::Leitor leitor(dados, n);
    const uint8_t opcoes = leitor.Byte();
    const uint32_t bloco = 1 + leitor.U32() % (1u << 20);
    const bool duas = opcoes & 1;
    std::vector<uint8_t> primeira, segunda;
    if (duas) {
        primeira = leitor.Bytes(leitor.U32());
        segunda = leitor.Resto();
    } else {
        primeira = leitor.Resto();
    }
    plataforma::ConfiguracaoFitaVirtual cfg;
    cfg.setmarks = !(opcoes & 2);
    cfg.imagens = {(rascunho.raiz / "fita1.tap").string()};
    rascunho.Grava(rascunho.raiz / "fita1.tap", primeira);
    if (duas) {
        cfg.imagens.push_back((rascunho.raiz / "fita2.tap").string());
        rascunho.Grava(rascunho.raiz / "fita2.tap", segunda);
    }
    plataforma::UnidadesDeFita::Global().Reinicia();
    plataforma::UnidadesDeFita::Global().RegistraVirtual(kUnidade, cfg);
    PortaDaFita porta;
    {
        const WideString destino = fuzz::Rascunho::Programa(rascunho.raiz / "rest") + u"\\";
        try {
            TKAPTapeReader fita(u"Fita virtual", 0, kUnidade, bloco, porta);
            for (size_t bv = 1; bv <= fita.BVHeaderCount() && bv <= 8; ++bv) {
                try {
                    Restaura(fita, bv, destino);
                } catch (const EUserCancel&) {
                    throw;
                } catch (const WideException&) {
                }
            }
        } catch (const WideException&) {
        }
    }
    plataforma::UnidadesDeFita::Global().Reinicia();
    rascunho.ConfereNadaFora({"fita1.tap", "fita2.tap"});
    return 0;
}
