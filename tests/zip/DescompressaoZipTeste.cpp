// Funções de leitura e gravação de um membro ZIP: limites do membro, decifração,
// CRC-32 e contadores, janela de progresso, falhas de gravação, gravação de
// backup, troca de parte ou disco no meio de uma leitura.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "foundation/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/ZipCifra.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "zip/DescompressaoZip.h"
#include "zip/PartesEDiscos.h"

namespace {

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

uint32_t Crc(const Bytes& b) {
    return static_cast<uint32_t>(crc32_z(0, b.data(), b.size()));
}

Bytes ComoBytes(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

void Poe32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Um registro de fluxo de backup sem nome: id, atributos, tamanho (64), nome (0).
Bytes RegistroDeFluxo(uint32_t id, const Bytes& dados) {
    Bytes r;
    Poe32(r, id);
    Poe32(r, 0);
    Poe32(r, static_cast<uint32_t>(dados.size()));
    Poe32(r, 0);
    Poe32(r, 0);
    r.insert(r.end(), dados.begin(), dados.end());
    return r;
}

class DescompressaoZip : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    // Cria (ou substitui) um arquivo da pasta para gravação.
    plataforma::Arquivo CriaSaida(const std::string& nome) {
        plataforma::Arquivo a;
        EXPECT_EQ(plataforma::Arquivo::Abre(pasta.Programa() + u"\\" + texto::DeUtf8(nome),
                                            plataforma::Acesso::LeituraEscrita,
                                            plataforma::Compartilhamento::Nenhum,
                                            plataforma::Criacao::CriaSempre, a),
                  0u);
        return a;
    }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

}  // namespace

TEST_F(DescompressaoZip, LeSoOMembroEGravaComCrcEContadores) {
    const Bytes dados = Sequencia(30000);
    Bytes arquivo = dados;
    arquivo.insert(arquivo.end(), {'P', 'K', 7, 8});  // o que vem depois do membro
    TFonteMemoria fonte(arquivo, 7);
    plataforma::Arquivo saida = CriaSaida("a.bin");
    DCLParamsRec params;
    params.inputFileHandle = &fonte;
    params.outputFileHandle = &saida;
    params.bytesYetToRead = static_cast<int64_t>(dados.size());
    params.porta = &porta;
    restauracao.bytesRestaurados = 1000;
    Bytes buffer(kTamanhoBufferDCL);
    EXPECT_EQ(
        CopiaSemCompressao(LeituraDoMembro(params), GravacaoDoMembro(params, false), buffer.data()),
        resultadoDCL::kSucesso);
    saida.Fecha();
    EXPECT_EQ(ComoBytes(LeArquivoInteiro(pasta / "a.bin")), dados);
    EXPECT_EQ(fonte.Posicao(), dados.size());
    EXPECT_EQ(params.bytesYetToRead, 0);
    EXPECT_EQ(params.CRC32, Crc(dados));
    EXPECT_EQ(params.uncompressedSize, 30000);
    EXPECT_EQ(restauracao.totalProcessado, 31000);
    // Sem janela de progresso: as mensagens pendentes são processadas a cada gravação.
    EXPECT_EQ(porta.MensagensProcessadas(), 3);
    EXPECT_FALSE(restauracao.falhaDeEscrita);
}

TEST_F(DescompressaoZip, LeituraDecifraComOCriptografoDoMembro) {
    const Bytes claro = Sequencia(20000, 9);
    Bytes cifrado = claro;
    gera::CifraZip cifra("a\xe7\xe3o");
    cifra.CifraBuffer(cifrado.data(), cifrado.size());
    TFonteMemoria fonte(cifrado, 31);
    TZIPCripto cripto = TZIPCripto::DeSenhaLarga(u"ação");
    DCLParamsRec params;
    params.inputFileHandle = &fonte;
    params.zipCripto = &cripto;
    params.bytesYetToRead = static_cast<int64_t>(cifrado.size());
    Bytes lido;
    Bytes buffer(kTamanhoBufferDCL);
    CopiaSemCompressao(
        LeituraDoMembro(params),
        [&](const uint8_t* b, size_t n) { lido.insert(lido.end(), b, b + n); }, buffer.data());
    EXPECT_EQ(lido, claro);
}

TEST_F(DescompressaoZip, IndicadoresFazemALeituraEntregarZero) {
    const Bytes dados = Sequencia(100);
    for (std::atomic<bool>* indicador :
         {&restauracao.cancelamentoPedido, &restauracao.falhaDeEscrita}) {
        estado::ReiniciaTudo();
        TFonteMemoria fonte(dados);
        DCLParamsRec params;
        params.inputFileHandle = &fonte;
        params.bytesYetToRead = 100;
        *indicador = true;
        Bytes buffer(100);
        EXPECT_EQ(LeBufferZip(buffer.data(), buffer.size(), params), 0u);
        EXPECT_EQ(fonte.Posicao(), 0u);
        EXPECT_EQ(params.bytesYetToRead, 100);
    }
}

TEST_F(DescompressaoZip, JanelaDeProgressoRecebeOTotalEPodeCancelar) {
    porta.AbreJanelaProgresso({});
    porta.CancelaProgressoNaConsulta(2);
    plataforma::Arquivo saida = CriaSaida("p.bin");
    DCLParamsRec params;
    params.outputFileHandle = &saida;
    params.porta = &porta;
    restauracao.bytesRestaurados = 50;
    const Bytes pedaco = Sequencia(10);
    EscreveBufferZip(pedaco.data(), pedaco.size(), params);
    EXPECT_FALSE(restauracao.cancelamentoPedido);
    EscreveBufferZip(pedaco.data(), pedaco.size(), params);
    EXPECT_TRUE(restauracao.cancelamentoPedido);
    EXPECT_EQ(porta.TamanhosParciais(), (std::vector<int64_t>{60, 70}));
    EXPECT_EQ(porta.MensagensProcessadas(), 0);
}

TEST_F(DescompressaoZip, GravacaoQueFalhaLigaOIndicadorEContaACrc) {
    GravaArquivoInteiro(pasta / "so-leitura.bin", "x");
    plataforma::Arquivo saida;
    ASSERT_EQ(plataforma::Arquivo::Abre(pasta.Programa() + u"\\so-leitura.bin",
                                        plataforma::Acesso::Leitura,
                                        plataforma::Compartilhamento::LeituraEscrita,
                                        plataforma::Criacao::SoExistente, saida),
              0u);
    DCLParamsRec params;
    params.outputFileHandle = &saida;
    const Bytes dados = Sequencia(64);
    EscreveBufferZip(dados.data(), dados.size(), params);
    EXPECT_TRUE(restauracao.falhaDeEscrita);
    EXPECT_EQ(params.CRC32, Crc(dados));
    // Depois da falha a leitura não entrega mais nada.
    TFonteMemoria fonte(dados);
    params.inputFileHandle = &fonte;
    params.bytesYetToRead = 64;
    Bytes buffer(64);
    EXPECT_EQ(LeBufferZip(buffer.data(), buffer.size(), params), 0u);
}

TEST_F(DescompressaoZip, GravacaoDeBackupExtraiOsDadosDoFluxo) {
    const Bytes conteudo = Sequencia(25000, 2);
    const Bytes fluxo = RegistroDeFluxo(1, conteudo);
    struct Caso {
        bool naoUsarBackupWrite;
        Bytes esperado;
    };
    for (const Caso& caso : {Caso{false, conteudo}, Caso{true, fluxo}}) {
        restauracao.naoUsarBackupWrite = caso.naoUsarBackupWrite;
        plataforma::Arquivo saida = CriaSaida("b.bin");
        TFonteMemoria fonte(fluxo, 7);
        DCLParamsRec params;
        params.inputFileHandle = &fonte;
        params.outputFileHandle = &saida;
        params.bytesYetToRead = static_cast<int64_t>(fluxo.size());
        Bytes buffer(kTamanhoBufferDCL);
        CopiaSemCompressao(LeituraDoMembro(params), GravacaoDoMembro(params, true), buffer.data());
        EXPECT_EQ(params.processInformation != nullptr, !caso.naoUsarBackupWrite);
        LiberaContextoBackupWrite(params);
        EXPECT_EQ(params.processInformation, nullptr);
        saida.Fecha();
        EXPECT_FALSE(restauracao.falhaDeEscrita);
        // A CRC é a dos bytes do membro (o fluxo), como gravada no ZIP.
        EXPECT_EQ(params.CRC32, Crc(fluxo));
        EXPECT_EQ(ComoBytes(LeArquivoInteiro(pasta / "b.bin")), caso.esperado)
            << "naoUsarBackupWrite " << caso.naoUsarBackupWrite;
    }
}

TEST_F(DescompressaoZip, FluxoDeBackupMalformadoLigaFalhaDeEscrita) {
    Bytes fluxo = RegistroDeFluxo(1, Sequencia(10));
    fluxo[16] = 3;  // nome de tamanho ímpar
    plataforma::Arquivo saida = CriaSaida("m.bin");
    DCLParamsRec params;
    params.outputFileHandle = &saida;
    EscreveBufferZipSeguranca(fluxo.data(), fluxo.size(), params);
    EXPECT_TRUE(restauracao.falhaDeEscrita);
    LiberaContextoBackupWrite(params);
}

// Arquivo dividido em duas partes: a leitura que passa do fim da primeira continua
// na segunda, na mesma chamada, e entrega o pedaço inteiro.
TEST_F(DescompressaoZip, LeituraAtravessaAsPartes) {
    const Bytes dados = Sequencia(8000, 3);
    GravaArquivoInteiro(pasta / "m.zip #part#1", std::string(dados.begin(), dados.begin() + 5000));
    GravaArquivoInteiro(pasta / "m.zip", std::string(dados.begin() + 5000, dados.end()));
    const WideString nome = pasta.Programa() + u"\\m.zip";
    plataforma::Arquivo arquivo;
    ASSERT_EQ(plataforma::Arquivo::Abre(
                  pasta.Programa() + u"\\m.zip #part#1", plataforma::Acesso::Leitura,
                  plataforma::Compartilhamento::Leitura, plataforma::Criacao::SoExistente, arquivo),
              0u);
    uint32_t discoAtual = 0;
    TLeitorDeDiscos discos(arquivo, nome, true, 1, discoAtual, porta);
    DCLParamsRec params;
    params.inputFileHandle = &discos;
    params.bytesYetToRead = 8000;
    Bytes buffer(kTamanhoBufferDCL);
    ASSERT_EQ(LeBufferZip(buffer.data(), buffer.size(), params), 8000u);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8000), dados);
    EXPECT_EQ(discoAtual, 1u);
    EXPECT_TRUE(porta.Perguntas().empty());
}

