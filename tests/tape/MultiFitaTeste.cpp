// Volumes em várias fitas pela unidade virtual com magazine: o diretório na última
// fita, a fita onde o arquivo começa, a continuação de um arquivo cortado na troca
// de fita (na thread de leitura e na principal), os textos de fita errada e o
// Cancelar de cada pedido.
#include <chrono>
#include <thread>
#include <tuple>

#include "LeitorDeFitaApoio.h"
#include "gera/Implode.h"

namespace {

constexpr int32_t kBloco = 16384;
const std::u16string kTitulo = u"Grande";

// O volume: f1 em 2 blocos, f2 em 4, f3 em 3, f4 em 1 (com as marcas). Cortes em
// {3, 4}: f2 passa da fita 1 para a 2 e f3 da 2 para a 3.
gera::FitasDoVolume Volume(const gera::CompressorDeFita& compressor = {}) {
    gera::FitasDoVolume f;
    f.tamanhoBloco = kBloco;
    gera::VolumeGerado antes;
    antes.cabecalho.titulo = u"Antes";
    antes.itens = {Item(u"x.txt", ConteudoDeTeste(10, 9))};
    f.antes = {antes};
    f.volume.cabecalho.titulo = kTitulo;
    f.volume.itens = {Item(u"d\\", {}, 0x10), Item(u"d\\f1", ConteudoDeTeste(24000, 1)),
                      Item(u"d\\f2", ConteudoDeTeste(50000, 2)),
                      Item(u"d\\f3", ConteudoDeTeste(40000, 3)),
                      Item(u"d\\f4", ConteudoDeTeste(100, 4))};
    f.compressor = compressor;
    f.blocosPorFita = {3, 4};
    return f;
}

std::vector<WideString> TextosDosPedidos(const TInteracaoRoteirizada& porta) {
    std::vector<WideString> t;
    for (const auto& p : porta.PerguntasDoTipo(TTipoPergunta::TrocaDeFita)) {
        EXPECT_EQ(p.caption, kTitulo);
        EXPECT_EQ(p.flags, 0x40031u);
        t.push_back(p.texto);
    }
    return t;
}

void ConfereArquivos(const UnidadeDeTeste& u, const gera::FitasDoVolume& f) {
    for (size_t i = 1; i < f.volume.itens.size(); ++i) {
        const std::string nome = "d/f" + std::to_string(i);
        EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo(nome)), Texto(f.volume.itens[i].dados)) << nome;
    }
}

TEST(MultiFita, TresFitasNaOrdemDoMagazine) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        UnidadeDeTeste u(ate);
        const gera::FitasDoVolume f = Volume();
        const gera::FitasGeradas g = gera::MontaFitasDoVolume(f);
        ASSERT_EQ(g.fitas.size(), 3u);
        u.Carrega(g.fitas);
        for (int i = 0; i < 5; ++i) {
            u.porta.RespondeTrocaDeFita(true);
        }
        auto leitor = u.Abre(kBloco);
        ASSERT_EQ(leitor->BVHeaderCount(), 2u);
        RestauraVolume(*leitor, 2, u.Destino());
        ConfereArquivos(u, f);
        EXPECT_EQ(TextosDosPedidos(u.porta),
                  (std::vector<WideString>{TextoPedeUltimaFita(), TextoUltimaFitaErrada(),
                                           TextoPedeFita(1), TextoPedeFita(2), TextoPedeFita(3)}));
        EXPECT_EQ(leitor->NumeroDaFitaCorrente(), 3);
        EXPECT_EQ(u.porta.RespostasNaoUsadas(), 0u);
    }
}

