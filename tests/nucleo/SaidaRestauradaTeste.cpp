// A saída restaurada: CRC e contadores, progresso e cancelamento, limite do tamanho
// declarado (também nos dados de um fluxo de backup), sobrescrita atômica, link
// no lugar do destino e apagamento do que não foi concluído.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/SaidaRestaurada.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Sequencia(size_t n, uint32_t semente = 5) {
    Bytes r(n);
    uint32_t x = semente;
    for (auto& b : r) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return r;
}

std::string Texto(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

void Poe(Bytes& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Um registro de fluxo de backup sem nome: id, atributos, tamanho (64), nome (0).
Bytes RegistroDeFluxo(uint32_t id, const Bytes& dados) {
    Bytes r;
    Poe(r, id, 4);
    Poe(r, 0, 4);
    Poe(r, dados.size(), 8);
    Poe(r, 0, 4);
    r.insert(r.end(), dados.begin(), dados.end());
    return r;
}

// Bloco esparso: deslocamento (64) e os bytes que vão nele.
Bytes BlocoEsparso(uint64_t deslocamento, const Bytes& dados) {
    Bytes corpo;
    Poe(corpo, deslocamento, 8);
    corpo.insert(corpo.end(), dados.begin(), dados.end());
    return RegistroDeFluxo(9, corpo);
}

// Itens da pasta (os temporários também), sem "." e "..".
std::vector<std::string> Itens(const fs::path& pasta) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(pasta)) {
        r.push_back(e.path().filename().string());
    }
    std::sort(r.begin(), r.end());
    return r;
}

class SaidaRestaurada : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }

    WideString Destino(const std::string& nome) const {
        return pasta.Programa() + u"\\" + texto::DeUtf8(nome);
    }
    static bool Grava(TSaidaRestaurada& s, const Bytes& b, size_t pedaco = 4096) {
        for (size_t i = 0; i < b.size(); i += pedaco) {
            if (!s.Grava(b.data() + i, std::min(pedaco, b.size() - i))) {
                return false;
            }
        }
        return true;
    }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

}  // namespace

TEST_F(SaidaRestaurada, GravaComCrcContadoresETempos) {
    const Bytes dados = Sequencia(30000);
    TOpcoesDaSaida o;
    o.porta = &porta;
    o.progressoAnterior = 1000;
    o.tamanhoDeclarado = 30000;
    {
        TSaidaRestaurada s(Destino("a.bin"), o);
        ASSERT_TRUE(Grava(s, dados, 10000));
        EXPECT_EQ(s.Crc(), static_cast<uint32_t>(crc32_z(0, dados.data(), dados.size())));
        EXPECT_EQ(s.Gravados(), 30000);
        EXPECT_EQ(restauracao.totalProcessado, 31000);
        // Sem janela de progresso: as mensagens pendentes são processadas a cada gravação.
        EXPECT_EQ(porta.MensagensProcessadas(), 3);
        const plataforma::FileTime g = 132000000000000000ULL;
        s.Conclui(nullptr, nullptr, &g, plataforma::atributo::kArquivo);
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin"), Texto(dados));
    const auto mtime = fs::last_write_time(pasta / "a.bin");
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::file_clock::to_sys(mtime).time_since_epoch())
                              .count();
    EXPECT_EQ(segundos, 132000000000000000LL / 10000000 - 11644473600LL);
}

TEST_F(SaidaRestaurada, JanelaDeProgressoRecebeOTotalEPodeCancelar) {
    porta.AbreJanelaProgresso({});
    porta.CancelaProgressoNaConsulta(2);
    TOpcoesDaSaida o;
    o.porta = &porta;
    o.progressoAnterior = 50;
    TSaidaRestaurada s(Destino("p.bin"), o);
    const Bytes pedaco = Sequencia(10);
    EXPECT_TRUE(s.Grava(pedaco.data(), pedaco.size()));
    EXPECT_FALSE(s.Grava(pedaco.data(), pedaco.size()));
    EXPECT_EQ(s.Motivo(), TStatusDecodificacao::Cancelada);
    EXPECT_TRUE(restauracao.cancelamentoPedido);
    EXPECT_EQ(porta.TamanhosParciais(), (std::vector<int64_t>{60, 70}));
    EXPECT_THROW(s.LancaFalhaDeGravacao(), EUserCancel);
}

