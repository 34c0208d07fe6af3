// ZIP dividido em partes: os bytes da entrada são cortados em 1 a 4 arquivos
// ("b.zip #part#1", "b.zip #part#2"..., a última parte é "b.zip") nos pontos que o
// começo da entrada diz, e o motor restaura tudo pelas partes.
// Formato: 1 byte (partes - 1 nos bits 0-1; bit 2: nomes sem o espaço), um u32 por
// corte (posição desde o corte anterior), depois o arquivo.
#include "ApoioFuzz.h"
#include "RestauraZip.h"
#include "foundation/Erros.h"
#include "zip/PartesEDiscos.h"
#include "zip/ZipFile.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    static fuzz::Rascunho rascunho;
    rascunho.Limpa();
    fuzz::Leitor leitor(dados, n);
    const uint8_t opcoes = leitor.Byte();
    const uint32_t partes = 1 + (opcoes & 3);
    const bool comEspaco = !(opcoes & 4);
    std::vector<uint32_t> tamanhos;
    for (uint32_t i = 1; i < partes; ++i) {
        tamanhos.push_back(leitor.U32());
    }
    const auto arquivo = leitor.Resto();
    const auto base = rascunho.raiz / "b.zip";
    const WideString nomeBase = fuzz::Rascunho::Programa(base);
    std::vector<std::string> esperados = {"b.zip"};
    size_t pos = 0;
    for (uint32_t i = 0; i < partes; ++i) {
        const size_t k = i + 1 < partes ? std::min<size_t>(tamanhos[i], arquivo.size() - pos)
                                        : arquivo.size() - pos;
        std::vector<uint8_t> parte(arquivo.begin() + static_cast<ptrdiff_t>(pos),
                                   arquivo.begin() + static_cast<ptrdiff_t>(pos + k));
        pos += k;
        fs::path caminho = base;
        if (i + 1 < partes) {
            const WideString nome = NomeDaParte(nomeBase, i, comEspaco, u"#part#");
            caminho = fs::path(texto::ParaUtf8(nome.substr(nome.rfind(u'\\') + 1)));
            esperados.push_back(caminho.string());
            caminho = rascunho.raiz / caminho;
        }
        rascunho.Grava(caminho, parte);
    }
    fuzz::PortaAutomatica porta;
    const WideString destino = fuzz::Rascunho::Programa(rascunho.raiz / "rest") + u"\\";
    fuzz::RestauraTudo(nomeBase, destino, porta, false);
    rascunho.ConfereNadaFora(esperados);
    return 0;
}
