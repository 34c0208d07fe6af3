// Uma pasta do destino trocada por um link simbólico no meio de uma restauração de
// milhares de arquivos (ZIP e fita): o resto da restauração não grava nada através
// dele. A troca é feita por outra thread quando a restauração chega ao arquivo N (a
// restauração espera por ela na consulta da janela de progresso): sem relógio.
#include <filesystem>
#include <mutex>
#include <thread>

#include "PulaNoWindows.h"
#include "RestauradorApoio.h"
#include "RetratoDeArvore.h"
#include "VolumesDeTeste.h"
#include "app/Restaurador.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "gera/VolumeFita.h"
#include "gera/ZipEntrada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/UnidadesDeFita.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPorPasta = 1000;
constexpr int kNaSubpasta = 200;
constexpr int64_t kTrocaNoArquivo = kPorPasta + kPorPasta / 10;  // no meio de p1
constexpr uint32_t kUnidade = 7;
constexpr int32_t kBloco = 4096;

// A porta roteirizada que, na primeira consulta da janela depois de N arquivos,
// faz outra thread executar a troca e espera por ela.
class PortaQueTroca : public TInteracaoRoteirizada {
  public:
    PortaQueTroca(int64_t apos, std::function<void()> troca)
        : pApos(apos), pTroca(std::move(troca)) {}
    TJanelaProgresso* JanelaProgresso() override {
        if (restauracao.arquivosRestaurados.load() >= pApos) {
            std::call_once(pUmaVez, [this] {
                std::thread(pTroca).join();
                pTrocou = true;
            });
        }
        return TInteracaoRoteirizada::JanelaProgresso();
    }
    bool Trocou() const { return pTrocou.load(); }

  private:
    const int64_t pApos;
    const std::function<void()> pTroca;
    std::once_flag pUmaVez;
    std::atomic<bool> pTrocou{false};
};

std::string Nome(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "f%04d.txt", i);
    return buf;
}

// As pastas do backup: p0, p1 (com p1\sub) e p2, cada arquivo com o seu conteúdo.
struct ItemDoBackup {
    std::u16string nome;
    std::string dados;
};
std::vector<ItemDoBackup> ItensDoBackup() {
    std::vector<ItemDoBackup> itens;
    auto pasta = [&](const std::string& p, int n) {
        for (int i = 0; i < n; ++i) {
            const std::string nome = p + "\\" + Nome(i);
            itens.push_back({texto::DeUtf8(nome), "backup " + nome});
        }
    };
    pasta("p0", kPorPasta);
    pasta("p1", kPorPasta);
    pasta("p1\\sub", kNaSubpasta);
    pasta("p2", kPorPasta);
    return itens;
}

class DestinoTrocadoPorLink : public CoordenadorTeste {
  protected:
    void SetUp() override {
        CoordenadorTeste::SetUp();
        KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
        // Fora do destino: arquivos com os nomes de p1 e de p1\sub, com datas antigas.
        fs::create_directories(pasta / "fora/sub");
        for (int i = 0; i < kPorPasta; ++i) {
            GravaArquivoInteiro(pasta / ("fora/" + Nome(i)), "de fora " + Nome(i));
        }
        for (int i = 0; i < kNaSubpasta; ++i) {
            GravaArquivoInteiro(pasta / ("fora/sub/" + Nome(i)), "de fora sub " + Nome(i));
        }
        for (const auto& e : fs::recursive_directory_iterator(pasta / "fora")) {
            fs::last_write_time(e.path(), fs::file_time_type(std::chrono::seconds(1000000000)));
        }
        antes = Retrata(pasta / "fora");
        // A troca: p1 sai do lugar e um link para a pasta de fora entra no lugar dela.
        auto porta = std::make_unique<PortaQueTroca>(kTrocaNoArquivo, [this] {
            fs::rename(Restaurado("p1"), Restaurado("p1.movida"));
            fs::create_directory_symlink(pasta / "fora", Restaurado("p1"));
        });
        troca = porta.get();
        roteiro = std::move(porta);
        for (size_t i = 0; i < 2 * kPorPasta; ++i) {
            Porta().RespondeContinuar(TRespostaContinuar::Sim);
        }
        // Quem respondesse "sim para todos" à sobrescrita dos arquivos de fora os perderia.
        Porta().RespondeSobrescrita(TRespostaSobrescrita::SimParaTodos);
        Porta().RespondeMensagemComTimeout(botao::kOK, false);
    }