// O que não foi concluído é apagado; um arquivo que já existia fica como estava
// até o novo estar completo, e então é trocado de uma vez.
TEST_F(SaidaRestaurada, SobrescritaAtomica) {
    const Bytes novo = Sequencia(5000, 3);
    struct Caso {
        const char* nome;
        bool existia;
        bool conclui;
        std::string esperado;  // "" : não existe
    };
    const Caso casos[] = {
        {"novo, concluído", false, true, Texto(novo)},
        {"novo, falhou", false, false, ""},
        {"existia, concluído", true, true, Texto(novo)},
        {"existia, falhou", true, false, "antigo"},
    };
    for (const Caso& c : casos) {
        PastaDeTeste p;
        if (c.existia) {
            GravaArquivoInteiro(p / "f.txt", "antigo");
        }
        {
            TSaidaRestaurada s(p.Programa() + u"\\f.txt", {});
            ASSERT_TRUE(Grava(s, novo));
            // Enquanto grava, o existente não foi tocado.
            if (c.existia) {
                EXPECT_EQ(LeArquivoInteiro(p / "f.txt"), "antigo") << c.nome;
            }
            if (c.conclui) {
                s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
            }
        }
        if (c.esperado.empty()) {
            EXPECT_FALSE(fs::exists(p / "f.txt")) << c.nome;
            EXPECT_TRUE(Itens(p.Nativa()).empty()) << c.nome;
        } else {
            EXPECT_EQ(LeArquivoInteiro(p / "f.txt"), c.esperado) << c.nome;
            EXPECT_EQ(Itens(p.Nativa()), std::vector<std::string>{"f.txt"}) << c.nome;
        }
    }
}

// Um link simbólico no lugar do destino (mesmo quebrado) nunca é seguido: o
// arquivo restaurado toma o lugar do link e o alvo fica intacto.
TEST_F(SaidaRestaurada, LinkNoLugarDoDestinoNaoESeguido) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    PastaDeTeste fora;
    GravaArquivoInteiro(fora / "alvo.txt", "de fora");
    for (const std::string alvo : {"alvo.txt", "nao-existe.txt"}) {
        PastaDeTeste p;
        fs::create_symlink(fora / alvo, p / "f.txt");
        {
            TSaidaRestaurada s(p.Programa() + u"\\f.txt", {});
            ASSERT_TRUE(Grava(s, Sequencia(100)));
            s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
        }
        EXPECT_FALSE(fs::is_symlink(p / "f.txt")) << alvo;
        EXPECT_EQ(LeArquivoInteiro(p / "f.txt"), Texto(Sequencia(100))) << alvo;
        EXPECT_EQ(LeArquivoInteiro(fora / "alvo.txt"), "de fora");
        EXPECT_FALSE(fs::exists(fora / "nao-existe.txt"));
    }
}

TEST_F(SaidaRestaurada, MantemFicaComOArquivoSemConcluir) {
    GravaArquivoInteiro(pasta / "crc.bin", "antigo");
    {
        TSaidaRestaurada s(Destino("crc.bin"), {});
        ASSERT_TRUE(Grava(s, Sequencia(64)));
        s.Mantem();
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "crc.bin"), Texto(Sequencia(64)));
}

