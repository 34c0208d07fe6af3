// O motor ZIP inteiro sobre um arquivo: abre, lê o diretório central, restaura
// cada arquivo numa pasta de rascunho (com a senha "senha") e cria as pastas.
// Nada pode ser gravado fora do destino.
#include "ApoioFuzz.h"
#include "RestauraZip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    static fuzz::Rascunho rascunho;
    rascunho.Limpa();
    const auto caminho = rascunho.raiz / "b.zip";
    rascunho.Grava(caminho, std::vector<uint8_t>(dados, dados + n));
    fuzz::PortaAutomatica porta;
    const WideString destino = fuzz::Rascunho::Programa(rascunho.raiz / "rest") + u"\\";
    fuzz::RestauraTudo(fuzz::Rascunho::Programa(caminho), destino, porta, true);
    rascunho.ConfereNadaFora({"b.zip"});
    return 0;
}