TEST(MultiFita, FitaErradaRepeteOPedidoComOutroTexto) {
    UnidadeDeTeste u;
    const gera::FitasDoVolume f = Volume();
    const gera::FitasGeradas g = gera::MontaFitasDoVolume(f);
    // Magazine fora de ordem: depois da fita 2 volta a 1, e a 3 só vem depois dela.
    u.Carrega({g.fitas[0], g.fitas[2], g.fitas[1]});
    for (int i = 0; i < 7; ++i) {
        u.porta.RespondeTrocaDeFita(true);
    }
    auto leitor = u.Abre(kBloco);
    RestauraVolume(*leitor, 2, u.Destino());
    ConfereArquivos(u, f);
    EXPECT_EQ(TextosDosPedidos(u.porta),
              (std::vector<WideString>{TextoPedeUltimaFita(), TextoPedeFita(1), TextoFitaErrada(1),
                                       TextoPedeFita(2), TextoFitaErrada(2), TextoPedeFita(3),
                                       TextoFitaErrada(3)}));
    // Cada pedido diz, além do texto, qual fita pede e se a inserida era errada.
    using P = TPedidoDeFita;
    const std::vector<std::tuple<P::Tipo, uint16_t, bool>> esperados = {
        {P::Ultima, 0, false}, {P::Numero, 1, false}, {P::Numero, 1, true}, {P::Numero, 2, false},
        {P::Numero, 2, true},  {P::Numero, 3, false}, {P::Numero, 3, true}};
    std::vector<std::tuple<P::Tipo, uint16_t, bool>> pedidos;
    for (const auto& p : u.porta.PedidosDeFita()) {
        EXPECT_EQ(p.titulo, kTitulo);
        EXPECT_FALSE(p.comTempo);
        pedidos.emplace_back(p.tipo, p.fita, p.errada);
    }
    EXPECT_EQ(pedidos, esperados);
    EXPECT_EQ(u.porta.RespostasNaoUsadas(), 0u);
}

// A fita 2 de outro backup com os mesmos campos de conteúdo no cabeçalho (título,
// data, arquivos, tamanhos) e outra retenção, no lugar da fita 2 deste: recusada
// como fita errada, e os arquivos vêm só deste backup.
TEST(MultiFita, FitaDeOutroBackupComOMesmoTituloEData_Recusada) {
    UnidadeDeTeste u;
    const gera::FitasDoVolume f = Volume();
    gera::FitasDoVolume outro = Volume();
    outro.volume.cabecalho.retencaoMediaPool = 30;
    for (size_t i = 1; i < outro.volume.itens.size(); ++i) {
        outro.volume.itens[i].dados =
            ConteudoDeTeste(outro.volume.itens[i].dados.size(), static_cast<uint8_t>(50 + i));
    }
    const gera::FitasGeradas g = gera::MontaFitasDoVolume(f);
    const gera::FitasGeradas o = gera::MontaFitasDoVolume(outro);
    ASSERT_EQ(o.fitas.size(), 3u);
    // A fita 2 do outro é oferecida como a última e como a fita 2: recusada nas duas.
    u.Carrega({g.fitas[0], o.fitas[1], g.fitas[2], g.fitas[1]});
    for (int i = 0; i < 10; ++i) {
        u.porta.RespondeTrocaDeFita(true);
    }
    auto leitor = u.Abre(kBloco);
    RestauraVolume(*leitor, 2, u.Destino());
    ConfereArquivos(u, f);
    EXPECT_EQ(TextosDosPedidos(u.porta),
              (std::vector<WideString>{TextoPedeUltimaFita(), TextoUltimaFitaErrada(),
                                       TextoPedeFita(1), TextoFitaErrada(1), TextoPedeFita(2),
                                       TextoFitaErrada(2), TextoFitaErrada(2), TextoPedeFita(3),
                                       TextoFitaErrada(3), TextoFitaErrada(3)}));
    EXPECT_EQ(u.porta.RespostasNaoUsadas(), 0u);
}