// Mais bytes que o declarado: recusados (PrecisaSaida), e o arquivo some. No fluxo
// de backup o limite vale para os dados do arquivo, blocos esparsos inclusive.
TEST_F(SaidaRestaurada, TamanhoDeclaradoLimitaASaida) {
    const Bytes conteudo = Sequencia(1000, 4);
    struct Caso {
        const char* nome;
        bool backup;
        Bytes bytes;
        int64_t declarado;
        bool aceita;
        TStatusDecodificacao motivo;
    };
    const Caso casos[] = {
        {"simples no limite", false, conteudo, 1000, true, TStatusDecodificacao::Concluida},
        {"simples além", false, conteudo, 999, false, TStatusDecodificacao::PrecisaSaida},
        {"fluxo com os dados no limite", true, RegistroDeFluxo(1, conteudo), 1000, true,
         TStatusDecodificacao::Concluida},
        {"fluxo com dados além", true, RegistroDeFluxo(1, conteudo), 999, false,
         TStatusDecodificacao::DadosInvalidos},
        {"bloco esparso longe", true, BlocoEsparso(1ULL << 40, conteudo), 4096, false,
         TStatusDecodificacao::DadosInvalidos},
        {"bloco esparso vazio longe", true, BlocoEsparso(1ULL << 40, {}), 4096, false,
         TStatusDecodificacao::DadosInvalidos},
        {"bloco esparso dentro", true, BlocoEsparso(3000, conteudo), 4000, true,
         TStatusDecodificacao::Concluida},
    };
    for (const Caso& c : casos) {
        PastaDeTeste p;
        TOpcoesDaSaida o;
        o.gravacaoDeBackup = c.backup;
        o.tamanhoDeclarado = c.declarado;
        {
            TSaidaRestaurada s(p.Programa() + u"\\l.bin", o);
            EXPECT_EQ(Grava(s, c.bytes, 333), c.aceita) << c.nome;
            EXPECT_EQ(s.Motivo(), c.motivo) << c.nome;
            if (c.aceita) {
                s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
            }
        }
        EXPECT_EQ(fs::exists(p / "l.bin"), c.aceita) << c.nome;
        if (c.aceita) {
            EXPECT_LE(fs::file_size(p / "l.bin"), static_cast<uint64_t>(c.declarado)) << c.nome;
        }
    }
}

TEST_F(SaidaRestaurada, GravacaoDeBackupExtraiOsDadosDoFluxo) {
    const Bytes conteudo = Sequencia(25000, 2);
    const Bytes fluxo = RegistroDeFluxo(1, conteudo);
    TOpcoesDaSaida o;
    o.gravacaoDeBackup = true;
    o.abridorDeBackup = true;
    {
        TSaidaRestaurada s(Destino("b.bin"), o);
        ASSERT_TRUE(Grava(s, fluxo, 7));
        // A CRC é a dos bytes recebidos (o fluxo), como gravada no backup.
        EXPECT_EQ(s.Crc(), static_cast<uint32_t>(crc32_z(0, fluxo.data(), fluxo.size())));
        s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "b.bin"), Texto(conteudo));
}

TEST_F(SaidaRestaurada, CriacaoQueFalhaLancaComONomeDoDestino) {
    try {
        TSaidaRestaurada s(Destino("nao-existe\\x.bin"), {});
        FAIL() << "criou numa pasta que não existe";
    } catch (const EFile& e) {
        EXPECT_NE(e.Message().find(u"x.bin"), WideString::npos);
    }
}

// Uma falha de gravação não passa para o arquivo seguinte: cada saída tem o seu
// estado (não há indicador do processo).
TEST_F(SaidaRestaurada, FalhaDeUmaSaidaNaoAfetaAProxima) {
    const Bytes dados = Sequencia(100);
    {
        TOpcoesDaSaida o;
        o.tamanhoDeclarado = 10;
        TSaidaRestaurada s(Destino("1.bin"), o);
        EXPECT_FALSE(Grava(s, dados));
    }
    TSaidaRestaurada s(Destino("2.bin"), {});
    EXPECT_TRUE(Grava(s, dados));
    s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
    EXPECT_EQ(LeArquivoInteiro(pasta / "2.bin"), Texto(dados));
}

