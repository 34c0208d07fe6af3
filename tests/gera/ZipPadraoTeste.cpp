// Arquivos com recursos padrão do ZIP passam por programas que ninguém aqui
// escreveu: `unzip -t` e o zipfile do Python (com conferência do conteúdo).
#include <gtest/gtest.h>

#include <functional>

#include "ApoioGera.h"
#include "PastaTemporaria.h"
#include "gera/ZipExemplo.h"

using namespace gera;

namespace {

struct CasoPadrao {
    const char* nome;
    std::function<std::vector<EntradaZip>()> entradas;
    std::function<void(OpcoesZip&)> ajusta;
};

std::vector<EntradaZip> Armazenados() {
    return {PastaZip(W("pasta/")),
            ArquivoZip(W("pasta/a.txt"), "conteúdo de a\n", MetodoZip::Armazenado),
            ArquivoZip(W("b.bin"), std::string(5000, 'b'), MetodoZip::Armazenado)};
}

std::vector<EntradaZip> Compactados() {
    std::vector<EntradaZip> v;
    v.push_back(ArquivoZip(W("texto.txt"), "linha\nlinha\nlinha\n"));
    EntradaZip grande;
    grande.nome = W("dados/repetitivo.dat");
    grande.conteudo = ConteudoRepetitivo(300000, 3);
    v.push_back(grande);
    EntradaZip aleatorio;
    aleatorio.nome = W("dados/aleatorio.dat");
    aleatorio.conteudo = ConteudoAleatorio(150001, 9);
    aleatorio.nivelDeflate = 9;
    v.push_back(aleatorio);
    v.push_back(ArquivoZip(W("vazio-deflate.txt"), ""));
    v.push_back(ArquivoZip(W("vazio-armazenado.txt"), "", MetodoZip::Armazenado));
    return v;
}

std::vector<EntradaZip> Mistos() {
    std::vector<EntradaZip> v = Compactados();
    for (EntradaZip& e : Armazenados()) {
        v.push_back(std::move(e));
    }
    return v;
}

std::vector<EntradaZip> CifraParcial() {
    std::vector<EntradaZip> v = Mistos();
    v[1].cifrar = false;
    v[3].cifrar = false;
    return v;
}

std::vector<EntradaZip> ComNtfsEComentario() {
    std::vector<EntradaZip> v = EntradasDeExemplo();
    v[1].comentario = 0;
    v[2].comentario = 1;
    return v;
}

std::vector<EntradaZip> SemNtfs() {
    std::vector<EntradaZip> v = EntradasDeExemplo();
    for (EntradaZip& e : v) {
        e.ntfs.reset();
    }
    return v;
}

void Nada(OpcoesZip&) {}

const CasoPadrao kCasos[] = {
    {"armazenado", Armazenados, Nada},
    {"deflate", Compactados, Nada},
    {"exemplo", EntradasDeExemplo, Nada},
    {"sem_ntfs", SemNtfs, Nada},
    {"ntfs_e_comentario_de_entrada", ComNtfsEComentario, Nada},
    {"sem_marcador", Mistos, [](OpcoesZip& o) { o.marcador.presente = false; }},
    {"marcador_versao_0_caminho_completo", Mistos,
     [](OpcoesZip& o) {
         o.marcador.versao = 0;
         o.marcador.pathCompleto = true;
     }},
    {"cifrado", Mistos, [](OpcoesZip& o) { o.senha = W("segredo"); }},
    {"cifrado_senha_acentuada", Mistos, [](OpcoesZip& o) { o.senha = W("açaí"); }},
    {"cifra_parcial", CifraParcial, [](OpcoesZip& o) { o.senha = W("parcial"); }},
    {"zip64_forcado", Mistos, [](OpcoesZip& o) { o.forcaZip64 = true; }},
    {"zip64_forcado_cifrado", Mistos,
     [](OpcoesZip& o) {
         o.forcaZip64 = true;
         o.senha = W("z64");
     }},
    {"vazio", [] { return std::vector<EntradaZip>{}; }, Nada},
    {"vazio_zip64", [] { return std::vector<EntradaZip>{}; },
     [](OpcoesZip& o) { o.forcaZip64 = true; }},
};

class ZipPadrao : public ::testing::TestWithParam<CasoPadrao> {};

TEST_P(ZipPadrao, PassaNoUnzipENoPython) {
    const CasoPadrao& caso = GetParam();
    PastaDeTeste pasta;
    std::vector<EntradaZip> entradas = caso.entradas();
    OpcoesZip opcoes;
    caso.ajusta(opcoes);
    MapaZip mapa = GravaZip(pasta / "t.zip", entradas, opcoes);
    ASSERT_EQ(mapa.arquivos.size(), 1u);

    std::string senha = opcoes.senha ? texto::ParaAnsi(*opcoes.senha) : "";
    if (entradas.empty()) {
        // unzip avisa (código 1) que o arquivo está vazio; não é erro de formato.
        ResultadoProcesso u = UnzipTeste(mapa.arquivos[0], senha);
        EXPECT_TRUE(u.codigo == 0 || u.codigo == 1) << u.saida;
        EXPECT_EQ(u.saida.find("error"), std::string::npos) << u.saida;
    } else {
        ResultadoProcesso u = UnzipTeste(mapa.arquivos[0], senha);
        EXPECT_EQ(u.codigo, 0) << u.saida;
    }
    ResultadoProcesso py = PythonExtrai(mapa.arquivos[0], pasta / "py", senha);
    ASSERT_EQ(py.codigo, 0) << py.saida;
    for (size_t i = 0; i < entradas.size(); ++i) {
        std::vector<uint8_t> esperado =
            entradas[i].EhPasta() ? std::vector<uint8_t>{} : BytesDe(entradas[i].conteudo);
        EXPECT_EQ(LeBytes(pasta / "py" / std::to_string(i)), esperado) << "entrada " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ZipPadrao, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// Mais de 65534 entradas: o registro de fim satura as contagens e o ZIP64 aparece sozinho.
TEST(ZipPadraoGrande, MuitasEntradasUsamZip64Automatico) {
    PastaDeTeste pasta;
    std::vector<EntradaZip> v;
    for (int i = 0; i < 65536; ++i) {
        v.push_back(ArquivoZip(W("m/") + texto::Decimal(i), "", MetodoZip::Armazenado));
    }
    MapaZip mapa = GravaZip(pasta / "muitas.zip", v);
    ASSERT_TRUE(mapa.fim64.has_value());
    std::vector<uint8_t> b = LeBytes(mapa.arquivos[0]);
    EXPECT_EQ(LeLE(b, mapa.fim + 10, 2), 0xFFFFu);                // total saturado
    EXPECT_EQ(LeLE(b, mapa.fim + 12, 4), mapa.tamanhoDiretorio);  // tamanho cabe em 32 bits
    EXPECT_EQ(LeLE(b, *mapa.fim64 + 32, 8), 65536u);
    ResultadoProcesso u = UnzipTeste(mapa.arquivos[0]);
    EXPECT_EQ(u.codigo, 0) << u.saida.substr(0, 2000);
    ResultadoProcesso py = PythonTesta(mapa.arquivos[0]);
    EXPECT_EQ(py.codigo, 0) << py.saida.substr(0, 2000);
    EXPECT_NE(py.saida.find("65536"), std::string::npos);
}

}  // namespace
