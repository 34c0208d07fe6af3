// A saída nula do teste de um backup: as mesmas conferências da saída gravada
// (CRC, tamanho, limites, fluxo de backup registro a registro), progresso e
// cancelamento, e nada criado; e a regra única das opções da saída.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "gera/FluxoBackup.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/CopiaDanificada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/SaidaNula.h"
#include "nucleo/SaidaRestaurada.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Sequencia(size_t n) {
    Bytes r(n);
    for (size_t i = 0; i < n; ++i) {
        r[i] = static_cast<uint8_t>(i * 131 + i / 7);
    }
    return r;
}

bool Grava(TSaidaDeEntrada& s, const Bytes& b, size_t pedaco) {
    for (size_t i = 0; i < b.size(); i += pedaco) {
        if (!s.Grava(b.data() + i, std::min(pedaco, b.size() - i))) {
            return false;
        }
    }
    return true;
}

class SaidaNula : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }

    bool PastaVazia() const { return fs::is_empty(pasta.Nativa()); }
    // Numa pasta que nem existe: a saída nula não a procura.
    WideString Destino() const { return pasta.Programa() + u"\\nao-existe\\x.bin"; }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

}  // namespace

// A mesma tabela para as duas saídas: o que uma recusa a outra recusa, pelo mesmo
// motivo; a nula nunca cria nada, e a CRC e o tamanho são os dos bytes aceitos.
TEST_F(SaidaNula, ConfereComoASaidaGravada) {
    const Bytes conteudo = Sequencia(1000);
    struct Caso {
        const char* nome;
        bool backup;
        Bytes bytes;
        int64_t declarado;
        int64_t fluxo;
        bool aceita;
    };
    const Caso casos[] = {
        {"simples no limite", false, conteudo, 1000, -1, true},
        {"simples além", false, conteudo, 999, -1, false},
        {"fluxo com os dados no limite", true, gera::FluxoBackup().Dados(conteudo).Bytes(), 1000,
         -1, true},
        {"fluxo com dados além", true, gera::FluxoBackup().Dados(conteudo).Bytes(), 999, -1, false},
        {"fluxo maior que o guardado", true, gera::FluxoBackup().Dados(conteudo).Bytes(), -1, 1019,
         false},
        {"bloco esparso longe", true, gera::FluxoBackup().Esparso(1ULL << 40, conteudo).Bytes(),
         4096, -1, false},
        {"bloco esparso vazio longe", true, gera::FluxoBackup().Esparso(1ULL << 40, {}).Bytes(),
         4096, -1, false},
        {"bloco esparso dentro", true, gera::FluxoBackup().Esparso(3000, conteudo).Bytes(), 4000,
         -1, true},
        {"registro malformado", true,
         gera::FluxoBackup().RegistroComTamanho(1, 10, conteudo).Bytes(), -1, -1, false},
        {"fluxo alternativo e segurança", true,
         gera::FluxoBackup().Dados("d").Alternativo(u"a", conteudo).Seguranca({1, 2, 3}).Bytes(),
         -1, -1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TOpcoesDaSaida o;
        o.gravacaoDeBackup = c.backup;
        o.processarSeguranca = true;
        o.tamanhoDeclarado = c.declarado;
        o.tamanhoDoFluxo = c.fluxo;
        PastaDeTeste gravada;
        bool aceitaGravada = false;
        TStatusDecodificacao motivoGravada{};
        {
            TSaidaRestaurada s(gravada.Programa() + u"\\l.bin", o);
            aceitaGravada = Grava(s, c.bytes, 333);
            motivoGravada = s.Motivo();
        }
        TSaidaNula s(Destino(), o);
        EXPECT_EQ(aceitaGravada, c.aceita);
        EXPECT_EQ(Grava(s, c.bytes, 333), aceitaGravada);
        EXPECT_EQ(s.Motivo(), motivoGravada);
        if (aceitaGravada) {
            EXPECT_EQ(s.Gravados(), static_cast<int64_t>(c.bytes.size()));
            EXPECT_EQ(s.Crc(), static_cast<uint32_t>(crc32_z(0, c.bytes.data(), c.bytes.size())));
            s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
            EXPECT_FALSE(s.Perdas().Alguma());
        }
        EXPECT_TRUE(PastaVazia());
    }
}

// Um fluxo de backup que para no meio de um registro passa byte a byte, mas o
// teste o recusa no fim, como a restauração.
TEST_F(SaidaNula, FluxoCortadoNoMeioDeUmRegistroNaoConclui) {
    const Bytes inteiro = gera::FluxoBackup().Dados(Sequencia(1000)).Bytes();
    TOpcoesDaSaida o;
    o.gravacaoDeBackup = true;
    TSaidaNula s(Destino(), o);
    ASSERT_TRUE(Grava(s, Bytes(inteiro.begin(), inteiro.end() - 1), 333));
    EXPECT_THROW(s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo), EDCLExplode);
    EXPECT_TRUE(PastaVazia());
}

