// Backups com ZIP64 forçado pelo gravador (tamanhos e deslocamentos no campo extra,
// descritores de 20 bytes, registros de fim ZIP64) restaurados pelo motor:
// listagem com os tamanhos verdadeiros e conteúdo exato, em arquivo único, em
// partes e com senha. E os dados de segurança das entradas de pasta (o bloco
// gravado no diretório central, nos dois leiautes): com a restauração de segurança
// ligada, cada pasta recebe os bytes do próprio descritor no atributo estendido
// "user.KAP.Seguranca"; desligada, nenhuma recebe. Pelas duas operações de pastas.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/xattr.h>
#endif

#include <cerrno>
#include <optional>

#include <filesystem>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/FluxoBackup.h"
#include "gera/ZipEntrada.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/BackupStreams.h"
#include "zip/ZipFile.h"

namespace fs = std::filesystem;

namespace {

struct CasoZip64 {
    const char* nome;
    gera::Divisao divisao;
    uint32_t discos;
    bool senha;
};

// Pasta nova, logs nela e a porta roteirizada, para cada caso de uma tabela.
template <class Caso>
class MotorZipComCasos : public ::testing::TestWithParam<Caso> {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

class MotorZipZip64 : public MotorZipComCasos<CasoZip64> {};

std::vector<gera::EntradaZip> Entradas() {
    auto guardado = gera::ArquivoZip(u"guardado.bin", "", gera::MetodoZip::Armazenado);
    guardado.conteudo = gera::ConteudoAleatorio(30000, 1);
    auto texto = gera::ArquivoZip(u"docs/texto.txt", "");
    texto.conteudo = gera::ConteudoRepetitivo(150000, 2);
    auto aleatorio = gera::ArquivoZip(u"docs/sub/aleatorio.bin", "");
    aleatorio.conteudo = gera::ConteudoAleatorio(70000, 3);
    return {guardado, texto, gera::ArquivoZip(u"docs/vazio.txt", ""), gera::PastaZip(u"docs/"),
            aleatorio};
}

}  // namespace

TEST_P(MotorZipZip64, RestauraComConteudoExato) {
    const CasoZip64& caso = GetParam();
    const auto entradas = Entradas();
    gera::OpcoesZip opcoes;
    opcoes.forcaZip64 = true;
    opcoes.divisao = caso.divisao;
    opcoes.discos = caso.discos;
    if (caso.senha) {
        opcoes.senha = u"segredo";
    }
    const gera::MapaZip mapa = gera::GravaZip(pasta / "b.zip", entradas, opcoes);
    ASSERT_TRUE(mapa.fim64.has_value());
    ASSERT_EQ(mapa.arquivos.size(), caso.discos);

    TZIPFile zip(pasta.Programa() + u"\\b.zip", porta);
    zip.BeginExtracting();
    EXPECT_EQ(zip.ZipPart(), caso.divisao == gera::Divisao::Partes);
    zip.SetSenha(u"segredo");
    int64_t quantos = 0, bytes = 0;
    const auto& lista = zip.ZIPDirectory(quantos, bytes, _AllEntries);
    ASSERT_EQ(lista.size(), entradas.size());
    int64_t esperado = 0;
    for (size_t i = 0; i < entradas.size(); ++i) {
        const auto& m = mapa.entradas[i];
        EXPECT_TRUE(m.zip64Local);
        EXPECT_EQ(lista[i].pUncompressedSize, static_cast<int64_t>(m.tamanhoOriginal)) << i;
        EXPECT_EQ(lista[i].pCompressedSize, static_cast<int64_t>(m.tamanhoCompactado)) << i;
        esperado += static_cast<int64_t>(m.tamanhoOriginal);
    }
    EXPECT_EQ(quantos, static_cast<int64_t>(entradas.size()));
    EXPECT_EQ(bytes, esperado);

    const WideString destino = pasta.Programa() + u"\\rest\\";
    for (size_t i = 0; i < entradas.size(); ++i) {
        if (entradas[i].EhPasta()) {
            continue;
        }
        // Um motor novo por membro: a marca ZIP64 parte de falsa em cada um.
        TZIPFile motor(pasta.Programa() + u"\\b.zip", porta);
        motor.BeginExtracting();
        motor.SetSenha(u"segredo");
        int64_t n = 0, t = 0;
        const auto& e = motor.ZIPDirectory(n, t, _AllEntries).at(i);
        ASSERT_FALSE(motor.RestArqCorrente64());
        EXPECT_EQ(motor.ExtractFile(e.NomeCompleto(), destino, true, e.pCentralDir),
                  static_cast<int64_t>(mapa.entradas[i].tamanhoOriginal));
        // O descritor de dados lido foi o de 20 bytes.
        EXPECT_TRUE(motor.RestArqCorrente64());
        const auto bytesOriginais = gera::BytesDe(entradas[i].conteudo);
        EXPECT_EQ(LeArquivoInteiro(pasta / ("rest/" + texto::ParaUtf8(entradas[i].nome))),
                  std::string(bytesOriginais.begin(), bytesOriginais.end()))
            << texto::ParaUtf8(entradas[i].nome);
    }
    bool simParaTodos = false;
    zip.ExtractDirectories(destino, simParaTodos);
    EXPECT_TRUE(fs::is_directory(pasta / "rest/docs/sub"));
    EXPECT_TRUE(porta.Perguntas().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MotorZipZip64,
    ::testing::Values(CasoZip64{"ArquivoUnico", gera::Divisao::ArquivoUnico, 1, false},
                      CasoZip64{"TresPartes", gera::Divisao::Partes, 3, false},
                      CasoZip64{"ComSenha", gera::Divisao::ArquivoUnico, 1, true}),
    [](const ::testing::TestParamInfo<CasoZip64>& info) { return info.param.nome; });

namespace {

enum class OperacaoDePastas { ExtractDirectories, RestoreDirectoriesAtribs };

struct CasoSeguranca {
    const char* nome;
    bool zip64;
    bool restaurandoACL;
    OperacaoDePastas operacao;
};

// O atributo de segurança da pasta; sem valor quando não existe.
std::optional<std::vector<uint8_t>> SegurancaDe(const fs::path& pasta) {
#ifdef _WIN32
    return std::nullopt;
#else
    std::vector<uint8_t> buf(65536);
    const ssize_t n =
        getxattr(pasta.c_str(), plataforma::fluxo::kXattrSeguranca, buf.data(), buf.size());
    if (n < 0) {
        EXPECT_EQ(errno, ENODATA) << pasta;
        return std::nullopt;
    }
    buf.resize(static_cast<size_t>(n));
    return buf;
#endif
}

// Um segundo descritor, diferente do exemplo no último byte, para ver que cada
// pasta recebe o seu.
std::vector<uint8_t> OutroDescritor() {
    std::vector<uint8_t> d = gera::DescritorDeSegurancaExemplo();
    d.back() ^= 0x5A;
    return d;
}

class MotorZipSegurancaDePastas : public MotorZipComCasos<CasoSeguranca> {};

}  // namespace

TEST_P(MotorZipSegurancaDePastas, DescritorNoAtributoEstendido) {
#ifdef _WIN32
    GTEST_SKIP() << "no Windows a segurança vai para o descritor do próprio arquivo (não há "
                    "atributo estendido para conferir)";
#endif
    const CasoSeguranca& caso = GetParam();
    auto p = gera::PastaZip(u"p/");
    p.seguranca = gera::BlocoDeSegurancaExemplo();
    auto q = gera::PastaZip(u"p/q/");
    q.seguranca = gera::FluxoBackup().Seguranca(OutroDescritor()).Bytes();
    const auto semSeguranca = gera::PastaZip(u"livre/");
    gera::OpcoesZip opcoes;
    opcoes.marcador.backupACL = true;
    opcoes.forcaZip64 = caso.zip64;
    gera::GravaZip(pasta / "b.zip", {p, q, semSeguranca}, opcoes);
    restauracao.restaurandoACL = caso.restaurandoACL;

    TZIPFile zip(pasta.Programa() + u"\\b.zip", porta);
    zip.BeginExtracting();
    ASSERT_TRUE(zip.BackupACL());
    const WideString destino = pasta.Programa() + u"\\rest\\";
    if (caso.operacao == OperacaoDePastas::ExtractDirectories) {
        bool simParaTodos = false;
        zip.ExtractDirectories(destino, simParaTodos);
    } else {
        fs::create_directories(pasta / "rest/p/q");
        fs::create_directories(pasta / "rest/livre");
        zip.RestoreDirectoriesAtribs(destino);
    }
    ASSERT_TRUE(fs::is_directory(pasta / "rest/p/q"));
    ASSERT_TRUE(fs::is_directory(pasta / "rest/livre"));
    EXPECT_FALSE(SegurancaDe(pasta / "rest/livre").has_value());
    if (caso.restaurandoACL) {
        EXPECT_EQ(SegurancaDe(pasta / "rest/p"), gera::DescritorDeSegurancaExemplo());
        EXPECT_EQ(SegurancaDe(pasta / "rest/p/q"), OutroDescritor());
    } else {
        EXPECT_FALSE(SegurancaDe(pasta / "rest/p").has_value());
        EXPECT_FALSE(SegurancaDe(pasta / "rest/p/q").has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, MotorZipSegurancaDePastas,
    ::testing::Values(
        CasoSeguranca{"Criadas", false, true, OperacaoDePastas::ExtractDirectories},
        CasoSeguranca{"CriadasZip64", true, true, OperacaoDePastas::ExtractDirectories},
        CasoSeguranca{"CriadasSemRestaurarSeguranca", false, false,
                      OperacaoDePastas::ExtractDirectories},
        CasoSeguranca{"JaExistentes", false, true, OperacaoDePastas::RestoreDirectoriesAtribs},
        CasoSeguranca{"JaExistentesZip64", true, true, OperacaoDePastas::RestoreDirectoriesAtribs},
        CasoSeguranca{"JaExistentesSemRestaurarSeguranca", true, false,
                      OperacaoDePastas::RestoreDirectoriesAtribs}),
    [](const ::testing::TestParamInfo<CasoSeguranca>& info) { return info.param.nome; });
