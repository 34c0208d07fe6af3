// Volumes com compressão por software (deflate cru e implode): restauração pelo
// descompressor na thread principal, arquivo vazio, falha de CRC que mantém o
// arquivo, dados comprimidos danificados, cancelamento que apaga.
#include "LeitorDeFitaApoio.h"
#include "gera/Implode.h"

namespace {

constexpr int32_t kBloco = 16384;

gera::CompressorDeFita Compressor(uint8_t algoritmo) {
    if (algoritmo == 10) {
        return
            [](std::span<const uint8_t> d) { return gera::Implode(d.data(), d.size(), true, 6); };
    }
    return gera::DeflateCru;
}

std::vector<uint8_t> Texto(size_t n) {
    std::vector<uint8_t> v;
    const std::string frase = "Relatório mensal de vendas, filial ";
    while (v.size() < n) {
        v.insert(v.end(), frase.begin(), frase.end());
        v.push_back(static_cast<uint8_t>('0' + v.size() % 10));
    }
    v.resize(n);
    return v;
}

gera::FitasDoVolume Volume(uint8_t algoritmo, uint16_t versao, gera::CompressorDeFita c = {}) {
    gera::FitasDoVolume f;
    f.tamanhoBloco = kBloco;
    f.volume.cabecalho.titulo = u"Comprimido";
    f.volume.cabecalho.versao = versao;
    f.volume.cabecalho.compressao = 2;
    f.volume.cabecalho.algoritmo = algoritmo;
    f.volume.itens = {Item(u"a.txt", Texto(200000)), Item(u"vazio.txt", {}),
                      Item(u"b.bin", ConteudoDeTeste(30000, 5)), Item(u"c.txt", Texto(10))};
    f.compressor = c ? c : Compressor(algoritmo);
    return f;
}

struct Caso {
    uint8_t algoritmo;
    uint16_t versao;
};
const Caso kCasos[] = {{8, 8}, {10, 8}, {8, 6}, {10, 7}};

TEST(LeitorComprimido, RestauraTodosOsArquivos) {
    for (const Caso c : kCasos) {
        SCOPED_TRACE(std::to_string(c.algoritmo) + "/" + std::to_string(c.versao));
        UnidadeDeTeste u;
        const gera::FitasDoVolume f = Volume(c.algoritmo, c.versao);
        u.Carrega(gera::MontaFitasDoVolume(f).fitas);
        auto leitor = u.Abre(kBloco);
        RestauraVolume(*leitor, 1, u.Destino());
        for (const auto& item : f.volume.itens) {
            EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo(texto::ParaUtf8(item.nome))),
                      ::Texto(item.dados));
        }
        EXPECT_EQ(leitor->ComandosDePosicionamento(), 1);
        EXPECT_EQ(restauracao.totalProcessado.load(), restauracao.bytesRestaurados.load());
    }
}

TEST(LeitorComprimido, CrcErradoMantemOArquivo) {
    for (const Caso c : kCasos) {
        SCOPED_TRACE(std::to_string(c.algoritmo) + "/" + std::to_string(c.versao));
        UnidadeDeTeste u;
        // O fluxo comprimido é válido, mas de dados que diferem num byte dos originais.
        const auto base = Compressor(c.algoritmo);
        const gera::FitasDoVolume f =
            Volume(c.algoritmo, c.versao, [base](std::span<const uint8_t> d) {
                std::vector<uint8_t> outro(d.begin(), d.end());
                if (!outro.empty()) {
                    outro[outro.size() / 2] ^= 0x01;
                }
                return base(outro);
            });
        u.Carrega(gera::MontaFitasDoVolume(f).fitas);
        auto leitor = u.Abre(kBloco);
        leitor->ReadBVDirEntries(1);
        leitor->BeginRestoring(1);
        EXPECT_THROW(leitor->RestoreFile(u"a.txt", u.Destino(), false, true, false), EDCLCRC);
        EXPECT_EQ(std::filesystem::file_size(u.DestinoNativo("a.txt")), 200000u);
        // Arquivo vazio: o resultado do descompressor não é julgado, só o CRC.
        leitor->RestoreFile(u"vazio.txt", u.Destino(), false, true, false);
        EXPECT_EQ(std::filesystem::file_size(u.DestinoNativo("vazio.txt")), 0u);
    }
}

TEST(LeitorComprimido, DadosDanificadosSaoFalhaDeCrc) {
    UnidadeDeTeste u;
    const gera::FitasDoVolume f = Volume(8, 8, [](std::span<const uint8_t> d) {
        std::vector<uint8_t> z = gera::DeflateCru(d);
        if (z.size() > 4) {
            z.resize(z.size() / 2);  // fluxo cortado no meio
        }
        return z;
    });
    u.Carrega(gera::MontaFitasDoVolume(f).fitas);
    auto leitor = u.Abre(kBloco);
    leitor->ReadBVDirEntries(1);
    leitor->BeginRestoring(1);
    EXPECT_THROW(leitor->RestoreFile(u"b.bin", u.Destino(), false, true, false), EDCLCRC);
    EXPECT_TRUE(std::filesystem::exists(u.DestinoNativo("b.bin")));
}

TEST(LeitorComprimido, CancelarApagaOArquivo) {
    for (uint8_t algoritmo : {uint8_t{8}, uint8_t{10}}) {
        SCOPED_TRACE(algoritmo);
        UnidadeDeTeste u;
        u.Carrega(gera::MontaFitasDoVolume(Volume(algoritmo, 8)).fitas);
        auto leitor = u.Abre(kBloco);
        leitor->ReadBVDirEntries(1);
        leitor->BeginRestoring(1);
        u.porta.AbreJanelaProgresso({});
        u.porta.CancelaProgressoNaConsulta(1);
        EXPECT_THROW(leitor->RestoreFile(u"a.txt", u.Destino(), false, true, false), EUserCancel);
        EXPECT_FALSE(std::filesystem::exists(u.DestinoNativo("a.txt")));
    }
}

}  // namespace