TEST_F(SaidaNula, ProgressoECancelamento) {
    porta.AbreJanelaProgresso({});
    porta.CancelaProgressoNaConsulta(2);
    TOpcoesDaSaida o;
    o.porta = &porta;
    o.progressoAnterior = 50;
    TSaidaNula s(Destino(), o);
    const Bytes pedaco = Sequencia(10);
    EXPECT_TRUE(s.Grava(pedaco.data(), pedaco.size()));
    EXPECT_FALSE(s.Grava(pedaco.data(), pedaco.size()));
    EXPECT_EQ(s.Motivo(), TStatusDecodificacao::Cancelada);
    EXPECT_TRUE(restauracao.cancelamentoPedido);
    EXPECT_EQ(porta.TamanhosParciais(), (std::vector<int64_t>{60, 70}));
    EXPECT_THROW(s.LancaFalhaDeGravacao(), EUserCancel);

    // Um cancelamento já pedido para a próxima saída antes do primeiro byte.
    TSaidaNula outra(Destino(), {});
    EXPECT_FALSE(outra.Grava(pedaco.data(), pedaco.size()));
    EXPECT_EQ(outra.Motivo(), TStatusDecodificacao::Cancelada);
    EXPECT_EQ(outra.Gravados(), 0);
}

// A CRC errada lança EDCLCRC com o texto dado, e não a exceção da cópia
// danificada ao lado: não há cópia nenhuma.
TEST_F(SaidaNula, CrcErradaSoLanca) {
    TSaidaNula s(Destino(), {});
    const Bytes b = Sequencia(100);
    ASSERT_TRUE(s.Grava(b.data(), b.size()));
    try {
        s.MantemELancaCrc(u"problemas no CRC de x.bin");
    } catch (const EDCLCRCAoLado&) {
        FAIL() << "falou de uma cópia ao lado";
    } catch (const EDCLCRC& e) {
        EXPECT_EQ(e.Message(), u"problemas no CRC de x.bin");
    }
    EXPECT_TRUE(PastaVazia());
}

// A regra única das opções: a gravação de backup só para um fluxo de backup e
// quando a restauração não a desligou; o limite do conteúdo é o tamanho original
// na de backup e o guardado (sem ele, o original) na simples.
TEST_F(SaidaNula, RegraDasOpcoes) {
    struct Caso {
        bool fluxoDeBackup;
        bool naoUsarBackupWrite;
        int64_t guardado;
        bool gravacaoDeBackup;
        int64_t declarado;
    };
    const Caso casos[] = {
        {true, false, 800, true, 500},
        {true, true, 800, false, 800},
        {false, false, 800, false, 800},
        // Sem o tamanho guardado (a fita comprimida), o original limita a simples.
        {true, true, -1, false, 500},
        {true, false, -1, true, 500},
    };
    for (const Caso& c : casos) {
        restauracao.naoUsarBackupWrite = c.naoUsarBackupWrite;
        TEntradaDaSaida e;
        e.fluxoDeBackup = c.fluxoDeBackup;
        e.backupComSeguranca = true;
        e.restaurarSeguranca = false;
        e.tamanhoOriginal = 500;
        e.tamanhoGuardado = c.guardado;
        e.progressoAnterior = 7;
        e.somaCrc = false;
        const TOpcoesDaSaida o = OpcoesDaSaida(e);
        EXPECT_EQ(o.gravacaoDeBackup, c.gravacaoDeBackup);
        EXPECT_EQ(o.tamanhoDeclarado, c.declarado);
        EXPECT_EQ(o.tamanhoDoFluxo, c.guardado);
        EXPECT_TRUE(o.abridorDeBackup);
        EXPECT_FALSE(o.processarSeguranca);
        EXPECT_EQ(o.progressoAnterior, 7);
        EXPECT_FALSE(o.somaCrc);
    }
}

// As fábricas: a do disco cria o temporário ao lado do destino, a nula nada.
TEST_F(SaidaNula, FabricasDasSaidas) {
    TEntradaDaSaida e;
    e.destino = pasta.Programa() + u"\\f.bin";
    TSaidasNulas nulas;
    EXPECT_FALSE(nulas.GravaNoDestino());
    { const auto s = nulas.Cria(e); }
    EXPECT_TRUE(PastaVazia());
    TSaidasNoDisco disco;
    EXPECT_TRUE(disco.GravaNoDestino());
    const auto s = disco.Cria(e);
    EXPECT_FALSE(PastaVazia());
}