TEST(MultiFita, CancelarEmCadaPedido) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        struct Caso {
            int oks;              // pedidos atendidos antes do Cancelar
            const char* parcial;  // arquivo que não pode ter ficado
        };
        // 0: pedido da última fita; 2: pedido da fita #1 (antes de ler); 3: pedido da
        // fita #2 feito pela thread de leitura no meio de f2.
        for (const Caso c : {Caso{0, ""}, Caso{2, "d/f1"}, Caso{3, "d/f2"}}) {
            SCOPED_TRACE(c.oks);
            UnidadeDeTeste u(ate);
            const gera::FitasGeradas g = gera::MontaFitasDoVolume(Volume());
            u.Carrega(g.fitas);
            for (int i = 0; i < c.oks; ++i) {
                u.porta.RespondeTrocaDeFita(true);
            }
            u.porta.RespondeTrocaDeFita(false);
            auto leitor = u.Abre(kBloco);
            EXPECT_THROW(RestauraVolume(*leitor, 2, u.Destino()), EUserCancel);
            EXPECT_EQ(u.porta.RespostasNaoUsadas(), 0u);
            if (*c.parcial) {
                EXPECT_FALSE(std::filesystem::exists(u.DestinoNativo(c.parcial)));
            }
        }
    }
}

TEST(MultiFita, VolumeQueContinuaENaoEOUltimoTemODiretorioNaFita) {
    UnidadeDeTeste u;
    gera::FitasDoVolume f = Volume();
    gera::VolumeGerado depois;
    depois.cabecalho.titulo = u"Depois";
    depois.itens = {Item(u"y.txt", ConteudoDeTeste(10, 8))};
    f.depois = {depois};
    const gera::FitasGeradas g = gera::MontaFitasDoVolume(f);
    u.Carrega(std::vector<gera::FitaGerada>{g.fitas[2]});
    auto leitor = u.Abre(kBloco);
    ASSERT_EQ(leitor->BVHeaderCount(), 2u);
    bool leu = false;
    leitor->ReadPartitionedBVDirEntry(1, leu);
    EXPECT_FALSE(leu);
    EXPECT_TRUE(u.porta.Perguntas().empty());
    leitor->ReadBVDirEntries(1);
    EXPECT_EQ(leitor->BVDirEntry(1).EntryCount(), f.volume.itens.size());
}

TEST(MultiFita, SoAParteDoMeioPedeAUltimaAteVir) {
    UnidadeDeTeste u;
    const gera::FitasGeradas g = gera::MontaFitasDoVolume(Volume());
    u.Carrega({g.fitas[1], g.fitas[1], g.fitas[2]});
    u.porta.RespondeTrocaDeFita(true);
    u.porta.RespondeTrocaDeFita(true);
    auto leitor = u.Abre(kBloco);
    ASSERT_EQ(leitor->BVHeaderCount(), 1u);
    EXPECT_EQ(leitor->BVDirCount(), 0u);
    bool leu = false;
    leitor->ReadPartitionedBVDirEntry(1, leu);
    EXPECT_TRUE(leu);
    EXPECT_EQ(TextosDosPedidos(u.porta),
              (std::vector<WideString>{TextoPedeUltimaFita(), TextoUltimaFitaErrada()}));
    EXPECT_EQ(leitor->BVDirEntry(1).EntryCount(), 5u);
}

TEST(MultiFita, ComprimidoCortadoEntreFitasPedeNaThreadPrincipal) {
    for (uint8_t algoritmo : {uint8_t{8}, uint8_t{10}}) {
        SCOPED_TRACE(algoritmo);
        UnidadeDeTeste u;
        gera::CompressorDeFita compressor =
            algoritmo == 10 ? gera::CompressorDeFita([](std::span<const uint8_t> d) {
                return gera::Implode(d.data(), d.size(), false, 6);
            })
                            : gera::CompressorDeFita(gera::DeflateCru);
        gera::FitasDoVolume f = Volume(compressor);
        f.volume.cabecalho.compressao = 2;
        f.volume.cabecalho.algoritmo = algoritmo;
        // Dados aleatórios não encolhem: f1 fica em 2 blocos e f2 começa no terceiro.
        f.blocosPorFita = {3};
        const gera::FitasGeradas g = gera::MontaFitasDoVolume(f);
        ASSERT_EQ(g.fitas.size(), 2u);
        u.Carrega(g.fitas);
        for (int i = 0; i < 3; ++i) {
            u.porta.RespondeTrocaDeFita(true);
        }
        auto leitor = u.Abre(kBloco);
        RestauraVolume(*leitor, 2, u.Destino());
        ConfereArquivos(u, f);
        EXPECT_EQ(
            TextosDosPedidos(u.porta),
            (std::vector<WideString>{TextoPedeUltimaFita(), TextoPedeFita(1), TextoPedeFita(2)}));
    }
}

