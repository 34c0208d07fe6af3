// Threads de cópia de um arquivo guardado: da fonte de blocos ao arquivo, pelo anel,
// com CRC; arquivo vazio; dez blocos; falhas de leitura, de abertura, de gravação
// (inclusive gravação curta) e desistência da troca de fita terminam as duas threads.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>

#include "FormatoFonteDeTeste.h"
#include "PastaTemporaria.h"
#include "foundation/EstadoGlobal.h"
#include "foundation/Log.h"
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

uint32_t Crc(const std::vector<uint8_t>& v) {
    return static_cast<uint32_t>(crc32_z(0, v.data(), v.size()));
}

// Grava como a thread da fita, mas cada gravação deixa de fora o último byte.
class GravadorCurto : public TTapeFileWriterThread {
  public:
    using TTapeFileWriterThread::TTapeFileWriterThread;

  protected:
    uint32_t Grava(const uint8_t* entry, uint32_t size, uint32_t& gravados) override {
        const uint32_t r = TTapeFileWriterThread::Grava(entry, size > 0 ? size - 1 : 0, gravados);
        return r;
    }
};

struct Copia {
    FonteDeTeste fonte;
    TBoundedBuffer anel{kBloco};
    std::unique_ptr<TTapeReaderThread> leitor;
    std::unique_ptr<TTapeFileWriterThread> gravador;

    Copia(std::vector<std::vector<gera::ObjetoDeFita>> fitas, int64_t tamanho)
        : fonte(kBloco, std::move(fitas)) {
        leitor = std::make_unique<TTapeReaderThread>(
            anel,
            [this] {
                return std::make_unique<TTapeBlockReader>(fonte, std::vector<uint8_t>{'E', 'P'});
            },
            tamanho);
    }
    template <class Gravador = TTapeFileWriterThread>
    void CriaGravador(const WideString& pasta, const WideString& nome) {
        gravador = std::make_unique<Gravador>(anel, false, true, pasta + u"\\" + nome, 0,
                                              pasta + u"\\", nome, tuuNadaFeito);
        gravador->AbreArquivoDestino();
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

TEST(ThreadCopia, CopiaOArquivoComOCrc) {
    for (size_t tamanho :
         {size_t{0}, size_t{1}, size_t{kBloco}, size_t{10 * kBloco}, size_t{25 * kBloco + 17}}) {
        SCOPED_TRACE(tamanho);
        PastaDeTeste pasta;
        const auto dados = Dados(tamanho);
        Copia c({FitaDeBytes(dados, kBloco)}, static_cast<int64_t>(tamanho));
        c.CriaGravador(pasta.Programa(), u"sub\\pasta\\a.bin");  // pastas criadas ao abrir
        c.Roda();
        EXPECT_FALSE(c.leitor->pError);
        EXPECT_FALSE(c.gravador->pError);
        EXPECT_EQ(c.leitor->pNCopiedBytes, static_cast<int64_t>(tamanho));
        EXPECT_EQ(c.leitor->pCrc, Crc(dados));
        EXPECT_EQ(c.gravador->pCurrentProgress, static_cast<int64_t>(tamanho));
        c.gravador.reset();
        EXPECT_EQ(LeArquivoInteiro(pasta / "sub/pasta/a.bin"),
                  std::string(dados.begin(), dados.end()));
    }
}

TEST(ThreadCopia, FalhaDeLeituraParaAsDuasThreads) {
    PastaDeTeste pasta;
    Copia c({FitaDeBytes(Dados(5 * kBloco), kBloco)}, 5 * kBloco);
    c.fonte.falhaNaLeitura = 23;
    c.CriaGravador(pasta.Programa(), u"a.bin");
    c.Roda();
    EXPECT_TRUE(c.leitor->pError);
    EXPECT_FALSE(c.gravador->pError);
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
    c.CriaGravador(pasta.Programa(), u"a.bin");
    c.Roda();
    EXPECT_EQ(c.fonte.pedidosDeFita, 1);
    EXPECT_TRUE(c.leitor->pError);
    EXPECT_THROW(std::rethrow_exception(c.leitor->GetRaisedException()), EUserCancel);
    estado::ReiniciaTudo();
}

TEST(ThreadCopia, AberturaQueFalhaTerminaAntesDeLer) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "arquivo", "x");  // "arquivo\a.bin": a pasta é um arquivo
    Copia c({FitaDeBytes(Dados(30 * kBloco), kBloco)}, 30 * kBloco);
    c.CriaGravador(pasta.Programa(), u"arquivo\\a.bin");
    EXPECT_TRUE(c.gravador->pError);
    c.Roda();
    EXPECT_FALSE(c.leitor->pError);
    EXPECT_LE(c.fonte.leituras, 1);  // o anel já estava parado
    EXPECT_ANY_THROW(std::rethrow_exception(c.gravador->GetRaisedException()));
}

TEST(ThreadCopia, GravacaoCurtaEFalhaDeGravacao) {
    PastaDeTeste pasta;
    const auto dados = Dados(30 * kBloco);
    Copia c({FitaDeBytes(dados, kBloco)}, 30 * kBloco);
    c.CriaGravador<GravadorCurto>(pasta.Programa(), u"a.bin");
    c.Roda();
    EXPECT_TRUE(c.gravador->pError);
    try {
        std::rethrow_exception(c.gravador->GetRaisedException());
    } catch (const EFileWrite& e) {
        EXPECT_EQ(e.FileName(), pasta.Programa() + u"\\a.bin");
    }
    EXPECT_EQ(c.gravador->pCurrentProgress, 0);  // a gravação curta não conta como progresso
    EXPECT_LT(c.leitor->pNCopiedBytes, static_cast<int64_t>(dados.size()));
}

}  // namespace
