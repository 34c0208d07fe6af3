// Falha de gravação durante a restauração de um membro: a gravação falha de
// verdade (limite de tamanho de arquivo do processo, que vale também para o root),
// o motor relata EFileWrite com o destino e apaga o arquivo pela metade; o membro
// seguinte, no mesmo arquivo aberto, já restaura normalmente.
#include <gtest/gtest.h>

#ifdef _WIN32

// O limite de tamanho de arquivo do processo (RLIMIT_FSIZE) não existe no Windows;
// as falhas de gravação com o código escolhido vêm pelas falhas injetadas da
// camada do sistema (testes de FalhasInjetadas).
TEST(MotorZipFalhasDeGravacao, LimiteDoProcessoSoNoPosix) {
    GTEST_SKIP() << "sem RLIMIT_FSIZE no Windows: a gravação não tem como falhar de verdade "
                    "no meio do membro";
}

#else

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "gera/FluxoBackup.h"
#include "gera/ZipEntrada.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/Descompressao.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "zip/ZipFile.h"

namespace fs = std::filesystem;

namespace {

// Limita o tamanho dos arquivos que o processo grava (gravações além do limite
// falham com EFBIG) enquanto existir; devolve o limite e o sinal no fim.
class LimiteDeGravacao {
  public:
    explicit LimiteDeGravacao(rlim_t bytes) {
        pSinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &pAnterior);
        rlimit novo = pAnterior;
        novo.rlim_cur = bytes;
        pAtivo = setrlimit(RLIMIT_FSIZE, &novo) == 0;
    }
    ~LimiteDeGravacao() {
        setrlimit(RLIMIT_FSIZE, &pAnterior);
        std::signal(SIGXFSZ, pSinalAnterior);
    }
    LimiteDeGravacao(const LimiteDeGravacao&) = delete;
    LimiteDeGravacao& operator=(const LimiteDeGravacao&) = delete;
    bool Ativo() const { return pAtivo; }

  private:
    rlimit pAnterior{};
    void (*pSinalAnterior)(int) = nullptr;
    bool pAtivo = false;
};

struct CasoDeGravacao {
    const char* nome;
    gera::MetodoZip metodo;
    bool backupACL;           // membro é o fluxo de backup do arquivo
    bool naoUsarBackupWrite;  // com backupACL: gravação simples do fluxo
    rlim_t limite;            // bytes que cabem no arquivo de saída
};

class MotorZipFalhaDeGravacao : public ::testing::TestWithParam<CasoDeGravacao> {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    WideString NomeZip() const { return pasta.Programa() + u"\\b.zip"; }
    WideString Destino() const { return pasta.Programa() + u"\\rest\\"; }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

// 200.000 bytes que não comprimem: o inflate entrega pedaços cheios.
std::vector<uint8_t> Dados() {
    return gera::BytesDe(gera::ConteudoAleatorio(200000, 7));
}

}  // namespace

TEST_P(MotorZipFalhaDeGravacao, RelataEFileWriteEApagaOArquivo) {
    const CasoDeGravacao& caso = GetParam();
    const std::vector<uint8_t> dados = Dados();
    gera::OpcoesZip opcoes;
    opcoes.marcador.backupACL = caso.backupACL;
    gera::EntradaZip entrada;
    entrada.nome = u"sub/x.bin";
    entrada.metodo = caso.metodo;
    entrada.conteudo = caso.backupACL ? gera::FluxoBackup().Dados(dados).ComoConteudo()
                                      : gera::ConteudoDeBytes(dados);
    gera::GravaZip(pasta / "b.zip", {entrada}, opcoes);
    restauracao.naoUsarBackupWrite = caso.naoUsarBackupWrite;

    std::optional<WideString> falhou;
    bool outraExcecao = false;
    bool limiteAtivo = false;
    {
        TZIPFile zip(NomeZip(), porta);
        zip.BeginExtracting();
        {
            LimiteDeGravacao limite(caso.limite);
            limiteAtivo = limite.Ativo();
            try {
                zip.ExtractFile(u"sub\\x.bin", Destino(), true);
            } catch (const EFileWrite& e) {
                falhou = e.FileName();
            } catch (...) {
                outraExcecao = true;
            }
        }
        ASSERT_TRUE(limiteAtivo);
        EXPECT_FALSE(zip.CompressingCancelled());
        EXPECT_FALSE(outraExcecao);
        ASSERT_TRUE(falhou.has_value()) << "a gravação curta não foi relatada";
        EXPECT_EQ(*falhou, Destino() + u"sub\\x.bin");
        EXPECT_FALSE(fs::exists(pasta / "rest/sub/x.bin"));
        EXPECT_EQ(
            std::distance(fs::directory_iterator(pasta / "rest/sub"), fs::directory_iterator()),
            0);  // nem temporário

        // A falha não fica: sem o limite, o mesmo membro sai inteiro.
        zip.ExtractFile(u"sub\\x.bin", Destino(), true);
    }
    const std::string restaurado = LeArquivoInteiro(pasta / "rest/sub/x.bin");
    const auto fluxo = gera::BytesDe(entrada.conteudo);
    const bool simples = !caso.backupACL || caso.naoUsarBackupWrite;
    EXPECT_EQ(restaurado, simples ? std::string(fluxo.begin(), fluxo.end())
                                  : std::string(dados.begin(), dados.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MotorZipFalhaDeGravacao,
    ::testing::Values(CasoDeGravacao{"DeflateNadaCabe", gera::MetodoZip::Deflate, false, false, 0},
                      CasoDeGravacao{"DeflateCorteNoMeioDeUmPedaco", gera::MetodoZip::Deflate,
                                     false, false, 50000},
                      CasoDeGravacao{"GuardadoCorteNaDivisaDePedacos", gera::MetodoZip::Armazenado,
                                     false, false, 2 * kTamanhoBufferDCL},
                      CasoDeGravacao{"FluxoDeBackupPelaGravacaoDeBackup", gera::MetodoZip::Deflate,
                                     true, false, 30000},
                      CasoDeGravacao{"FluxoDeBackupEmGravacaoSimples", gera::MetodoZip::Armazenado,
                                     true, true, 30000}),
    [](const ::testing::TestParamInfo<CasoDeGravacao>& info) { return info.param.nome; });

#endif  // _WIN32
