// Partes e discos: nomes, registros inteiros em cada disco e um diretório central
// cujas posições (disco, deslocamento) apontam para os cabeçalhos locais certos.
#include <gtest/gtest.h>

#include "ApoioGera.h"
#include "PastaTemporaria.h"
#include "foundation/Erros.h"
#include "gera/ZipExemplo.h"

using namespace gera;

namespace {

std::vector<EntradaZip> Entradas() {
    std::vector<EntradaZip> v = EntradasDeExemplo();
    EntradaZip grande;
    grande.nome = W("grande.dat");
    grande.conteudo = ConteudoAleatorio(40000, 2);
    grande.metodo = MetodoZip::Armazenado;
    v.push_back(grande);
    return v;
}

// Leitura independente: fim no último disco, diretório percorrido de disco em disco.
void ConfereDiscos(const std::vector<std::filesystem::path>& arquivos, size_t entradasEsperadas) {
    std::vector<std::vector<uint8_t>> d;
    for (const auto& a : arquivos) {
        d.push_back(LeBytes(a));
        ASSERT_FALSE(d.back().empty()) << a;
    }
    const std::vector<uint8_t>& ultimo = d.back();
    size_t fim = ultimo.size() - 28;
    ASSERT_EQ(LeLE(ultimo, fim, 4), 0x06054B50u);
    EXPECT_EQ(LeLE(ultimo, fim + 4, 2), d.size() - 1);
    uint32_t disco = static_cast<uint32_t>(LeLE(ultimo, fim + 6, 2));
    EXPECT_EQ(LeLE(ultimo, fim + 10, 2), entradasEsperadas);
    size_t pos = LeLE(ultimo, fim + 16, 4);
    for (size_t i = 0; i < entradasEsperadas; ++i) {
        if (pos == d[disco].size()) {
            ++disco;
            pos = 0;
        }
        ASSERT_LT(disco, d.size());
        const std::vector<uint8_t>& b = d[disco];
        ASSERT_LE(pos + 46, b.size()) << "entrada central partida";
        ASSERT_EQ(LeLE(b, pos, 4), 0x02014B50u) << "entrada " << i;
        size_t n = LeLE(b, pos + 28, 2), e = LeLE(b, pos + 30, 2), c = LeLE(b, pos + 32, 2);
        std::vector<uint8_t> nome(b.begin() + pos + 46, b.begin() + pos + 46 + n);
        uint32_t discoLocal = static_cast<uint32_t>(LeLE(b, pos + 34, 2));
        size_t local = LeLE(b, pos + 42, 4);
        ASSERT_LT(discoLocal, d.size());
        const std::vector<uint8_t>& l = d[discoLocal];
        ASSERT_LE(local + 30 + n, l.size()) << "cabeçalho local partido";
        EXPECT_EQ(LeLE(l, local, 4), 0x04034B50u) << "entrada " << i;
        EXPECT_EQ(std::vector<uint8_t>(l.begin() + local + 30, l.begin() + local + 30 + n), nome);
        pos += 46 + n + e + c;
    }
}

TEST(ZipDiscos, PartesComEspacoSemEspacoEMarcaPropria) {
    struct Caso {
        FormaNomeParte forma;
        std::string marca;
        std::vector<std::string> nomes;
    };
    const std::vector<Caso> casos = {
        {FormaNomeParte::ComEspaco, "#part#", {"B.zip #part#1", "B.zip #part#2", "B.zip"}},
        {FormaNomeParte::SemEspaco, "#part#", {"B.zip#part#1", "B.zip#part#2", "B.zip"}},
        {FormaNomeParte::ComEspaco, "_parte_", {"B.zip _parte_1", "B.zip _parte_2", "B.zip"}},
    };
    for (const Caso& caso : casos) {
        PastaDeTeste pasta;
        OpcoesZip o;
        o.divisao = Divisao::Partes;
        o.discos = 3;
        o.formaNomeParte = caso.forma;
        o.marcaParte = caso.marca;
        MapaZip m = GravaZip(pasta / "B.zip", Entradas(), o);
        ASSERT_EQ(m.arquivos.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(m.arquivos[i], pasta / caso.nomes[i]);
            EXPECT_TRUE(std::filesystem::exists(m.arquivos[i]));
        }
        ConfereDiscos(m.arquivos, Entradas().size());
    }
}

TEST(ZipDiscos, DiscosEmPastasComOMesmoNome) {
    PastaDeTeste pasta;
    OpcoesZip o;
    o.divisao = Divisao::Discos;
    o.discos = 4;
    MapaZip m = GravaZip(pasta / "Backup.zip", Entradas(), o);
    ASSERT_EQ(m.arquivos.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m.arquivos[i], pasta / ("disco" + std::to_string(i + 1)) / "Backup.zip");
    }
    ConfereDiscos(m.arquivos, Entradas().size());
}

TEST(ZipDiscos, EmendadosAteODiretorioSaoOArquivoUnico) {
    PastaDeTeste pasta;
    MapaZip unico = GravaZip(pasta / "u.zip", Entradas());
    std::vector<uint8_t> u = LeBytes(unico.arquivos[0]);
    OpcoesZip o;
    o.divisao = Divisao::Partes;
    o.discos = 3;
    MapaZip m = GravaZip(pasta / "p.zip", Entradas(), o);
    std::vector<uint8_t> emendado;
    for (const auto& a : m.arquivos) {
        std::vector<uint8_t> b = LeBytes(a);
        emendado.insert(emendado.end(), b.begin(), b.end());
    }
    ASSERT_EQ(m.diretorio, unico.diretorio);
    EXPECT_TRUE(std::equal(u.begin(), u.begin() + static_cast<ptrdiff_t>(unico.diretorio),
                           emendado.begin()));
    EXPECT_EQ(m.inicioDosDiscos.size(), 3u);
}