// Na gravação de backup o fluxo recebido não passa de tamanhoDoFluxo (o tamanho do
// membro): o que passa é recusado e o arquivo some.
TEST_F(SaidaRestaurada, FluxoDeBackupLimitadoPeloTamanhoDoFluxo) {
    const Bytes fluxo = RegistroDeFluxo(1, Sequencia(1000, 6));
    for (int64_t limite : {int64_t{1019}, int64_t{1020}}) {
        TOpcoesDaSaida o;
        o.gravacaoDeBackup = true;
        o.tamanhoDoFluxo = limite;
        const bool cabe = limite >= static_cast<int64_t>(fluxo.size());
        {
            TSaidaRestaurada s(Destino("f.bin"), o);
            EXPECT_EQ(Grava(s, fluxo, 333), cabe) << limite;
            if (cabe) {
                s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
            } else {
                EXPECT_EQ(s.Motivo(), TStatusDecodificacao::PrecisaSaida);
            }
        }
        EXPECT_EQ(fs::exists(pasta / "f.bin"), cabe) << limite;
        fs::remove(pasta / "f.bin");
    }
}

// O fluxo alternativo grande vai para o arquivo ao lado, com o nome final do
// destino também quando os bytes vão para um temporário (o destino existia), e só
// depois de Conclui; sem Conclui, nada fica.
TEST_F(SaidaRestaurada, FluxoAlternativoAoLadoSoComOArquivoNoLugar) {
    KAP_PULA_NO_WINDOWS(kSemXattrNoWindows);
    Bytes nome;
    for (char16_t c : std::u16string(u":grande:$DATA")) {
        Poe(nome, c, 2);
    }
    Bytes alternativo;
    Poe(alternativo, 4, 4);
    Poe(alternativo, 0, 4);
    Poe(alternativo, 70000, 8);
    Poe(alternativo, nome.size(), 4);
    alternativo.insert(alternativo.end(), nome.begin(), nome.end());
    const Bytes grande = Sequencia(70000, 8);
    alternativo.insert(alternativo.end(), grande.begin(), grande.end());
    Bytes fluxo = RegistroDeFluxo(1, Sequencia(10, 1));
    fluxo.insert(fluxo.end(), alternativo.begin(), alternativo.end());
    TOpcoesDaSaida o;
    o.gravacaoDeBackup = true;
    for (bool existia : {false, true}) {
        for (bool conclui : {false, true}) {
            const std::string rotulo = std::string(existia ? "existia" : "novo") +
                                       (conclui ? ", concluído" : ", sem concluir");
            fs::remove(pasta / "f.bin");
            if (existia) {
                GravaArquivoInteiro(pasta / "f.bin", "antigo");
            }
            {
                TSaidaRestaurada s(Destino("f.bin"), o);
                ASSERT_TRUE(Grava(s, fluxo, 4000)) << rotulo;
                EXPECT_FALSE(fs::exists(pasta / "f.bin:grande")) << rotulo;
                if (conclui) {
                    s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
                    EXPECT_FALSE(s.Perdas().Alguma()) << rotulo;
                }
            }
            EXPECT_EQ(fs::exists(pasta / "f.bin:grande"), conclui) << rotulo;
            if (conclui) {
                EXPECT_EQ(LeArquivoInteiro(pasta / "f.bin:grande"), Texto(grande)) << rotulo;
            }
            const std::vector<std::string> esperados =
                conclui
                    ? std::vector<std::string>{"f.bin", "f.bin:grande"}
                    : (existia ? std::vector<std::string>{"f.bin"} : std::vector<std::string>{});
            EXPECT_EQ(Itens(pasta.Nativa()), esperados) << rotulo;
            fs::remove(pasta / "f.bin:grande");
        }
    }
}
