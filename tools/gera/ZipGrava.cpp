// GravaZip: escolhe os cortes de disco e os nomes dos arquivos, e escreve.
#include <algorithm>

#include "foundation/Erros.h"
#include "gera/ZipEscritor.h"

namespace gera {

namespace {

// Cortes para n discos de tamanho parecido, medidos num passo que só conta bytes.
std::vector<uint64_t> CortesIguais(const std::vector<EntradaZip>& entradas,
                                   const OpcoesZip& opcoes) {
    DestinoContagem contagem;
    SaidaZip medida(contagem, {});
    uint64_t total = EscreveZip(medida, entradas, opcoes).tamanhoTotal;
    std::vector<uint64_t> cortes;
    for (uint64_t k = 1; k < opcoes.discos; ++k) {
        cortes.push_back((k * total + opcoes.discos - 1) / opcoes.discos);
    }
    return cortes;
}

std::vector<uint64_t> CortesDe(const std::vector<EntradaZip>& entradas, const OpcoesZip& opcoes) {
    if (opcoes.divisao == Divisao::ArquivoUnico) {
        if (!opcoes.cortes.empty() || opcoes.discos > 1) {
            throw WideException(W("Cortes de disco pedidos para um arquivo único."));
        }
        return {};
    }
    if (!opcoes.cortes.empty()) {
        return opcoes.cortes;
    }
    if (opcoes.discos == 0) {
        throw WideException(W("Número de discos deve ser ao menos 1."));
    }
    return opcoes.discos > 1 ? CortesIguais(entradas, opcoes) : std::vector<uint64_t>{};
}

}  // namespace

std::filesystem::path NomeDoDisco(const std::filesystem::path& saida, uint32_t n, uint32_t total,
                                  const OpcoesZip& opcoes) {
    switch (opcoes.divisao) {
        case Divisao::ArquivoUnico:
            return saida;
        case Divisao::Discos:
            return saida.parent_path() / ("disco" + std::to_string(n + 1)) / saida.filename();
        case Divisao::Partes:
            break;
    }
    if (n + 1 == total) {
        return saida;
    }
    std::string separador = opcoes.formaNomeParte == FormaNomeParte::ComEspaco ? " " : "";
    return std::filesystem::path(saida.string() + separador + opcoes.marcaParte +
                                 std::to_string(n + 1));
}

MapaZip GravaZip(const std::filesystem::path& saida, const std::vector<EntradaZip>& entradas,
                 const OpcoesZip& opcoes) {
    std::vector<uint64_t> cortes = CortesDe(entradas, opcoes);
    uint32_t total = static_cast<uint32_t>(cortes.size() + 1);
    DestinoArquivos destino([&](uint32_t n) { return NomeDoDisco(saida, n, total, opcoes); });
    try {
        SaidaZip s(destino, cortes);
        MapaZip mapa = EscreveZip(s, entradas, opcoes);
        mapa.arquivos = destino.Arquivos();
        return mapa;
    } catch (...) {
        // Nada de arquivo pela metade: o que foi criado some.
        destino.Abandona();
        throw;
    }
}

std::vector<uint8_t> ZipNaMemoria(const std::vector<EntradaZip>& entradas, const OpcoesZip& opcoes,
                                  MapaZip* mapa) {
    if (opcoes.divisao != Divisao::ArquivoUnico) {
        throw WideException(W("Arquivo na memória é sempre um arquivo único."));
    }
    DestinoMemoria destino;
    SaidaZip s(destino, {});
    MapaZip m = EscreveZip(s, entradas, opcoes);
    if (mapa) {
        *mapa = std::move(m);
    }
    return std::move(destino.bytes);
}

std::pair<uint32_t, uint64_t> MapaZip::NoDisco(uint64_t posicaoLogica) const {
    auto it = std::upper_bound(inicioDosDiscos.begin(), inicioDosDiscos.end(), posicaoLogica);
    size_t disco = it == inicioDosDiscos.begin() ? 0 : (it - inicioDosDiscos.begin()) - 1;
    return {static_cast<uint32_t>(disco), posicaoLogica - inicioDosDiscos[disco]};
}

}  // namespace gera
