// Threads de cópia de um arquivo guardado: da fonte de blocos à saída, pelo anel;
// arquivo vazio; dez blocos; falhas de leitura, saída que recusa os bytes e
// desistência da troca de fita terminam as duas threads.
#include <gtest/gtest.h>

#include <chrono>

#include "FormatoFonteDeTeste.h"
#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "interacao/InteracaoRoteirizada.h"
#include "tape/format/ThreadGravadorDeArquivo.h"
#include "tape/format/ThreadLeitorDeFita.h"

namespace {

using namespace std::chrono_literals;
constexpr int32_t kBloco = 512;

std::vector<uint8_t> Dados(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    return v;
}

// A saída da cópia: junta os bytes; na gravação número paraNa (0: nunca) recusa.
struct SaidaDeTeste : TSaidaDecodificador {
    std::vector<uint8_t> bytes;
    int gravacoes = 0;
    int paraNa = 0;
    bool Grava(const uint8_t* b, size_t n) override {
        if (++gravacoes == paraNa) {
            return false;
        }
        bytes.insert(bytes.end(), b, b + n);
        return true;
    }
    TStatusDecodificacao Motivo() const override { return TStatusDecodificacao::ErroDeEscrita; }
};

struct Copia {
    FonteDeTeste fonte;
    TInteracaoRoteirizada porta;
    TBoundedBuffer anel{kBloco};
    SaidaDeTeste saida;
    std::unique_ptr<TTapeReaderThread> leitor;
    std::unique_ptr<TTapeFileWriterThread> gravador;

    Copia(std::vector<std::vector<gera::ObjetoDeFita>> fitas, int64_t tamanho)
        : fonte(kBloco, std::move(fitas)) {
        leitor = std::make_unique<TTapeReaderThread>(
            porta, anel,
            [this] {
                return std::make_unique<TTapeBlockReader>(fonte, std::vector<uint8_t>{'E', 'P'});
            },
            tamanho);
        gravador = std::make_unique<TTapeFileWriterThread>(porta, anel, saida);
    }
    void Roda() {
        leitor->Start();
        gravador->Start();
        ASSERT_TRUE(gravador->EsperaFim(10000ms));
        ASSERT_TRUE(leitor->EsperaFim(10000ms));
        gravador->WaitFor();
        leitor->WaitFor();
    }
};

TEST(ThreadCopia, CopiaOArquivo) {
    for (size_t tamanho :
         {size_t{0}, size_t{1}, size_t{kBloco}, size_t{10 * kBloco}, size_t{25 * kBloco + 17}}) {
        SCOPED_TRACE(tamanho);
        const auto dados = Dados(tamanho);
        Copia c({FitaDeBytes(dados, kBloco)}, static_cast<int64_t>(tamanho));
        c.Roda();
        EXPECT_FALSE(c.leitor->Error());
        EXPECT_FALSE(c.gravador->Parou());
        EXPECT_EQ(c.leitor->NCopiedBytes(), static_cast<int64_t>(tamanho));
        EXPECT_EQ(c.saida.bytes, dados);
    }
}

TEST(ThreadCopia, FalhaDeLeituraParaAsDuasThreads) {
    Copia c({FitaDeBytes(Dados(5 * kBloco), kBloco)}, 5 * kBloco);
    c.fonte.falhaNaLeitura = 23;
    c.Roda();
    EXPECT_TRUE(c.leitor->Error());
    EXPECT_FALSE(c.gravador->Parou());
    EXPECT_THROW(std::rethrow_exception(c.leitor->GetRaisedException()), WideException);
}

TEST(ThreadCopia, DesistirDaTrocaDeFitaVoltaComoCancelamento) {
    estado::ReiniciaTudo();
    PastaDeTeste pasta;
    DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");  // o cancelamento não tem mensagem
    auto fita1 = FitaDeBytes(Dados(2 * kBloco), kBloco);
    gera::ObjetoDeFita fim{gera::ObjetoDeFita::Tipo::Bloco, std::vector<uint8_t>(kBloco, 0)};
    fim.bytes[0] = 'E';
    fim.bytes[1] = 'P';
    fita1.push_back(fim);
    Copia c({fita1, FitaDeBytes(Dados(2 * kBloco), kBloco)}, 4 * kBloco);
    c.fonte.cancelaTroca = true;
    c.Roda();
    EXPECT_EQ(c.fonte.pedidosDeFita, 1);
    EXPECT_TRUE(c.leitor->Error());
    EXPECT_THROW(std::rethrow_exception(c.leitor->GetRaisedException()), EUserCancel);
    estado::ReiniciaTudo();
}

// A saída recusa um pedaço (gravação que falhou, dados além do declarado): o
// gravador para e o anel parado faz a leitura parar também.
TEST(ThreadCopia, SaidaQueRecusaParaAsDuasThreads) {
    const auto dados = Dados(300 * kBloco);
    Copia c({FitaDeBytes(dados, kBloco)}, 300 * kBloco);
    c.saida.paraNa = 2;
    c.Roda();
    EXPECT_TRUE(c.gravador->Parou());
    EXPECT_EQ(c.saida.gravacoes, 2);
    EXPECT_LT(c.leitor->NCopiedBytes(), static_cast<int64_t>(dados.size()));
}

}  // namespace
