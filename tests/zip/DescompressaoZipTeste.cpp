// A entrada dos descompressores num membro ZIP: limites do membro, decifração,
// cancelamento, fonte que acaba antes, troca de parte ou disco no meio de uma
// leitura.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/ZipCifra.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "zip/DescompressaoZip.h"
#include "zip/PartesEDiscos.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Repeatable filler: x wraps modulo 2^32 and its top byte is kept, so a given seed gives the same
// bytes on every run. With seed 5, x becomes 1022226848 and the first byte is 60.
Bytes Sequencia(size_t n, uint32_t semente = 5) {
    Bytes r(n);
    uint32_t x = semente;
    for (auto& b : r) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return r;
}

// Junta o que os descompressores entregariam à saída.
struct Coletor : TSaidaDecodificador {
    Bytes bytes;
    // Accepts everything, so a status other than Concluida in these tests has to come from the
    // input side.
    bool Grava(const uint8_t* b, size_t n) override {
        bytes.insert(bytes.end(), b, b + n);
        return true;
    }
    TStatusDecodificacao Motivo() const override { return TStatusDecodificacao::Concluida; }
};

class DescompressaoZip : public ::testing::Test {
  protected:
    // The state reset here and in TearDown is global: the cancellation tests leave
    // restauracao.cancelamentoPedido set, and the next test must not inherit it.
    void SetUp() override {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

}  // namespace

TEST_F(DescompressaoZip, LeSoOMembro) {
    const Bytes dados = Sequencia(30000);
    Bytes arquivo = dados;
    arquivo.insert(arquivo.end(), {'P', 'K', 7, 8});  // o que vem depois do membro
    TFonteMemoria fonte(arquivo, 7);
    DCLParamsRec params;
    params.inputFileHandle = &fonte;
    // The limit is 30000 while the source holds 30004 bytes, so the copy must end on this count
    // and not on the source running dry.
    params.bytesYetToRead = static_cast<int64_t>(dados.size());
    TEntradaDoMembro entrada(params);
    Coletor saida;
    EXPECT_EQ(CopiaSemCompressao(entrada, saida), TStatusDecodificacao::Concluida);
    EXPECT_EQ(saida.bytes, dados);
    EXPECT_EQ(fonte.Posicao(), dados.size());
    // The count goes down in the caller's params, not in a private copy held by entrada.
    EXPECT_EQ(params.bytesYetToRead, 0);
}

TEST_F(DescompressaoZip, LeituraDecifraComOCriptografoDoMembro) {
    const Bytes claro = Sequencia(20000, 9);
    Bytes cifrado = claro;
    // Same password as the wide u"ação" below, written as single bytes: 0xe7 is ç and 0xe3 is ã in
    // Windows-1252. DeSenhaLarga has to arrive at these bytes or the plain data would not come
    // back.
    gera::CifraZip cifra("a\xe7\xe3o");
    cifra.CifraBuffer(cifrado.data(), cifrado.size());
    TFonteMemoria fonte(cifrado, 31);
    TZIPCripto cripto = TZIPCripto::DeSenhaLarga(u"ação");
    DCLParamsRec params;
    params.inputFileHandle = &fonte;
    params.zipCripto = &cripto;
    params.bytesYetToRead = static_cast<int64_t>(cifrado.size());
    TEntradaDoMembro entrada(params);
    Coletor saida;
    EXPECT_EQ(CopiaSemCompressao(entrada, saida), TStatusDecodificacao::Concluida);
    EXPECT_EQ(saida.bytes, claro);
}

TEST_F(DescompressaoZip, CancelamentoFazALeituraEntregarZero) {
    const Bytes dados = Sequencia(100);
    TFonteMemoria fonte(dados);
    DCLParamsRec params;
    params.inputFileHandle = &fonte;
    params.bytesYetToRead = 100;
    // Set before the first read: Le must notice it before touching the source, so the position
    // stays 0 and the counter 100. A return of 0 does not tell why, hence the check of Motivo.
    restauracao.cancelamentoPedido = true;
    TEntradaDoMembro entrada(params);
    Bytes buffer(100);
    EXPECT_EQ(entrada.Le(buffer.data(), buffer.size()), 0u);
    EXPECT_EQ(entrada.Motivo(), TStatusDecodificacao::Cancelada);
    EXPECT_EQ(fonte.Posicao(), 0u);
    EXPECT_EQ(params.bytesYetToRead, 100);
}

// O arquivo acaba no meio do membro: é um erro de leitura (não um fim de dados que
// o descompressor julgaria como fluxo truncado, nem um problema de CRC).
TEST_F(DescompressaoZip, MembroCortadoEErroDeLeitura) {
    const Bytes dados = Sequencia(5000);
    TFonteMemoria fonte(dados, 300);
    DCLParamsRec params;
    params.inputFileHandle = &fonte;
    // The member claims 9000 bytes and the source has 5000, so the copy runs dry with 4000 still
    // due.
    params.bytesYetToRead = 9000;
    TEntradaDoMembro entrada(params);
    Coletor saida;
    EXPECT_EQ(CopiaSemCompressao(entrada, saida), TStatusDecodificacao::ErroDeLeitura);
    EXPECT_EQ(entrada.ErroDaFonte(), 0u);  // acabou, sem código do sistema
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
    TEntradaDoMembro entrada(params);
    Bytes buffer(kTamanhoBufferDCL);
    // ASSERT, since the next line slices 8000 bytes. One call has to bring 5000 bytes from the
    // first part and 3000 from the second, so kTamanhoBufferDCL must be at least 8000.
    ASSERT_EQ(entrada.Le(buffer.data(), buffer.size()), 8000u);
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
    // The answer is queued before the read, which runs out after 3000 of the 9000 bytes and then
    // asks for the next disk.
    porta.RespondeDisco(false);
    DCLParamsRec params;
    params.inputFileHandle = &discos;
    params.bytesYetToRead = 9000;
    TEntradaDoMembro entrada(params);
    Bytes buffer(kTamanhoBufferDCL);
    // Zero even though 3000 bytes were at hand: after the refusal the partial piece is not
    // delivered.
    EXPECT_EQ(entrada.Le(buffer.data(), buffer.size()), 0u);
    EXPECT_EQ(entrada.Motivo(), TStatusDecodificacao::Cancelada);
    EXPECT_TRUE(restauracao.cancelamentoPedido);
    const auto discosPedidos = porta.PerguntasDoTipo(TTipoPergunta::Disco);
    ASSERT_EQ(discosPedidos.size(), 1u);
    EXPECT_EQ(discosPedidos[0].texto, W("Por favor, insira o próximo disco."));
}
