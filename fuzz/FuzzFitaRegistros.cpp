// Registros da fita: cabeçalho do volume, diretório com as entradas, entrada
// avulsa, marcas de início e de fim de arquivo, lidos por um leitor de blocos em
// memória; e os blocos de controle (validação, fim de volume, fim de partição)
// lidos pelo objeto de fita numa unidade virtual cuja imagem tem o bloco da entrada.
// Formato: u16 com o tamanho do bloco (1 a 4096), depois o registro.
#include "ApoioFuzz.h"
#include "foundation/Erros.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"
#include "tape/device/FitaKAP.h"
#include "tape/format/CabecalhoDoVolume.h"
#include "tape/format/DiretorioDoVolume.h"
#include "tape/format/EntradaDoDiretorio.h"
#include "tape/format/LeitorDeBlocosEmMemoria.h"
#include "tape/format/MarcasDeArquivo.h"

namespace {

constexpr uint32_t kUnidade = 9;

template <class Registro>
void Le(const std::vector<uint8_t>& bytes, int32_t bloco) {
    TLeitorDeBlocosEmMemoria leitor(bytes, bloco);
    Registro r;
    try {
        r.Load(leitor);
    } catch (const WideException&) {
    }
}

void Palavra(std::vector<uint8_t>& v, uint32_t w) {
    for (int i = 0; i < 4; ++i) {
        v.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
}

// Imagem SIMH: o bloco, um filemark e o bloco de novo.
std::vector<uint8_t> Imagem(const std::vector<uint8_t>& bloco) {
    std::vector<uint8_t> v;
    auto registro = [&] {
        if (bloco.empty()) {
            return;
        }
        Palavra(v, static_cast<uint32_t>(bloco.size()));
        v.insert(v.end(), bloco.begin(), bloco.end());
        if (bloco.size() % 2) {
            v.push_back(0);
        }
        Palavra(v, static_cast<uint32_t>(bloco.size()));
    };
    registro();
    Palavra(v, 0);
    registro();
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    static fuzz::Rascunho rascunho;
    fuzz::Leitor leitor(dados, n);
    const int32_t bloco = 1 + leitor.U16() % 4096;
    const auto bytes = leitor.Resto();
    Le<TBVHeader>(bytes, bloco);
    Le<TBVDirEntryReaderLoadACL>(bytes, bloco);
    Le<TStartFileFlag>(bytes, bloco);
    Le<TEndFileFlag>(bytes, bloco);
    {
        TLeitorDeBlocosEmMemoria r(bytes, bloco);
        TBVDirReader dir;
        try {
            dir.Load(r, true);
            int64_t total = 0;
            (void)dir.ListFiles(total);
            (void)dir.FileCount();
            (void)dir.FileSize();
        } catch (const WideException&) {
        }
    }

    // Blocos de controle pelo objeto de fita.
    rascunho.Limpa();
    const auto imagem = rascunho.raiz / "fita.tap";
    rascunho.Grava(imagem, Imagem(bytes));
    plataforma::ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {imagem.string()};
    plataforma::UnidadesDeFita::Global().Reinicia();
    plataforma::UnidadesDeFita::Global().RegistraVirtual(kUnidade, cfg);
    try {
        bool validar = true;
        TKAPTape_KAP fita(kUnidade, false, validar,
                          static_cast<uint32_t>(bytes.empty() ? bloco : bytes.size()), false,
                          u"Pool", true, true, "rotulo", false);
        (void)fita.IsEndVolumeBlock(bytes);
        try {
            fita.ReadEndVolumeBlock();
        } catch (const WideException&) {
        }
        fita.Rewind();
        fita.ReadEndPartitionBlock();
    } catch (const WideException&) {
    }
    plataforma::UnidadesDeFita::Global().Reinicia();
    return 0;
}
