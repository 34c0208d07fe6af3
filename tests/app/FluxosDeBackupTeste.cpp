// Arquivos com fluxo de backup de ponta a ponta, pelo ZIP com o switch de
// segurança e pela fita guardada e comprimida: um arquivo esparso de verdade (os
// blocos além do tamanho do fluxo) sai exato e com buracos, os fluxos alternativos
// saem inteiros, e um fluxo que não pôde ser guardado deixa o arquivo restaurado
// mas contado, no log e no aviso final, com a restauração com falhas.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "PulaNoWindows.h"
#include "RestauradorApoio.h"
#include "VolumesDeTeste.h"
#include "app/Restaurador.h"
#include "dialogs/ModeloListaDeVolumes.h"
#include "gera/FluxoBackup.h"
#include "gera/VolumeMultiFita.h"
#include "platform/UnidadesDeFita.h"

namespace fs = std::filesystem;

namespace {

enum class Origem { Zip, FitaGuardada, FitaComprimida };

constexpr uint32_t kUnidade = 7;
constexpr int32_t kBloco = 4096;
constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kTamanhoOriginal = 16 * kMiB;

std::vector<uint8_t> Padrao(size_t n, uint32_t semente) {
    std::vector<uint8_t> r(n);
    for (size_t i = 0; i < n; ++i) {
        r[i] = static_cast<uint8_t>((i * 131 + semente * 17 + (i >> 7)) & 0xFF);
    }
    return r;
}

std::string Texto(const std::vector<uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

const std::vector<uint8_t> kInicio = Padrao(3000, 1);
const std::vector<uint8_t> kMeio = Padrao(4096, 2);
const std::vector<uint8_t> kGrande = Padrao(100000, 3);

// O fluxo de um arquivo esparso de 16 MiB: 3000 bytes no início, 4 KiB em 8 MiB e
// o resto buraco; um fluxo alternativo grande e um pequeno.
std::vector<uint8_t> FluxoEsparso() {
    return gera::FluxoBackup()
        .Esparso(0, kInicio)
        .Esparso(8 * kMiB, kMeio)
        .Esparso(kTamanhoOriginal, {})
        .Alternativo(u"grande", kGrande)
        .Alternativo(u"pequeno", {'o', 'i'})
        .Bytes();
}

class FluxosDeBackup : public CoordenadorTeste {
  protected:
    void SetUp() override {
        CoordenadorTeste::SetUp();
        // A pasta é a mesma em todos os casos da tabela.
        fs::remove_all(pasta / "rest");
        fs::remove(pasta / "logs/KAPRestaura.log");
        logger.Cria<TLoggerSingle>(u"KAPRestaura.log");
        fs::create_directories(pasta / "rest");
    }

    void Grava(Origem o) {
        const std::vector<uint8_t> fluxo = FluxoEsparso();
        if (o == Origem::Zip) {
            gera::OpcoesZip opcoes;
            opcoes.marcador.backupACL = true;
            auto arquivo = gera::ArquivoZip(u"f.bin", "");
            arquivo.conteudo = gera::ConteudoDeBytes(fluxo);
            gera::GravaZip(pasta / "b.zip", {arquivo}, opcoes);
            Porta().RespondeArvore(Todos());
        } else {
            gera::ItemDoVolume item = ItemDeTeste(u"f.bin", Texto(fluxo));
            item.tamanhoOriginal = static_cast<int64_t>(kTamanhoOriginal);
            gera::FitasDoVolume f;
            f.tamanhoBloco = kBloco;
            f.volume = VolumeDeTeste(u"Volume", {item});
            f.volume.naoUsarBackupRead = false;
            if (o == Origem::FitaComprimida) {
                f.volume.cabecalho.compressao = 2;
                f.volume.cabecalho.algoritmo = 8;
                f.compressor = gera::DeflateCru;
            }
            const fs::path imagem = pasta / "fita.tap";
            gera::GravaImagemSimh(gera::MontaFitasDoVolume(f).fitas.at(0), imagem);
            plataforma::ConfiguracaoFitaVirtual c;
            c.imagens = {imagem.string()};
            plataforma::UnidadesDeFita::Global().RegistraVirtual(kUnidade, c);
            Porta().RespondeVolumes([](TModeloListaDeVolumes& m) {
                m.Seleciona(0);
                m.MarcaTodos();
                return true;
            });
            Porta().RespondeVolumes([](TModeloListaDeVolumes&) { return false; });
        }
        Porta().RespondeDestino(Pasta(Destino()));
        Porta().RespondeMensagemComTimeout(botao::kOK, false);
    }

    void Restaura(Origem o) {
        TRestaurador r(Porta());
        if (o == Origem::Zip) {
            r.RestauraBackup(TIPO_GENERICO, false, WideString(), pasta.Programa() + u"\\b.zip",
                             false, nullptr, 0);
        } else {
            r.RestoreTapeBackup(TIPO_GENERICO, false, WideString(), false, WideString(), 0,
                                kUnidade, kBloco, true, _UsarSlots, nullptr);
        }
        resumo = r.Resumo();
    }

    std::string Aviso() const {
        const auto avisos = Do(TTipoPergunta::MensagemComTimeout);
        return avisos.empty() ? std::string() : texto::ParaUtf8(avisos.back().texto);
    }

    TResumoRestauracao resumo;
};

const std::pair<Origem, const char*> kOrigens[] = {{Origem::Zip, "ZIP"},
                                                   {Origem::FitaGuardada, "fita guardada"},
                                                   {Origem::FitaComprimida, "fita comprimida"}};

TEST_F(FluxosDeBackup, ArquivoEsparsoEFluxosSaemExatos) {
    KAP_PULA_NO_WINDOWS(kSemXattrNoWindows);
    for (const auto& [origem, nome] : kOrigens) {
        TearDown();
        SetUp();
        Grava(origem);
        Restaura(origem);
        EXPECT_EQ(resumo.restaurados, 1) << nome;
        EXPECT_EQ(resumo.falhas, 0) << nome;
        EXPECT_EQ(resumo.restauradosSemMetadados, 0) << nome;
        EXPECT_EQ(resumo.Desfecho(), TDesfecho::TudoRestaurado) << nome;
        EXPECT_EQ(Aviso(), "Restauração realizada com êxito.") << nome;

        const fs::path f = Restaurado("f.bin");
        EXPECT_EQ(fs::file_size(f), kTamanhoOriginal) << nome;
#ifndef _WIN32
        struct stat st {};
        ASSERT_EQ(stat(f.c_str(), &st), 0) << nome;
        EXPECT_LT(static_cast<uint64_t>(st.st_blocks) * 512, kMiB) << nome;  // buracos
#endif
        std::ifstream in(f, std::ios::binary);
        std::string inicio(kInicio.size(), '\0'), meio(kMeio.size(), '\0'), zeros(64, '\1');
        in.read(inicio.data(), static_cast<std::streamsize>(inicio.size()));
        in.read(zeros.data(), 64);
        in.seekg(static_cast<std::streamoff>(8 * kMiB));
        in.read(meio.data(), static_cast<std::streamsize>(meio.size()));
        EXPECT_EQ(inicio, Texto(kInicio)) << nome;
        EXPECT_EQ(zeros, std::string(64, '\0')) << nome;
        EXPECT_EQ(meio, Texto(kMeio)) << nome;
        EXPECT_EQ(LeArquivoInteiro(Restaurado("f.bin:grande")), Texto(kGrande)) << nome;
        EXPECT_FALSE(fs::exists(Restaurado("f.bin:grande:~kap.tmp"))) << nome;
    }
}

// O nome do arquivo do fluxo grande está ocupado por uma pasta: o arquivo sai, o
// fluxo não, e isso é dito (contagem, log, aviso final, desfecho).
TEST_F(FluxosDeBackup, FluxoQueNaoPodeSerGuardadoEContado) {
    KAP_PULA_NO_WINDOWS(kSemXattrNoWindows);
    for (const auto& [origem, nome] : kOrigens) {
        TearDown();
        SetUp();
        fs::create_directories(Restaurado("f.bin:grande"));
        Grava(origem);
        Restaura(origem);
        EXPECT_EQ(resumo.restaurados, 1) << nome;
        EXPECT_EQ(resumo.restauradosSemMetadados, 1) << nome;
        EXPECT_EQ(resumo.Desfecho(), TDesfecho::ComFalhas) << nome;
        EXPECT_EQ(CodigoDeSaida(resumo.Desfecho()), 1) << nome;
        EXPECT_EQ(Aviso(),
                  "Restauração concluída com falhas: 1 arquivo foi restaurado sem parte dos seus "
                  "dados (fluxos alternativos ou segurança; ver o log).")
            << nome;
        EXPECT_EQ(fs::file_size(Restaurado("f.bin")), kTamanhoOriginal) << nome;
        const std::string log = LeArquivoInteiro(pasta / "logs/KAPRestaura.log");
        EXPECT_NE(log.find("f.bin\" restaurado sem o fluxo alternativo \"grande\"."),
                  std::string::npos)
            << nome << ": " << log;
        // No relato (e por ele no aviso final e no fim do log), com o que faltou.
        const auto& relato = resumo.relato.Entradas();
        ASSERT_EQ(relato.size(), 1u) << nome;
        EXPECT_NE(relato[0].entrada.find(u"f.bin"), WideString::npos) << nome;
        EXPECT_EQ(relato[0].motivo, W("restaurado sem o fluxo alternativo \"grande\".")) << nome;
        EXPECT_NE(log.find(texto::ParaUtf8(LinhaDoRelato(relato[0]))), std::string::npos)
            << nome << ": " << log;
    }
}

// O aviso final e o desfecho com os arquivos sem parte dos dados, sozinhos ou com
// itens que falharam; a linha do log com tudo o que ficou de fora.
TEST(AvisoDosSemMetadados, TextoEDesfecho) {
    struct Caso {
        int64_t falhas, semMetadados;
        const char* aviso;
    };
    const Caso casos[] = {
        {0, 0, "êxito"},
        {0, 1,
         "Restauração concluída com falhas: 1 arquivo foi restaurado sem parte dos seus dados "
         "(fluxos alternativos ou segurança; ver o log)."},
        {0, 3,
         "Restauração concluída com falhas: 3 arquivos foram restaurados sem parte dos seus "
         "dados (fluxos alternativos ou segurança; ver o log)."},
        {2, 1,
         "Restauração concluída com falhas: 2 itens não foram restaurados. 1 arquivo foi "
         "restaurado sem parte dos seus dados (fluxos alternativos ou segurança; ver o log)."},
        {1, 0, "Restauração concluída com falhas: 1 item não foi restaurado."},
    };
    for (const Caso& c : casos) {
        TResumoRestauracao r;
        r.restaurados = 5;
        r.falhas = c.falhas;
        r.restauradosSemMetadados = c.semMetadados;
        EXPECT_EQ(texto::ParaUtf8(TextoDoAvisoFinal(r, u"êxito")), c.aviso);
        EXPECT_EQ(r.Desfecho(),
                  c.falhas + c.semMetadados > 0 ? TDesfecho::ComFalhas : TDesfecho::TudoRestaurado);
    }
    plataforma::PerdasDoBackup perdas;
    perdas.seguranca = true;
    perdas.fluxos = {u"a", u"b"};
    EXPECT_EQ(texto::ParaUtf8(TextoDasPerdas(u"Z:\\r\\f.bin", perdas)),
              "\"Z:\\r\\f.bin\" restaurado sem os dados de segurança, o fluxo alternativo "
              "\"a\", o fluxo alternativo \"b\".");
}

// O aviso do teste: nada falhou, itens que falharam na conferência (um e vários),
// arquivos sem parte dos dados.
TEST(AvisoDoTeste, Texto) {
    struct Caso {
        int64_t falhas, falhasDePasta, semMetadados;
        const char* aviso;
    };
    const Caso casos[] = {
        {0, 0, 0, "Teste concluído: nenhum problema encontrado."},
        {1, 0, 0, "Teste concluído com falhas: 1 item falhou na conferência."},
        {2, 1, 0, "Teste concluído com falhas: 3 itens falharam na conferência."},
        {0, 0, 2,
         "Teste concluído com falhas: 2 arquivos vieram sem parte dos seus dados (fluxos "
         "alternativos ou segurança; ver o log)."},
    };
    for (const Caso& c : casos) {
        TResumoRestauracao r;
        r.restaurados = 5;
        r.falhas = c.falhas;
        r.falhasDePasta = c.falhasDePasta;
        r.restauradosSemMetadados = c.semMetadados;
        EXPECT_EQ(texto::ParaUtf8(TextoDoAvisoDoTeste(r)), c.aviso);
    }
}

}  // namespace