TEST(ZipDiscos, CorteDentroDeUmRegistroLevaORegistroInteiroAoDiscoSeguinte) {
    PastaDeTeste pasta;
    MapaZip unico = GravaZip(pasta / "u.zip", Entradas());
    OpcoesZip o;
    o.divisao = Divisao::Partes;
    // Meio do cabeçalho local da entrada 2 e meio dos dados do membro grande.
    const MapaEntradaZip& g = unico.entradas.back();
    o.cortes = {unico.entradas[2].cabecalhoLocal + 10, g.dados + 1000};
    MapaZip m = GravaZip(pasta / "c.zip", Entradas(), o);
    ASSERT_EQ(m.arquivos.size(), 3u);
    EXPECT_EQ(m.entradas[2].disco, 1u);
    EXPECT_EQ(m.entradas[2].deslocamentoNoDisco, 0u);
    EXPECT_EQ(m.inicioDosDiscos[2], g.dados + 1000);  // dados se partem no lugar exato
    EXPECT_EQ(std::filesystem::file_size(m.arquivos[0]), unico.entradas[2].cabecalhoLocal);
    ConfereDiscos(m.arquivos, Entradas().size());
}

TEST(ZipDiscos, CorteNoDescritorEDiretorioPartidoEntreDiscos) {
    PastaDeTeste pasta;
    MapaZip unico = GravaZip(pasta / "u.zip", Entradas());
    OpcoesZip o;
    o.divisao = Divisao::Discos;
    o.cortes = {unico.entradas[1].descritor + 3, unico.entradas[3].entradaCentral + 1};
    MapaZip m = GravaZip(pasta / "c.zip", Entradas(), o);
    ASSERT_EQ(m.arquivos.size(), 3u);
    EXPECT_EQ(m.NoDisco(m.entradas[1].descritor), (std::pair<uint32_t, uint64_t>{1, 0}));
    EXPECT_EQ(m.NoDisco(m.entradas[3].entradaCentral), (std::pair<uint32_t, uint64_t>{2, 0}));
    std::vector<uint8_t> ultimo = LeBytes(m.arquivos[2]);
    size_t fim = ultimo.size() - 28;
    EXPECT_EQ(LeLE(ultimo, fim + 6, 2), 1u);  // o diretório começa no disco 2 (índice 1)
    EXPECT_EQ(LeLE(ultimo, fim + 8, 2), Entradas().size() - 3);  // entradas neste disco
    ConfereDiscos(m.arquivos, Entradas().size());
}

TEST(ZipDiscos, Zip64ForcadoNoUltimoDiscoApontaParaEle) {
    PastaDeTeste pasta;
    OpcoesZip o;
    o.divisao = Divisao::Partes;
    o.discos = 2;
    o.forcaZip64 = true;
    MapaZip m = GravaZip(pasta / "z.zip", Entradas(), o);
    ASSERT_EQ(m.arquivos.size(), 2u);
    std::vector<uint8_t> b = LeBytes(m.arquivos[1]);
    size_t loc = b.size() - 48;
    ASSERT_EQ(LeLE(b, loc, 4), 0x07064B50u);
    EXPECT_EQ(LeLE(b, loc + 4, 4), 1u);                          // disco do fim ZIP64
    EXPECT_EQ(LeLE(b, loc + 8, 8), m.NoDisco(*m.fim64).second);  // no próprio disco
    EXPECT_EQ(LeLE(b, loc + 16, 4), 2u);                         // total de discos
    EXPECT_EQ(LeLE(b, LeLE(b, loc + 8, 8), 4), 0x06064B50u);
    EXPECT_EQ(LeLE(b, b.size() - 28 + 4, 2), 1u);  // número do último disco real
}

TEST(ZipDiscos, DiscosDemaisOuCortesRuinsSaoRecusados) {
    PastaDeTeste pasta;
    std::vector<EntradaZip> pequeno = {ArquivoZip(W("a"), "x")};
    OpcoesZip o;
    o.divisao = Divisao::Partes;
    o.discos = 40;
    EXPECT_THROW(GravaZip(pasta / "a.zip", pequeno, o), WideException);
    EXPECT_TRUE(std::filesystem::is_empty(pasta.Nativa())) << "partes pela metade ficaram";
    OpcoesZip decrescente;
    decrescente.divisao = Divisao::Partes;
    decrescente.cortes = {50, 20};
    EXPECT_THROW(GravaZip(pasta / "b.zip", pequeno, decrescente), WideException);
    OpcoesZip alemDoFim;
    alemDoFim.divisao = Divisao::Partes;
    alemDoFim.cortes = {100000};
    EXPECT_THROW(GravaZip(pasta / "c.zip", pequeno, alemDoFim), WideException);
    OpcoesZip unicoComCortes;
    unicoComCortes.cortes = {10};
    EXPECT_THROW(GravaZip(pasta / "d.zip", pequeno, unicoComCortes), WideException);
}

}  // namespace
