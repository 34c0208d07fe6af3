// Registros do fim do ZIP: o fim do diretório central com a marca, o localizador e
// o fim ZIP64, lidos da memória em pedaços e procurados pelo motor num arquivo.
#include "ApoioFuzz.h"
#include "foundation/Erros.h"
#include "platform/Arquivos.h"
#include "zip/EndCentralDirectory.h"
#include "zip/FimDoArquivoZip.h"
#include "zip/RegistrosLeitura.h"

namespace {

template <class Registro>
void CarregaDaMemoria(const std::vector<uint8_t>& bytes, uint32_t pedaco) {
    TFonteMemoria fonte(bytes, pedaco);
    Registro r;
    try {
        r.Load(fonte, u"fuzz.zip");
    } catch (const WideException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    static fuzz::Rascunho rascunho;
    const std::vector<uint8_t> bytes(dados, dados + n);
    const uint32_t pedaco = n > 0 ? dados[0] % 8 : 0;
    CarregaDaMemoria<TEndCentralDirectory>(bytes, pedaco);
    CarregaDaMemoria<TEndCentralDirectory64>(bytes, pedaco);
    CarregaDaMemoria<TEndCentralDirectoryLocator64>(bytes, pedaco);

    // A procura pelo fim do arquivo, como o motor faz ao abrir.
    rascunho.Limpa();
    const auto caminho = rascunho.raiz / "b.zip";
    rascunho.Grava(caminho, bytes);
    fuzz::PortaAutomatica porta;
    plataforma::Arquivo arquivo;
    const WideString nome = fuzz::Rascunho::Programa(caminho);
    if (plataforma::Arquivo::Abre(nome, plataforma::Acesso::Leitura,
                                  plataforma::Compartilhamento::Leitura,
                                  plataforma::Criacao::SoExistente, arquivo) != 0) {
        std::abort();
    }
    try {
        TEndCentralDirectory fim;
        TEndCentralDirectoryRestoreInfo info;
        ProcuraEndCentralDirectory(arquivo, nome, fim, info, porta);
        if (fim.CheckZip64()) {
            LeEndCentralDirectory64(arquivo, nome, info);
        }
    } catch (const WideException&) {
    }
    return 0;
}