    // Depois da restauração: nada mudou fora; p0 e p2 inteiras; p1 (e p1\sub) só
    // falhou depois da troca, cada entrada com a mensagem do link.
    void ConfereDepois(const TResumoRestauracao& resumo) {
        EXPECT_TRUE(troca->Trocou());
        EXPECT_EQ(Mudancas(antes, Retrata(pasta / "fora")), "");
        for (const char* p : {"p0", "p2"}) {
            for (int i = 0; i < kPorPasta; i += 97) {
                const std::string nome = std::string(p) + "/" + Nome(i);
                EXPECT_EQ(LeArquivoInteiro(Restaurado(nome)),
                          "backup " + std::string(p) + "\\" + Nome(i));
            }
        }
        EXPECT_TRUE(fs::is_regular_file(Restaurado("p2/" + Nome(kPorPasta - 1))));
        const auto perguntas = Do(TTipoPergunta::Continuar);
        EXPECT_EQ(static_cast<int64_t>(perguntas.size()), resumo.falhas);
        EXPECT_GE(resumo.falhas, kPorPasta - kPorPasta / 10 - 2 + kNaSubpasta);
        size_t doLink = 0;
        for (const auto& q : perguntas) {
            EXPECT_NE(q.texto.find(Destino() + u"p1\\"), WideString::npos)
                << texto::ParaUtf8(q.texto);
            doLink += q.texto.find(W("passa por um link simbólico")) != WideString::npos;
        }
        EXPECT_EQ(doLink, perguntas.size());
        EXPECT_EQ(resumo.restaurados + resumo.falhas,
                  static_cast<int64_t>(3 * kPorPasta + kNaSubpasta));
    }

    PortaQueTroca* troca = nullptr;
    RetratoDeArvore antes;
};

TEST_F(DestinoTrocadoPorLink, Zip) {
    std::vector<gera::EntradaZip> entradas;
    for (const auto& i : ItensDoBackup()) {
        entradas.push_back(gera::ArquivoZip(i.nome, i.dados));
    }
    gera::GravaZip(pasta / "b.zip", entradas);
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));

    TRestaurador r(Porta());
    r.RestauraBackup(TIPO_GENERICO, false, WideString(), pasta.Programa() + u"\\b.zip", false,
                     nullptr, 0);
    ConfereDepois(r.Resumo());
}

TEST_F(DestinoTrocadoPorLink, Fita) {
    std::vector<gera::ItemDoVolume> itens;
    for (const auto& i : ItensDoBackup()) {
        itens.push_back(ItemDeTeste(i.nome, i.dados));
    }
    gera::FitaSimples f;
    f.tamanhoBloco = kBloco;
    f.volumes = {VolumeDeTeste(u"Um", itens)};
    gera::GravaImagemSimh(gera::MontaFitaSimples(f), pasta / "fita.tap");
    plataforma::ConfiguracaoFitaVirtual c;
    c.imagens = {(pasta / "fita.tap").string()};
    plataforma::UnidadesDeFita::Global().RegistraVirtual(kUnidade, c);
    Porta().RespondeVolumes([](TModeloListaDeVolumes& m) {
        m.Seleciona(0);
        m.MarcaTodos();
        return true;
    });
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });

    TRestaurador r(Porta());
    r.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(), 0, kUnidade,
                        kBloco, true, _UsarSlots, nullptr);
    ConfereDepois(r.Resumo());
}

// Um link no lugar do próprio arquivo conta como um arquivo que existe: aceita a
// sobrescrita, o link dá lugar ao arquivo restaurado e o alvo fica como estava.
class LinkNoLugarDoArquivo : public CoordenadorTeste {};

TEST_F(LinkNoLugarDoArquivo, DaLugarAoArquivoSemTocarOAlvo) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    gera::GravaZip(pasta / "b.zip", {gera::ArquivoZip(u"a.txt", "do backup")});
    fs::create_directories(pasta / "rest");
    fs::create_directories(pasta / "fora");
    GravaArquivoInteiro(pasta / "fora/a.txt", "de fora");
    fs::create_symlink(pasta / "fora/a.txt", Restaurado("a.txt"));
    const RetratoDeArvore antes = Retrata(pasta / "fora");
    Porta().RespondeArvore(Todos());
    Porta().RespondeDestino(Pasta(Destino()));
    Porta().RespondeSobrescrita(TRespostaSobrescrita::Sim);
    Porta().RespondeMensagemComTimeout(botao::kOK, false);

    TRestaurador r(Porta());
    EXPECT_TRUE(r.RestauraBackup(TIPO_GENERICO, false, WideString(), pasta.Programa() + u"\\b.zip",
                                 false, nullptr, 0));
    EXPECT_FALSE(fs::is_symlink(Restaurado("a.txt")));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("a.txt")), "do backup");
    EXPECT_EQ(Mudancas(antes, Retrata(pasta / "fora")), "");
}

}  // namespace
