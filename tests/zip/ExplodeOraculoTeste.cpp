// Explode e o compressor de exemplos contra programas que não escrevemos:
// - o implode da libstorm comprime, o nosso explode descomprime;
// - o nosso compressor comprime, os explode da libdynamite e da libstorm descomprimem.
#include <gtest/gtest.h>

#include <tuple>

#include "ExplodeDynamite.h"
#include "ExplodeTesteApoio.h"
#include "gera/Implode.h"

using namespace explode_teste;

// Funções C da biblioteca DCL embutida na libstorm (o cabeçalho dela não é instalado).
extern "C" {
unsigned int implode(unsigned int (*ler)(char* buf, unsigned int* tamanho, void* param),
                     void (*gravar)(char* buf, unsigned int* tamanho, void* param), char* trabalho,
                     void* param, unsigned int* tipo, unsigned int* dicionario);
unsigned int explode(unsigned int (*ler)(char* buf, unsigned int* tamanho, void* param),
                     void (*gravar)(char* buf, unsigned int* tamanho, void* param), char* trabalho,
                     void* param);
}

namespace {

// Área de trabalho da DCL: folgada (o tamanho exato depende da plataforma).
constexpr size_t kTrabalhoDCL = 256 * 1024;

struct TCanosDCL {
    const Bytes* entrada;
    size_t posicao = 0;
    Bytes saida;
};

unsigned int LeDCL(char* buf, unsigned int* tamanho, void* param) {
    auto* c = static_cast<TCanosDCL*>(param);
    const size_t n = std::min<size_t>(*tamanho, c->entrada->size() - c->posicao);
    if (n > 0) {  // vazio: data() pode ser nulo
        std::memcpy(buf, c->entrada->data() + c->posicao, n);
    }
    c->posicao += n;
    return static_cast<unsigned int>(n);
}

void GravaDCL(char* buf, unsigned int* tamanho, void* param) {
    auto* c = static_cast<TCanosDCL*>(param);
    c->saida.insert(c->saida.end(), buf, buf + *tamanho);
}

Bytes ImplodeStorm(const Bytes& dados, bool ascii, unsigned bitsDicionario) {
    TCanosDCL canos{&dados, 0, {}};
    std::vector<char> trabalho(kTrabalhoDCL);
    unsigned int tipo = ascii ? 1 : 0;
    unsigned int dicionario = 64u << bitsDicionario;
    const unsigned int r = implode(LeDCL, GravaDCL, trabalho.data(), &canos, &tipo, &dicionario);
    EXPECT_EQ(r, 0u) << "implode da libstorm falhou";
    return canos.saida;
}

bool ExplodeStorm(const Bytes& comprimido, Bytes& saida) {
    TCanosDCL canos{&comprimido, 0, {}};
    std::vector<char> trabalho(kTrabalhoDCL);
    const unsigned int r = explode(LeDCL, GravaDCL, trabalho.data(), &canos);
    saida = std::move(canos.saida);
    return r == 0;
}

using TParametro = std::tuple<size_t, bool, unsigned>;

std::string NomeDoCaso(const testing::TestParamInfo<TParametro>& i) {
    return std::string(Amostras()[std::get<0>(i.param)].nome) +
           (std::get<1>(i.param) ? "_ascii_" : "_binario_") + std::to_string(std::get<2>(i.param));
}

const auto kTodosOsCasos = testing::Combine(testing::Range<size_t>(0, Amostras().size()),
                                            testing::Bool(), testing::Values(4u, 5u, 6u));

}  // namespace

class ExplodeContraLibstorm : public testing::TestWithParam<TParametro> {};

TEST_P(ExplodeContraLibstorm, DescomprimeOQueALibstormComprimiu) {
    const auto [amostra, ascii, bits] = GetParam();
    const Bytes original = Amostras()[amostra].gera();
    const Bytes comprimido = ImplodeStorm(original, ascii, bits);
    ASSERT_GE(comprimido.size(), 2u);
    ASSERT_EQ(comprimido[0], ascii ? 1 : 0);  // a libstorm usou o modo pedido
    ASSERT_EQ(comprimido[1], bits);

    const TDescompressao inteiro = Descomprime(comprimido);
    EXPECT_EQ(inteiro.ultimo, TResultadoExplode::Fim);
    EXPECT_EQ(inteiro.naoUsados, 0u);
    EXPECT_TRUE(inteiro.saida == original);

    // Pedaços incômodos de entrada e de saída dão os mesmos bytes.
    for (auto [entrada, saida] :
         {std::pair<size_t, size_t>{1, 1 << 16}, {31, 1 << 16}, {1 << 20, 1}, {31, 1}, {1, 7}}) {
        const TDescompressao d = DescomprimeEmPedacos(comprimido, entrada, saida);
        EXPECT_EQ(d.ultimo, TResultadoExplode::Fim) << entrada << "/" << saida;
        EXPECT_TRUE(d.saida == original) << entrada << "/" << saida;
        EXPECT_EQ(d.consumidos, comprimido.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Amostras, ExplodeContraLibstorm, kTodosOsCasos, NomeDoCaso);

class ImplodeDeExemplosContraOutros : public testing::TestWithParam<TParametro> {};

TEST_P(ImplodeDeExemplosContraOutros, DescompressoresDeForaDevolvemOOriginal) {
    const auto [amostra, ascii, bits] = GetParam();
    const Bytes original = Amostras()[amostra].gera();
    const Bytes comprimido = gera::Implode(original.data(), original.size(), ascii, bits);

    // A libdynamite só tem o modo de literais crus.
    if (!ascii) {
        Bytes peloDynamite;
        EXPECT_EQ(ExplodeDynamite(comprimido, peloDynamite), DYNAMITE_SUCCESS);
        EXPECT_TRUE(peloDynamite == original);
    }
    // O explode da libstorm recusa fluxos de até 4 bytes (nem o vazio que o implode
    // dela mesma gera); o vazio tem o seu caso abaixo.
    if (comprimido.size() > 4) {
        Bytes peloStorm;
        EXPECT_TRUE(ExplodeStorm(comprimido, peloStorm));
        EXPECT_TRUE(peloStorm == original);
    }
}

INSTANTIATE_TEST_SUITE_P(Amostras, ImplodeDeExemplosContraOutros, kTodosOsCasos, NomeDoCaso);

// Fluxo vazio: cabeçalho e código de fim, igual ao que a libstorm grava.
TEST(ImplodeDeExemplos, VazioIgualAoDaLibstormEmTodosOsModos) {
    for (bool ascii : {false, true}) {
        for (unsigned bits : {4u, 5u, 6u}) {
            EXPECT_EQ(gera::Implode(nullptr, 0, ascii, bits), ImplodeStorm(Bytes(), ascii, bits))
                << ascii << "/" << bits;
        }
    }
}