TEST_F(DescompressaoZip, DiscoRecusadoNoMeioDoMembroViraCancelamento) {
    GravaArquivoInteiro(pasta / "d.zip", std::string(3000, 'd'));
    const WideString nome = pasta.Programa() + u"\\d.zip";
    plataforma::Arquivo arquivo;
    ASSERT_EQ(plataforma::Arquivo::Abre(nome, plataforma::Acesso::Leitura,
                                        plataforma::Compartilhamento::Leitura,
                                        plataforma::Criacao::SoExistente, arquivo),
              0u);
    uint32_t discoAtual = 0;
    TLeitorDeDiscos discos(arquivo, nome, false, 2, discoAtual, porta);
    porta.RespondeDisco(false);
    DCLParamsRec params;
    params.inputFileHandle = &discos;
    params.bytesYetToRead = 9000;
    Bytes buffer(kTamanhoBufferDCL);
    EXPECT_EQ(LeBufferZip(buffer.data(), buffer.size(), params), 0u);
    EXPECT_TRUE(restauracao.cancelamentoPedido);
    const auto discosPedidos = porta.PerguntasDoTipo(TTipoPergunta::Disco);
    ASSERT_EQ(discosPedidos.size(), 1u);
    EXPECT_EQ(discosPedidos[0].texto, W("Por favor, insira o próximo disco."));
}