// Cancelar o pedido de fita no meio de um arquivo comprimido (o descompressor pede
// na thread principal) apaga o arquivo parcial; e depois de um cancelamento nenhum
// pedido de fita aparece.
TEST(MultiFita, CancelarNoMeioDeUmComprimidoENaoPedirDepoisDeCancelar) {
    for (bool jaCancelado : {false, true}) {
        SCOPED_TRACE(jaCancelado);
        estado::ReiniciaTudo();
        UnidadeDeTeste u;
        gera::FitasDoVolume f = Volume(gera::DeflateCru);
        f.volume.cabecalho.compressao = 2;
        f.volume.cabecalho.algoritmo = 8;
        f.blocosPorFita = {3};
        u.Carrega(gera::MontaFitasDoVolume(f).fitas);
        u.porta.RespondeTrocaDeFita(true);   // a última fita
        u.porta.RespondeTrocaDeFita(true);   // a fita #1
        u.porta.RespondeTrocaDeFita(false);  // a fita #2, no meio de f2
        auto leitor = u.Abre(kBloco);
        restauracao.cancelamentoPedido = jaCancelado;
        EXPECT_THROW(RestauraVolume(*leitor, 2, u.Destino()), EUserCancel);
        EXPECT_FALSE(std::filesystem::exists(u.DestinoNativo("d/f2")));
        EXPECT_EQ(u.porta.PerguntasDoTipo(TTipoPergunta::TrocaDeFita).size(),
                  jaCancelado ? 0u : 3u);
        estado::ReiniciaTudo();
    }
}

// Porta cujos pedidos demoram, como uma pessoa trocando a fita; a ação da thread
// roda sem prender a porta, para que a thread principal possa continuar atualizando.
class PortaLenta : public TInteracaoRoteirizada {
  public:
    void ExecutaNaThreadDaInterface(const std::function<void()>& acao) override { acao(); }
    bool PerguntaTrocaDeFita(const TPedidoDeFita& pedido, bool& ocorreuTimeout) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        return TInteracaoRoteirizada::PerguntaTrocaDeFita(pedido, ocorreuTimeout);
    }
};

TEST(MultiFita, ThreadPrincipalEsperaSemGirarEnquantoAThreadPedeAFita) {
    UnidadeDeTeste u(0);  // f2 pelas duas threads
    const gera::FitasDoVolume f = Volume();
    u.Carrega(gera::MontaFitasDoVolume(f).fitas);
    PortaLenta lenta;
    for (int i = 0; i < 4; ++i) {
        lenta.RespondeTrocaDeFita(true);
    }
    auto leitor = u.Abre(kBloco, lenta);
    bool leu = false;
    leitor->ReadPartitionedBVDirEntry(2, leu);
    leitor->BeginRestoring(2);
    leitor->RestoreFile(u"d\\f1", u.Destino(), false, true, false);  // pede a fita #1
    const int antes = lenta.MensagensProcessadas();
    const auto inicio = std::chrono::steady_clock::now();
    leitor->RestoreFile(u"d\\f2", u.Destino(), false, true, false);  // a thread pede a #2
    const auto passou = std::chrono::steady_clock::now() - inicio;
    ASSERT_EQ(lenta.PerguntasDoTipo(TTipoPergunta::TrocaDeFita).back().texto, TextoPedeFita(2));
    EXPECT_GE(passou, std::chrono::milliseconds(400));
    // Umas poucas atualizações por décimo de segundo, não milhares.
    EXPECT_LT(lenta.MensagensProcessadas() - antes, 60);
    EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("d/f2")), Texto(f.volume.itens[2].dados));
}

}  // namespace
