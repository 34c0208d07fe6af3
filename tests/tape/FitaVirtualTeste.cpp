// Unidade de fita virtual: cada linha da tabela de respostas, pela interface Fita,
// sobre imagens escritas pelo gravador de fixtures (que não divide código com o
// leitor da unidade).
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImagemDeFita.h"
#include "PastaTemporaria.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/Fita.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"

using namespace plataforma;

namespace {

constexpr uint32_t kNumero = 3;

std::vector<uint8_t> Padrao(uint32_t n, uint8_t semente) {
    std::vector<uint8_t> v(n);
    for (uint32_t i = 0; i < n; ++i) {
        v[i] = static_cast<uint8_t>(semente + i * 7 + (i >> 8));
    }
    return v;
}

using Montagem = std::function<void(gera::ImagemDeFita&)>;

class FitaVirtualTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        UnidadesDeFita::Global().Reinicia();
        UnidadesDeFita::Global().DefineReserva(nullptr);
    }
    void TearDown() override { UnidadesDeFita::Global().Reinicia(); }

    std::string Imagem(const std::string& nome, const Montagem& montagem) {
        const auto caminho = pasta / nome;
        std::ofstream saida(caminho, std::ios::binary);
        gera::ImagemDeFita imagem(saida);
        montagem(imagem);
        return caminho.string();
    }

    std::unique_ptr<Fita> Abre(ConfiguracaoFitaVirtual cfg) {
        UnidadesDeFita::Global().RegistraVirtual(kNumero, std::move(cfg));
        std::unique_ptr<Fita> fita;
        EXPECT_EQ(AbreFita(kNumero, fita), erro::kSucesso);
        return fita;
    }

    std::unique_ptr<Fita> AbreImagem(const std::string& caminho, bool grava = false) {
        ConfiguracaoFitaVirtual cfg;
        cfg.imagens = {caminho};
        cfg.grava = grava;
        return Abre(cfg);
    }

    static uint64_t Posicao(Fita& fita) {
        uint32_t particao = 9, baixo = 0, alto = 0;
        EXPECT_EQ(fita.LePosicao(TipoDePosicao::Logica, particao, baixo, alto), erro::kSucesso);
        return JuntaPosicao(baixo, alto);
    }

    static uint32_t Localiza(Fita& fita, uint64_t p) {
        return fita.DefinePosicao(MetodoDePosicao::BlocoLogico, 0, static_cast<uint32_t>(p),
                                  static_cast<uint32_t>(p >> 32));
    }

    static uint32_t Espaca(Fita& fita, MetodoDePosicao metodo, int32_t contagem) {
        return fita.DefinePosicao(metodo, 0, static_cast<uint32_t>(contagem), 0);
    }

    PastaDeTeste pasta;
};

// ---------------------------------------------------------------- leitura

// 0 R(100)  1 FM  2 SM  3 ilegível(50)  4 R(7, ímpar)  fim dos dados em 5
struct CasoDeLeitura {
    const char* nome;
    uint64_t posicao;
    uint32_t pedido;
    uint32_t blocoFixo;  // 0: variável
    uint32_t codigo;
    uint32_t lidos;
    uint64_t depois;
};

const CasoDeLeitura kCasosDeLeitura[] = {
    {"registro inteiro", 0, 100, 0, 0, 100, 1},
    {"pedido maior que o registro", 0, 4096, 0, 0, 100, 1},
    {"pedido menor que o registro", 0, 99, 0, 1106, 0, 1},
    {"bloco fixo igual ao registro", 0, 100, 100, 0, 100, 1},
    {"bloco fixo diferente do registro", 0, 200, 200, 1106, 0, 1},
    {"filemark", 1, 100, 0, 1101, 0, 2},
    {"setmark", 2, 100, 0, 1103, 0, 3},
    {"registro ilegível", 3, 100, 0, 23, 0, 4},
    {"registro de tamanho ímpar", 4, 100, 0, 0, 7, 5},
    {"fim dos dados", 5, 100, 0, 1104, 0, 5},
};

TEST_F(FitaVirtualTeste, LeituraResponde_ComoNaTabela) {
    const auto r0 = Padrao(100, 1);
    const auto r4 = Padrao(7, 2);
    const auto caminho = Imagem("leitura.tap", [&](gera::ImagemDeFita& i) {
        i.Registro(r0).Filemark().Setmark().RegistroIlegivel(Padrao(50, 3)).Registro(r4);
    });
    for (const auto& caso : kCasosDeLeitura) {
        SCOPED_TRACE(caso.nome);
        UnidadesDeFita::Global().Reinicia();
        auto fita = AbreImagem(caminho);
        ASSERT_EQ(fita->DefineTamanhoDoBloco(caso.blocoFixo), erro::kSucesso);
        ASSERT_EQ(Localiza(*fita, caso.posicao), erro::kSucesso);
        std::vector<uint8_t> buffer(caso.pedido, 0xAA);
        uint32_t lidos = 12345;
        EXPECT_EQ(fita->LeBloco(buffer.data(), caso.pedido, lidos), caso.codigo);
        EXPECT_EQ(lidos, caso.lidos);
        EXPECT_EQ(Posicao(*fita), caso.depois);
        if (caso.codigo == 0) {
            const auto& esperado = caso.posicao == 0 ? r0 : r4;
            EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + lidos), esperado);
        }
    }
}

TEST_F(FitaVirtualTeste, BlocosAte256KiB_SaoLidosInteiros) {
    const uint32_t tamanhos[] = {1, 2, 3, 511, 16384, 65535, 65536, 262143, 262144};
    const auto caminho = Imagem("grandes.tap", [&](gera::ImagemDeFita& i) {
        for (uint32_t t : tamanhos) {
            i.Registro(Padrao(t, static_cast<uint8_t>(t)));
        }
    });
    auto fita = AbreImagem(caminho);
    std::vector<uint8_t> buffer(262144);
    for (uint32_t t : tamanhos) {
        SCOPED_TRACE(t);
        uint32_t lidos = 0;
        ASSERT_EQ(fita->LeBloco(buffer.data(), 262144, lidos), erro::kSucesso);
        ASSERT_EQ(lidos, t);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + t),
                  Padrao(t, static_cast<uint8_t>(t)));
    }
    // Um byte a menos que o registro: 1106 e a fita passa dele.
    ASSERT_EQ(Localiza(*fita, 8), erro::kSucesso);
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer.data(), 262143, lidos), erro::kTamanhoDeBlocoInvalido);
    EXPECT_EQ(Posicao(*fita), 9u);
    EXPECT_EQ(fita->LeBloco(buffer.data(), 262144, lidos), erro::kSemDados);
}

// Leitura em sequência: os bytes gravados, com uma leitura do arquivo da imagem
// por registro (palavra inicial, dados, palavra final e a inicial do seguinte de
// uma vez), mais a primeira palavra; também na segunda passada, com o índice já
// feito.
TEST_F(FitaVirtualTeste, LeituraEmSequencia_NoMaximoUmaLeituraDoArquivoPorRegistro) {
    struct Caso {
        uint32_t bloco;
        uint32_t registros;
        uint64_t maximoDeLeituras;  // por passada
    };
    const Caso casos[] = {
        {512, 300, 300 + 1}, {16384, 200, 200 + 1}, {65536, 60, 60 + 1}, {262144, 12, 12 + 1},
        {1048576, 4, 4 + 1}, {3000001, 3, 3 + 1},  // grande e de tamanho ímpar
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bloco);
        const auto caminho = Imagem("seq.tap", [&](gera::ImagemDeFita& i) {
            for (uint32_t r = 0; r < c.registros; ++r) {
                i.Registro(Padrao(c.bloco, static_cast<uint8_t>(r)));
            }
            i.Filemark();
        });
        UnidadesDeFita::Global().Reinicia();
        falhas::Programa({.chamada = falhas::Chamada::Le, .prefixo = caminho});
        auto fita = AbreImagem(caminho);
        std::vector<uint8_t> buffer(c.bloco);
        for (int passada = 0; passada < 2; ++passada) {
            SCOPED_TRACE(passada);
            ASSERT_EQ(Localiza(*fita, 0), erro::kSucesso);
            const uint64_t antes = falhas::Contagem(falhas::Chamada::Le);
            for (uint32_t r = 0; r < c.registros; ++r) {
                uint32_t lidos = 0;
                ASSERT_EQ(fita->LeBloco(buffer.data(), c.bloco, lidos), erro::kSucesso);
                ASSERT_EQ(lidos, c.bloco);
                ASSERT_TRUE(buffer == Padrao(c.bloco, static_cast<uint8_t>(r))) << r;
            }
            const uint64_t leituras = falhas::Contagem(falhas::Chamada::Le) - antes;
            EXPECT_GE(leituras, 1u);  // as leituras da imagem são contadas
            EXPECT_LE(leituras, c.maximoDeLeituras);
        }
        uint32_t lidos = 0;
        EXPECT_EQ(fita->LeBloco(buffer.data(), c.bloco, lidos), erro::kMarcaDeArquivo);
        fita.reset();
        falhas::Desliga();
    }
}

// Um registro lido sozinho (um cabeçalho) não traz o resto da imagem: ler outro
// registro é outra leitura do arquivo.
TEST_F(FitaVirtualTeste, LeituraIsolada_NaoAdiantaAImagemInteira) {
    const auto caminho = Imagem("isolada.tap", [](gera::ImagemDeFita& i) {
        i.Registro(Padrao(512, 1)).Filemark();
        for (int r = 0; r < 20; ++r) {
            i.Registro(Padrao(4096, static_cast<uint8_t>(r)));
        }
    });
    falhas::Programa({.chamada = falhas::Chamada::Le, .prefixo = caminho});
    auto fita = AbreImagem(caminho);
    std::vector<uint8_t> buffer(4096);
    uint32_t lidos = 0;
    ASSERT_EQ(fita->LeBloco(buffer.data(), 4096, lidos), erro::kSucesso);
    ASSERT_EQ(Localiza(*fita, 12), erro::kSucesso);
    const uint64_t antes = falhas::Contagem(falhas::Chamada::Le);
    ASSERT_EQ(fita->LeBloco(buffer.data(), 4096, lidos), erro::kSucesso);
    EXPECT_EQ(buffer, Padrao(4096, 10));
    EXPECT_GT(falhas::Contagem(falhas::Chamada::Le), antes);
    falhas::Desliga();
}

// A leitura do registro que falha é um registro ilegível (23), nunca outra
// leitura que esconde o erro.
TEST_F(FitaVirtualTeste, ErroDeLeituraDaImagem_Responde23) {
    const auto caminho = Imagem("erro.tap", [](gera::ImagemDeFita& i) {
        for (int r = 0; r < 8; ++r) {
            i.Registro(Padrao(65536, static_cast<uint8_t>(r)));
        }
    });
    falhas::Programa({.chamada = falhas::Chamada::Le, .prefixo = caminho});
    auto fita = AbreImagem(caminho);
    std::vector<uint8_t> buffer(65536);
    uint32_t lidos = 0;
    ASSERT_EQ(fita->LeBloco(buffer.data(), 65536, lidos), erro::kSucesso);
    const uint64_t feitas = falhas::Contagem(falhas::Chamada::Le);
    fita.reset();
    UnidadesDeFita::Global().Reinicia();
    falhas::Programa({.chamada = falhas::Chamada::Le,
                      .enesima = static_cast<uint32_t>(feitas),
                      .codigo = erro::kErroDeEntradaSaida,
                      .prefixo = caminho});
    fita = AbreImagem(caminho);
    EXPECT_EQ(fita->LeBloco(buffer.data(), 65536, lidos), erro::kErroDeCRC);
    EXPECT_EQ(lidos, 0u);
    falhas::Desliga();
}

// A janela de leitura nunca devolve bytes que uma gravação substituiu.
TEST_F(FitaVirtualTeste, LeituraDepoisDeGravar_VeOsBytesNovos) {
    const auto caminho = Imagem("regrava.tap", [](gera::ImagemDeFita& i) {
        i.Registro("um").Registro("dois").Registro("tres");
    });
    auto fita = AbreImagem(caminho, true);
    char buffer[16];
    uint32_t lidos = 0;
    ASSERT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSucesso);
    ASSERT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSucesso);
    ASSERT_EQ(Localiza(*fita, 1), erro::kSucesso);
    uint32_t gravados = 0;
    ASSERT_EQ(fita->GravaBloco("novo!", 5, gravados), erro::kSucesso);
    ASSERT_EQ(fita->GravaBloco("mais", 4, gravados), erro::kSucesso);
    ASSERT_EQ(Localiza(*fita, 0), erro::kSucesso);
    const char* const esperados[] = {"um", "novo!", "mais"};
    for (const char* esperado : esperados) {
        ASSERT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSucesso);
        EXPECT_EQ(std::string(buffer, lidos), esperado);
    }
    EXPECT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSemDados);
}

TEST_F(FitaVirtualTeste, LacunasApagadas_NaoTemEndereco) {
    const auto caminho = Imagem("lacunas.tap", [&](gera::ImagemDeFita& i) {
        i.LacunaApagada().Registro("abc").LacunaApagada().LacunaApagada().Filemark().Registro("de");
    });
    auto fita = AbreImagem(caminho);
    char buffer[16];
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSucesso);
    EXPECT_EQ(std::string(buffer, lidos), "abc");
    EXPECT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kMarcaDeArquivo);
    EXPECT_EQ(Posicao(*fita), 2u);
    EXPECT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSucesso);
    EXPECT_EQ(std::string(buffer, lidos), "de");
    EXPECT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSemDados);
}

// Uma imagem de muitos objetos (mais que os pontos de partida do índice cobrem
// sem afinar): localizar em qualquer ordem, ler, espaçar para trás e para a frente
// dão o objeto certo em cada endereço, como numa imagem pequena.
TEST_F(FitaVirtualTeste, ImagemDeMuitosObjetos_CadaEnderecoNoLugar) {
    constexpr uint32_t kObjetos = 300000;
    // i múltiplo de 3: filemark; de 7 (e não de 3): setmark; senão registro com i.
    auto tipo = [](uint32_t i) { return i % 3 == 0 ? 1 : i % 7 == 0 ? 2 : 0; };
    auto bytes = [](uint32_t i) {
        return std::string{static_cast<char>(i), static_cast<char>(i >> 8),
                           static_cast<char>(i >> 16), static_cast<char>(i % 2 ? 'i' : 'p'), 'x'};
    };
    const auto caminho = Imagem("muitos.tap", [&](gera::ImagemDeFita& img) {
        for (uint32_t i = 0; i < kObjetos; ++i) {
            if (i % 1000 == 0) {
                img.LacunaApagada();
            }
            if (tipo(i) == 1) {
                img.Filemark();
            } else if (tipo(i) == 2) {
                img.Setmark();
            } else {
                img.Registro(bytes(i).substr(0, 4 + i % 2));
            }
        }
    });
    auto fita = AbreImagem(caminho);
    char buffer[8];
    auto confere = [&](uint32_t i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(Posicao(*fita), i);
        uint32_t lidos = 0;
        const uint32_t r = fita->LeBloco(buffer, 8, lidos);
        const uint32_t esperado[] = {erro::kSucesso, erro::kMarcaDeArquivo, erro::kSetmark};
        ASSERT_EQ(r, esperado[tipo(i)]);
        if (r == erro::kSucesso) {
            EXPECT_EQ(std::string(buffer, lidos), bytes(i).substr(0, 4 + i % 2));
        }
    };
    EXPECT_EQ(Espaca(*fita, MetodoDePosicao::FimDosDados, 0), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), kObjetos);
    for (uint32_t i : {299999u, 0u, 262143u, 262144u, 150001u, 64u, 63u, 299998u, 1u, 200000u}) {
        ASSERT_EQ(Localiza(*fita, i), erro::kSucesso);
        confere(i);
    }
    // Para trás, objeto por objeto, atravessando pontos de partida.
    ASSERT_EQ(Localiza(*fita, 262300), erro::kSucesso);
    for (uint32_t i = 262300; i-- > 262000;) {
        const uint32_t r = Espaca(*fita, MetodoDePosicao::BlocosRelativos, -1);
        ASSERT_EQ(r, tipo(i) == 1 ? erro::kMarcaDeArquivo : tipo(i) == 2 ? erro::kSetmark : 0u);
        ASSERT_EQ(Posicao(*fita), i);
    }
    // 1000 filemarks para trás a partir do fim: o filemark 3 * (99999 - 999).
    EXPECT_EQ(Espaca(*fita, MetodoDePosicao::FimDosDados, 0), erro::kSucesso);
    EXPECT_EQ(Espaca(*fita, MetodoDePosicao::Filemarks, -1000), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), 3u * (99999 - 999));
    EXPECT_EQ(Espaca(*fita, MetodoDePosicao::Filemarks, 2), erro::kSucesso);
    confere(3u * (99999 - 998) + 1);  // passou pelo filemark onde estava e pelo seguinte
    EXPECT_EQ(Localiza(*fita, kObjetos + 1), erro::kSemDados);
    EXPECT_EQ(Posicao(*fita), kObjetos);
}

// ------------------------------------------------------- imagens hostis

struct CasoHostil {
    const char* nome;
    Montagem montagem;
    std::vector<uint32_t> leituras;  // códigos das leituras em sequência
};

std::vector<CasoHostil> CasosHostis() {
    const auto dez = Padrao(10, 5);
    return {
        {"marca de fim da mídia encerra os dados",
         [](gera::ImagemDeFita& i) { i.Registro("a").FimDaMidia().Registro("b"); },
         {0, 1104, 1104}},
        {"registro truncado: faltam bytes de dados",
         [dez](gera::ImagemDeFita& i) {
             i.Registro("a").PalavraCrua(100).BytesCrus(std::span(dez.data(), 10));
         },
         {0, 1104}},
        {"comprimento muito além do fim do arquivo",
         [](gera::ImagemDeFita& i) { i.Registro("a").PalavraCrua(0x00FFFFFF).PalavraCrua(7); },
         {0, 1104}},
        {"palavra final diferente da inicial",
         [dez](gera::ImagemDeFita& i) {
             i.PalavraCrua(10).BytesCrus(dez).PalavraCrua(11).Registro("ok");
         },
         {23, 0, 1104}},
        {"falta a palavra final",
         [dez](gera::ImagemDeFita& i) { i.Registro("a").PalavraCrua(10).BytesCrus(dez); },
         {0, 1104}},
        {"palavra de controle desconhecida",
         [](gera::ImagemDeFita& i) { i.Registro("a").PalavraCrua(0x12345678).Registro("b"); },
         {0, 1104}},
        {"sobra de dois bytes no fim",
         [](gera::ImagemDeFita& i) {
             const uint8_t dois[2] = {1, 2};
             i.Registro("a").BytesCrus(dois);
         },
         {0, 1104}},
        {"classe ilegível com comprimento zero",
         [](gera::ImagemDeFita& i) { i.PalavraCrua(0x80000000).Registro("a"); },
         {1104}},
        {"imagem vazia", [](gera::ImagemDeFita&) {}, {1104, 1104}},
    };
}

TEST_F(FitaVirtualTeste, ImagensHostis_NaoDerrubamAUnidade) {
    int n = 0;
    for (const auto& caso : CasosHostis()) {
        SCOPED_TRACE(caso.nome);
        UnidadesDeFita::Global().Reinicia();
        auto fita = AbreImagem(Imagem("hostil" + std::to_string(n++) + ".tap", caso.montagem));
        std::vector<uint8_t> buffer(1 << 16);
        for (uint32_t esperado : caso.leituras) {
            uint32_t lidos = 0;
            EXPECT_EQ(fita->LeBloco(buffer.data(), 1 << 16, lidos), esperado);
        }
        // Localizar e ir ao fim também não passam do que se pode ler.
        EXPECT_EQ(Espaca(*fita, MetodoDePosicao::FimDosDados, 0), erro::kSucesso);
        const uint64_t fim = Posicao(*fita);
        EXPECT_EQ(Localiza(*fita, fim + 1), erro::kSemDados);
        EXPECT_EQ(Posicao(*fita), fim);
    }
}

// ------------------------------------------------------------ espaçamento

// 0 R  1 R  2 FM  3 R  4 SM  5 R  6 FM  7 FM  8 R  fim dos dados em 9
struct CasoDePosicao {
    const char* nome;
    uint64_t inicio;
    MetodoDePosicao metodo;
    int64_t contagem;  // para os blocos lógicos: o endereço
    uint32_t codigo;
    uint64_t depois;
};

using M = MetodoDePosicao;
const CasoDePosicao kCasosDePosicao[] = {
    {"1 filemark", 0, M::Filemarks, 1, 0, 3},
    {"2 filemarks passam pelo setmark", 0, M::Filemarks, 2, 0, 7},
    {"3 filemarks", 0, M::Filemarks, 3, 0, 8},
    {"filemarks além do fim dos dados", 0, M::Filemarks, 4, 1104, 9},
    {"-1 filemark: do lado do início da marca", 9, M::Filemarks, -1, 0, 7},
    {"-3 filemarks", 9, M::Filemarks, -3, 0, 2},
    {"filemarks antes do início da fita", 9, M::Filemarks, -4, 1102, 0},
    {"0 filemarks não move", 5, M::Filemarks, 0, 0, 5},
    {"1 setmark passa por registros e filemarks", 0, M::Setmarks, 1, 0, 5},
    {"setmarks além do fim dos dados", 0, M::Setmarks, 2, 1104, 9},
    {"-1 setmark", 9, M::Setmarks, -1, 0, 4},
    {"setmark antes do início da fita", 4, M::Setmarks, -1, 1102, 0},
    {"2 filemarks seguidos", 0, M::FilemarksSequenciais, 2, 0, 8},
    {"-2 filemarks seguidos", 9, M::FilemarksSequenciais, -2, 0, 6},
    {"3 filemarks seguidos não existem", 0, M::FilemarksSequenciais, 3, 1104, 9},
    {"2 blocos", 0, M::BlocosRelativos, 2, 0, 2},
    {"blocos param depois de um filemark", 0, M::BlocosRelativos, 3, 1101, 3},
    {"blocos param depois de um setmark", 4, M::BlocosRelativos, 1, 1103, 5},
    {"-1 bloco sobre um filemark para antes dele", 3, M::BlocosRelativos, -1, 1101, 2},
    {"blocos antes do início da fita", 1, M::BlocosRelativos, -2, 1102, 0},
    {"blocos além do fim dos dados", 8, M::BlocosRelativos, 2, 1104, 9},
    {"localiza um bloco", 0, M::BlocoLogico, 4, 0, 4},
    {"localiza o fim dos dados", 0, M::BlocoLogico, 9, 0, 9},
    {"localiza além do fim dos dados", 2, M::BlocoLogico, 10, 1104, 9},
    {"localiza com metade alta", 2, M::BlocoLogico, int64_t{1} << 32, 1104, 9},
    {"localiza por bloco absoluto", 0, M::BlocoAbsoluto, 6, 0, 6},
    {"fim dos dados", 0, M::FimDosDados, 0, 0, 9},
    {"rebobina", 5, M::Rebobina, 0, 0, 0},
};

TEST_F(FitaVirtualTeste, Posicionamento_ComoNaTabela) {
    auto fita = AbreImagem(Imagem("marcas.tap", [](gera::ImagemDeFita& i) {
        i.Registro("r0").Registro("r1").Filemark().Registro("r3").Setmark().Registro("r5");
        i.Filemark().Filemark().Registro("r8");
    }));
    for (const auto& caso : kCasosDePosicao) {
        SCOPED_TRACE(caso.nome);
        ASSERT_EQ(Localiza(*fita, caso.inicio), erro::kSucesso);
        const bool endereco = caso.metodo == M::BlocoLogico || caso.metodo == M::BlocoAbsoluto;
        const auto c = static_cast<uint64_t>(caso.contagem);
        // Contagens negativas vão na metade baixa (complemento de 2) com a alta 0.
        const uint32_t alto = endereco ? static_cast<uint32_t>(c >> 32) : 0;
        EXPECT_EQ(fita->DefinePosicao(caso.metodo, 0, static_cast<uint32_t>(c), alto), caso.codigo);
        EXPECT_EQ(Posicao(*fita), caso.depois);
    }
}

TEST_F(FitaVirtualTeste, DriveSemSetmarks_Responde1) {
    ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {Imagem("sm.tap", [](gera::ImagemDeFita& i) { i.Registro("a").Setmark(); })};
    cfg.setmarks = false;
    auto fita = Abre(cfg);
    EXPECT_EQ(Espaca(*fita, M::Setmarks, 1), erro::kFuncaoInvalida);
    EXPECT_EQ(Espaca(*fita, M::Setmarks, -1), erro::kFuncaoInvalida);
    EXPECT_EQ(fita->GravaMarcas(TipoDeMarca::Setmarks, 1), erro::kFuncaoInvalida);
    EXPECT_EQ(Posicao(*fita), 0u);
}

// ---------------------------------------------------------------- gravação

std::string Arquivo(const std::string& caminho) {
    return LeArquivoInteiro(caminho);
}

TEST_F(FitaVirtualTeste, GravarNoMeio_DescartaODaliEmDiante) {
    const auto caminho = Imagem("grava.tap", [](gera::ImagemDeFita& i) {
        i.Registro("um").Registro("dois").Filemark().Registro("tres");
    });
    auto fita = AbreImagem(caminho, true);
    ASSERT_EQ(Localiza(*fita, 1), erro::kSucesso);
    uint32_t gravados = 0;
    ASSERT_EQ(fita->GravaBloco("novo!", 5, gravados), erro::kSucesso);
    EXPECT_EQ(gravados, 5u);
    EXPECT_EQ(Posicao(*fita), 2u);
    ASSERT_EQ(fita->GravaMarcas(TipoDeMarca::Filemarks, 2), erro::kSucesso);
    ASSERT_EQ(fita->GravaMarcas(TipoDeMarca::Setmarks, 1), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), 5u);

    // O arquivo é exatamente o que o gravador de fixtures faria.
    const auto esperado = Imagem("esperado.tap", [](gera::ImagemDeFita& i) {
        i.Registro("um").Registro("novo!").Filemark().Filemark().Setmark();
    });
    EXPECT_EQ(Arquivo(caminho), Arquivo(esperado));

    // E lê de volta.
    ASSERT_EQ(Espaca(*fita, M::Rebobina, 0), erro::kSucesso);
    char buffer[16];
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSucesso);
    EXPECT_EQ(fita->LeBloco(buffer, 16, lidos), erro::kSucesso);
    EXPECT_EQ(std::string(buffer, lidos), "novo!");
    EXPECT_EQ(Espaca(*fita, M::FimDosDados, 0), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), 5u);
}

TEST_F(FitaVirtualTeste, GravarNoInicio_DeFitaVazia_EApagar) {
    const auto caminho = Imagem("vazia.tap", [](gera::ImagemDeFita&) {});
    auto fita = AbreImagem(caminho, true);
    char buffer[8];
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer, 8, lidos), erro::kSemDados);
    const auto bloco = Padrao(262144, 9);
    uint32_t gravados = 0;
    ASSERT_EQ(fita->GravaBloco(bloco.data(), 262144, gravados), erro::kSucesso);
    ASSERT_EQ(fita->GravaBloco("x", 1, gravados), erro::kSucesso);
    ASSERT_EQ(Localiza(*fita, 1), erro::kSucesso);
    ASSERT_EQ(fita->Apaga(TipoDeApagamento::Curto), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), 1u);
    const auto esperado = Imagem("esperado.tap", [&](gera::ImagemDeFita& i) { i.Registro(bloco); });
    EXPECT_EQ(Arquivo(caminho), Arquivo(esperado));
}

TEST_F(FitaVirtualTeste, GravacaoInvalida_Responde87) {
    ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {Imagem("fixo.tap", [](gera::ImagemDeFita&) {})};
    cfg.grava = true;
    auto fita = Abre(cfg);
    uint32_t gravados = 0;
    EXPECT_EQ(fita->GravaBloco("", 0, gravados), erro::kParametroInvalido);
    ASSERT_EQ(fita->DefineTamanhoDoBloco(4), erro::kSucesso);
    EXPECT_EQ(fita->GravaBloco("abc", 3, gravados), erro::kParametroInvalido);
    EXPECT_EQ(fita->GravaBloco("abcd", 4, gravados), erro::kSucesso);
    EXPECT_EQ(fita->DefineTamanhoDoBloco(kMaiorBlocoVirtual + 1), erro::kParametroInvalido);
}

// Sem permissão de escrita a imagem é protegida, também para o superusuário (como
// o atributo somente leitura no Windows).
TEST_F(FitaVirtualTeste, ImagemSomenteLeitura_Responde19) {
    const auto caminho = Imagem("ro.tap", [](gera::ImagemDeFita& i) { i.Registro("a"); });
    std::filesystem::permissions(caminho, std::filesystem::perms::owner_read);
    auto fita = AbreImagem(caminho, true);
    ParametrosDaMidia midia;
    ASSERT_EQ(fita->LeParametrosDaMidia(midia), erro::kSucesso);
    EXPECT_TRUE(midia.WriteProtected);
    uint32_t gravados = 0;
    EXPECT_EQ(fita->GravaBloco("b", 1, gravados), erro::kProtegidoContraGravacao);
    EXPECT_EQ(fita->GravaMarcas(TipoDeMarca::Filemarks, 1), erro::kProtegidoContraGravacao);
}

// Só se grava numa imagem de fita, e só com a gravação ligada: um arquivo que não
// é imagem (um ZIP posto no magazine, texto, bytes quaisquer, uma imagem truncada
// ou com a palavra final errada) fica intacto, mesmo parecendo uma fita virgem à
// leitura; uma imagem em branco recebe a gravação só quando a unidade grava.
TEST_F(FitaVirtualTeste, Gravacao_SoNumaImagemDeFita_ESoComAChave) {
    auto palavra = [](uint32_t p) {
        std::string r(4, '\0');
        for (int i = 0; i < 4; ++i) {
            r[i] = static_cast<char>(p >> (8 * i));
        }
        return r;
    };
    std::string aleatorio(3000, '\0');
    for (size_t i = 0; i < aleatorio.size(); ++i) {
        aleatorio[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    const std::string registro = palavra(3) + "abc" + std::string(1, '\0') + palavra(3);
    // Um registro de 1 byte (10 bytes) e 1.021 filemarks: a palavra seguinte começa 2
    // bytes antes do fim da primeira página e cruza para a segunda.
    std::string marcas = palavra(1) + "z" + std::string(1, '\0') + palavra(1);
    for (int i = 0; i < 1021; ++i) {
        marcas += palavra(0);
    }
    struct Caso {
        const char* nome;
        std::string conteudo;
        ClasseDaImagem classe;
        size_t antesDoEndereco0 = 0;  // bytes que ficam numa gravação no endereço 0
    };
    const Caso casos[] = {
        {"ZIP", std::string("PK\x03\x04\x14\x00\x08\x00", 8) + std::string(40, 'z'),
         ClasseDaImagem::NaoEImagem},
        {"bytes quaisquer", aleatorio, ClasseDaImagem::NaoEImagem},
        {"texto", "[FITA_VIRTUAL_0]\r\nImagens=/x.tap\r\n", ClasseDaImagem::NaoEImagem},
        {"imagem truncada no meio do registro", registro + palavra(100) + "0123456789",
         ClasseDaImagem::NaoEImagem},
        {"palavra final diferente da inicial",
         palavra(3) + "abc" + std::string(1, '\0') + palavra(4), ClasseDaImagem::NaoEImagem},
        {"sobra de dois bytes", registro + "xy", ClasseDaImagem::NaoEImagem},
        {"classe desconhecida",
         palavra(0x40000003) + "abc" + std::string(1, '\0') + palavra(0x40000003),
         ClasseDaImagem::NaoEImagem},
        {"marcas por mais de uma página e um registro errado depois",
         marcas + palavra(1) + "a" + std::string(1, '\0') + palavra(2), ClasseDaImagem::NaoEImagem},
        {"marcas por mais de uma página e um registro certo depois",
         marcas + palavra(1) + "a" + std::string(1, '\0') + palavra(1), ClasseDaImagem::Imagem},
        {"arquivo vazio", "", ClasseDaImagem::EmBranco},
        {"só lacunas e o fim da mídia", palavra(0xFFFFFFFE) + palavra(0xFFFFFFFF),
         ClasseDaImagem::EmBranco, 4},
        {"imagem",
         registro + palavra(0) + palavra(0xE0000001) + palavra(0x80000002) + "de" +
             palavra(0x80000002),
         ClasseDaImagem::Imagem},
        {"imagem com o fim da mídia e sobra depois", registro + palavra(0xFFFFFFFF) + "resto",
         ClasseDaImagem::Imagem},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto caminho = (pasta / "x.bin").string();
        EXPECT_EQ(ExaminaImagemDeFita((pasta / "nao-existe").string()), ClasseDaImagem::NaoEImagem);
        for (bool grava : {false, true}) {
            SCOPED_TRACE(grava ? "grava" : "só lê");
            GravaArquivoInteiro(caminho, caso.conteudo);
            EXPECT_EQ(ExaminaImagemDeFita(caminho), caso.classe);
            const auto antes = std::filesystem::last_write_time(caminho);
            UnidadesDeFita::Global().Reinicia();
            auto fita = AbreImagem(caminho, grava);
            const bool pode = grava && caso.classe != ClasseDaImagem::NaoEImagem;
            ParametrosDaMidia midia;
            ASSERT_EQ(fita->LeParametrosDaMidia(midia), erro::kSucesso);
            EXPECT_EQ(midia.WriteProtected, !pode);
            uint32_t gravados = 0;
            const uint32_t esperado = pode ? erro::kSucesso : erro::kProtegidoContraGravacao;
            EXPECT_EQ(fita->GravaBloco("val", 3, gravados), esperado);
            EXPECT_EQ(fita->GravaMarcas(TipoDeMarca::Filemarks, 1), esperado);
            EXPECT_EQ(fita->Apaga(TipoDeApagamento::Curto), esperado);
            fita.reset();
            if (!pode) {
                EXPECT_EQ(LeArquivoInteiro(caminho), caso.conteudo);
                EXPECT_EQ(std::filesystem::last_write_time(caminho), antes);
            } else {
                // Gravado no endereço 0: lacunas antes dele ficam.
                const std::string gravado =
                    palavra(3) + "val" + std::string(1, '\0') + palavra(3) + palavra(0);
                const std::string agora = LeArquivoInteiro(caminho);
                ASSERT_GE(agora.size(), gravado.size());
                EXPECT_EQ(agora.substr(agora.size() - gravado.size()), gravado);
                EXPECT_EQ(agora.size() - gravado.size(), caso.antesDoEndereco0);
            }
        }
    }
}

// -------------------------------------------- parâmetros e tamanho de bloco

struct CasoDeRecursos {
    bool setmarks, mudaTamanho, ejeta;
};

TEST_F(FitaVirtualTeste, ParametrosDoDrive_SeguemAConfiguracao) {
    const auto caminho = Imagem("p.tap", [](gera::ImagemDeFita&) {});
    const CasoDeRecursos casos[] = {
        {true, true, true}, {false, false, false}, {true, false, true}, {false, true, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.setmarks << c.mudaTamanho << c.ejeta);
        UnidadesDeFita::Global().Reinicia();
        ConfiguracaoFitaVirtual cfg;
        cfg.imagens = {caminho};
        cfg.setmarks = c.setmarks;
        cfg.mudaTamanhoBloco = c.mudaTamanho;
        cfg.ejeta = c.ejeta;
        cfg.tamanhoBlocoPadrao = 32768;
        auto fita = Abre(cfg);
        ParametrosDoDrive p;
        ASSERT_EQ(fita->LeParametrosDoDrive(p), erro::kSucesso);
        EXPECT_EQ(p.DefaultBlockSize, 32768u);
        EXPECT_EQ(p.MaximumBlockSize, 16777215u);
        EXPECT_EQ(p.MinimumBlockSize, 1u);
        EXPECT_EQ(p.FeaturesHigh & 0x80000000u, 0u);
        auto alto = [&](uint32_t v) { return (p.FeaturesHigh & v) != 0; };
        auto baixo = [&](uint32_t v) { return (p.FeaturesLow & v) != 0; };
        EXPECT_TRUE(baixo(0x00000800));  // blocos variáveis
        EXPECT_TRUE(baixo(0x00000400));  // blocos fixos
        EXPECT_TRUE(baixo(0x00200000));  // lê bloco lógico
        EXPECT_TRUE(alto(0x80004000));   // define bloco lógico
        EXPECT_TRUE(alto(0x80040000));   // filemarks
        EXPECT_TRUE(alto(0x82000000));   // grava filemarks
        EXPECT_TRUE(alto(0x80010000));   // fim dos dados
        EXPECT_EQ(alto(0x80100000), c.setmarks);
        EXPECT_EQ(alto(0x81000000), c.setmarks);
        EXPECT_EQ(alto(0x80000010), c.mudaTamanho);
        EXPECT_EQ(baixo(0x01000000), c.ejeta);
        EXPECT_FALSE(alto(0xA0000000));  // não formata

        // Tamanho de bloco da mídia: o definido, ou o padrão do drive quando não muda.
        ParametrosDaMidia midia;
        ASSERT_EQ(fita->LeParametrosDaMidia(midia), erro::kSucesso);
        EXPECT_EQ(midia.BlockSize, c.mudaTamanho ? 0u : 32768u);
        EXPECT_EQ(fita->DefineTamanhoDoBloco(512),
                  c.mudaTamanho ? erro::kSucesso : erro::kFuncaoInvalida);
        ASSERT_EQ(fita->LeParametrosDaMidia(midia), erro::kSucesso);
        EXPECT_EQ(midia.BlockSize, c.mudaTamanho ? 512u : 32768u);
    }
}

TEST_F(FitaVirtualTeste, BlocoFixoDoDrive_RecusaRegistrosDeOutroTamanho) {
    ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {Imagem("f.tap", [](gera::ImagemDeFita& i) {
        i.Registro(Padrao(100, 1)).Registro(Padrao(16384, 2));
    })};
    cfg.mudaTamanhoBloco = false;
    auto fita = Abre(cfg);
    std::vector<uint8_t> buffer(16384);
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer.data(), 16384, lidos), erro::kTamanhoDeBlocoInvalido);
    EXPECT_EQ(fita->LeBloco(buffer.data(), 16384, lidos), erro::kSucesso);
    EXPECT_EQ(lidos, 16384u);
}

TEST_F(FitaVirtualTeste, ParametrosEmBytes_IdaEVolta) {
    ParametrosDoDrive p;
    p.Compression = true;
    p.DefaultBlockSize = 0x11223344;
    p.FeaturesHigh = 0x02000010;
    p.EOTWarningZoneSize = 7;
    uint8_t bytes[kTamanhoParametrosDoDrive];
    ParaBytes(p, bytes);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[4], 0x44);
    EXPECT_EQ(bytes[7], 0x11);
    EXPECT_EQ(bytes[24], 0x10);
    EXPECT_EQ(bytes[27], 0x02);
    EXPECT_EQ(bytes[28], 7);
    const auto volta = DeBytes(bytes);
    EXPECT_TRUE(volta.Compression);
    EXPECT_FALSE(volta.ECC);
    EXPECT_EQ(volta.DefaultBlockSize, 0x11223344u);
    EXPECT_EQ(volta.FeaturesHigh, 0x02000010u);
    EXPECT_EQ(volta.EOTWarningZoneSize, 7u);
}

// ----------------------------------------------------------------- magazine

TEST_F(FitaVirtualTeste, Magazine_DescarregarTrocaAFita_E1110UmaVez) {
    ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {Imagem("a.tap", [](gera::ImagemDeFita& i) { i.Registro("A0").Registro("A1"); }),
                   Imagem("b.tap", [](gera::ImagemDeFita& i) { i.Registro("B0"); }),
                   (pasta / "falta.tap").string()};
    auto fita = Abre(cfg);
    char buffer[8];
    uint32_t lidos = 0;
    auto le = [&]() {
        lidos = 0;
        const uint32_t r = fita->LeBloco(buffer, 8, lidos);
        return r == 0 ? std::string(buffer, lidos) : "#" + std::to_string(r);
    };

    // A primeira imagem não responde 1110.
    EXPECT_EQ(le(), "A0");
    ASSERT_EQ(fita->Prepara(Preparo::Descarrega), erro::kSucesso);
    EXPECT_EQ(le(), "#1110");  // nada feito
    EXPECT_EQ(le(), "B0");
    EXPECT_EQ(le(), "#1104");

    // A imagem que não existe: 1112 em toda chamada que precisa da mídia.
    ASSERT_EQ(fita->Prepara(Preparo::Descarrega), erro::kSucesso);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(le(), "#1112");
        EXPECT_EQ(Espaca(*fita, M::Rebobina, 0), erro::kSemMidia);
        EXPECT_EQ(fita->Estado(), erro::kSemMidia);
        uint32_t part, baixo, alto;
        EXPECT_EQ(fita->LePosicao(TipoDePosicao::Logica, part, baixo, alto), erro::kSemMidia);
        ParametrosDaMidia midia;
        EXPECT_EQ(fita->LeParametrosDaMidia(midia), erro::kSemMidia);
        uint32_t gravados;
        EXPECT_EQ(fita->GravaBloco("x", 1, gravados), erro::kSemMidia);
        ParametrosDoDrive drive;
        EXPECT_EQ(fita->LeParametrosDoDrive(drive), erro::kSucesso);  // o drive responde
    }
    EXPECT_FALSE(std::filesystem::exists(pasta / "falta.tap"));

    // Depois da última, a primeira de novo (e é uma troca: 1110 uma vez).
    ASSERT_EQ(fita->Prepara(Preparo::Descarrega), erro::kSucesso);
    ParametrosDoDrive drive;
    EXPECT_EQ(fita->LeParametrosDoDrive(drive), erro::kMidiaTrocada);
    EXPECT_EQ(fita->LeParametrosDoDrive(drive), erro::kSucesso);
    EXPECT_EQ(le(), "A0");
    EXPECT_EQ(Posicao(*fita), 1u);
}

TEST_F(FitaVirtualTeste, Magazine_SobreviveAoFecharEReabrir) {
    ConfiguracaoFitaVirtual cfg;
    cfg.imagens = {Imagem("a.tap", [](gera::ImagemDeFita& i) { i.Registro("A0"); }),
                   Imagem("b.tap", [](gera::ImagemDeFita& i) { i.Registro("B0").Registro("B1"); })};
    auto fita = Abre(cfg);
    ASSERT_EQ(fita->Prepara(Preparo::Descarrega), erro::kSucesso);
    fita.reset();
    ASSERT_EQ(AbreFita(kNumero, fita), erro::kSucesso);
    EXPECT_EQ(Espaca(*fita, M::Rebobina, 0), erro::kMidiaTrocada);
    EXPECT_EQ(Localiza(*fita, 1), erro::kSucesso);
    fita.reset();
    ASSERT_EQ(AbreFita(kNumero, fita), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), 1u);  // como um /dev/nst: fechar não rebobina
    char buffer[4];
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer, 4, lidos), erro::kSucesso);
    EXPECT_EQ(std::string(buffer, lidos), "B1");
}

TEST_F(FitaVirtualTeste, ImagemRegravadaEntreAberturas_ELidaComoEsta) {
    const Montagem longa = [](gera::ImagemDeFita& i) {
        i.Registro("a").Registro("b").Filemark().Registro("c").Registro("d");
    };
    const auto caminho = Imagem("muda.tap", longa);
    auto fita = AbreImagem(caminho);
    ASSERT_EQ(Espaca(*fita, M::FimDosDados, 0), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), 5u);
    fita.reset();

    // Encolheu: a posição guardada (5) passa do fim e vira o novo fim dos dados.
    Imagem("muda.tap", [](gera::ImagemDeFita& i) { i.Registro("x").Filemark(); });
    ASSERT_EQ(AbreFita(kNumero, fita), erro::kSucesso);
    char buffer[4];
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer, 4, lidos), erro::kSemDados);
    EXPECT_EQ(Posicao(*fita), 2u);
    EXPECT_EQ(Espaca(*fita, M::Filemarks, -1), erro::kSucesso);
    EXPECT_EQ(Posicao(*fita), 1u);
    EXPECT_EQ(Espaca(*fita, M::BlocosRelativos, -2), erro::kInicioDaMidia);
    fita.reset();

    // Cresceu: o que foi acrescentado aparece.
    Imagem("muda.tap", longa);
    ASSERT_EQ(AbreFita(kNumero, fita), erro::kSucesso);
    EXPECT_EQ(Localiza(*fita, 4), erro::kSucesso);
    EXPECT_EQ(fita->LeBloco(buffer, 4, lidos), erro::kSucesso);
    EXPECT_EQ(std::string(buffer, lidos), "d");
}

// ------------------------------------------------------- abertura exclusiva

TEST_F(FitaVirtualTeste, SegundaAbertura_Falha32_AteFecharAPrimeira) {
    auto primeira = AbreImagem(Imagem("x.tap", [](gera::ImagemDeFita&) {}));
    std::unique_ptr<Fita> segunda;
    EXPECT_EQ(AbreFita(kNumero, segunda), erro::kViolacaoDeCompartilhamento);
    EXPECT_EQ(segunda, nullptr);
    primeira.reset();
    EXPECT_EQ(AbreFita(kNumero, segunda), erro::kSucesso);
}

TEST_F(FitaVirtualTeste, NumeroSemUnidade_Responde2) {
    std::unique_ptr<Fita> fita;
    EXPECT_EQ(AbreFita(7, fita), erro::kArquivoNaoEncontrado);
    EXPECT_EQ(fita, nullptr);
}

TEST_F(FitaVirtualTeste, Reserva_AtendeNumerosSemRegistro) {
    const auto caminho = Imagem("r.tap", [](gera::ImagemDeFita& i) { i.Registro("R"); });
    std::vector<uint32_t> pedidos;
    UnidadesDeFita::Global().DefineReserva([&](uint32_t numero) -> FabricaDeFita {
        pedidos.push_back(numero);
        if (numero != 5) {
            return nullptr;
        }
        return [caminho](std::shared_ptr<Fita>& saida) {
            ConfiguracaoFitaVirtual cfg;
            cfg.imagens = {caminho};
            saida = std::make_shared<FitaVirtual>(cfg);
            return erro::kSucesso;
        };
    });
    std::unique_ptr<Fita> a, b, c;
    EXPECT_EQ(AbreFita(4, a), erro::kArquivoNaoEncontrado);
    EXPECT_EQ(AbreFita(5, b), erro::kSucesso);
    EXPECT_EQ(AbreFita(5, c), erro::kViolacaoDeCompartilhamento);
    EXPECT_EQ(pedidos, (std::vector<uint32_t>{4, 5, 5}));
}

// ------------------------------------------------------------- KAP.ini

TEST_F(FitaVirtualTeste, Configuracao_LidaDaSecao) {
    struct Caso {
        const char* nome;
        ParesDaSecao pares;
        std::vector<std::string> imagens;
        const char16_t* identificador;
        bool setmarks, muda, ejeta;
        uint32_t bloco;
    };
    const Caso casos[] = {
        {"padrões", {}, {}, u"Fita virtual", true, true, true, 16384},
        {"tudo dado",
         {{u"Imagens", u"/d/a.tap;/d/b.tap"},
          {u"Identificador", u"Unidade X"},
          {u"Setmarks", u"0"},
          {u"MudaTamanhoBloco", u"0"},
          {u"TamanhoBlocoPadrao", u"65536"},
          {u"Ejeta", u"0"}},
         {"/d/a.tap", "/d/b.tap"},
         u"Unidade X",
         false,
         false,
         false,
         65536},
        {"chaves sem caixa, brancos e itens vazios",
         {{u"IMAGENS", u" /d/a b.tap ; ;/d/c.tap; "}, {u"setmarks", u"1"}},
         {"/d/a b.tap", "/d/c.tap"},
         u"Fita virtual",
         true,
         true,
         true,
         16384},
        {"a primeira ocorrência vale",
         {{u"Ejeta", u"0"}, {u"Ejeta", u"1"}},
         {},
         u"Fita virtual",
         true,
         true,
         false,
         16384},
        {"bloco zero vale o padrão",
         {{u"TamanhoBlocoPadrao", u"0"}},
         {},
         u"Fita virtual",
         true,
         true,
         true,
         16384},
        {"bloco grande demais vale o padrão",
         {{u"TamanhoBlocoPadrao", u"16777216"}},
         {},
         u"Fita virtual",
         true,
         true,
         true,
         16384},
        {"bloco não numérico vale o padrão",
         {{u"TamanhoBlocoPadrao", u"abc"}},
         {},
         u"Fita virtual",
         true,
         true,
         true,
         16384},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto cfg = LeConfiguracaoFitaVirtual(c.pares);
        EXPECT_EQ(cfg.imagens, c.imagens);
        EXPECT_EQ(cfg.identificador, c.identificador);
        EXPECT_EQ(cfg.setmarks, c.setmarks);
        EXPECT_EQ(cfg.mudaTamanhoBloco, c.muda);
        EXPECT_EQ(cfg.ejeta, c.ejeta);
        EXPECT_EQ(cfg.tamanhoBlocoPadrao, c.bloco);
        EXPECT_FALSE(cfg.grava);  // o padrão: só lê
    }
    EXPECT_TRUE(LeConfiguracaoFitaVirtual({{u"grava", u" 1 "}}).grava);
    EXPECT_FALSE(LeConfiguracaoFitaVirtual({{u"Grava", u"0"}}).grava);
}

TEST_F(FitaVirtualTeste, CarregaDoIni_RegistraAsSecoesFitaVirtual) {
    const auto caminho = Imagem("ini.tap", [](gera::ImagemDeFita& i) { i.Registro("I"); });
    std::vector<WideString> pedidas;
    UnidadesDeFita::Global().CarregaDoIni([&](const WideString& secao) -> ParesDaSecao {
        pedidas.push_back(secao);
        if (secao == u"FITA_VIRTUAL_3") {
            return {{u"Imagens", texto::DeUtf8(caminho)}, {u"Identificador", u"Minha fita"}};
        }
        if (secao == u"FITA_VIRTUAL_12") {
            return {{u"Setmarks", u"0"}};
        }
        return {};
    });
    EXPECT_EQ(pedidas.front(), u"FITA_VIRTUAL_0");
    const auto lista = UnidadesDeFita::Global().Registradas();
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0].numero, 3u);
    EXPECT_EQ(lista[0].identificador, u"Minha fita");
    EXPECT_TRUE(lista[0].virtual_);
    EXPECT_EQ(lista[1].numero, 12u);
    EXPECT_FALSE(UnidadesDeFita::Global().Virtual(12)->Configuracao().setmarks);

    std::unique_ptr<Fita> fita;
    ASSERT_EQ(AbreFita(3, fita), erro::kSucesso);
    char buffer[4];
    uint32_t lidos = 0;
    EXPECT_EQ(fita->LeBloco(buffer, 4, lidos), erro::kSucesso);
    EXPECT_EQ(std::string(buffer, lidos), "I");
}

TEST_F(FitaVirtualTeste, CarregaDoIni_PeloLeitorDeIniDoPrograma) {
    const auto caminho = Imagem("k.tap", [](gera::ImagemDeFita& i) { i.Registro("K"); });
    const std::string ini = "[ZIP_FILE]\r\nX=1\r\n[fita_virtual_1]\r\nImagens=" + caminho +
                            "\r\nTamanhoBlocoPadrao=32768\r\nEjeta=0\r\n";
    UnidadesDeFita::Global().CarregaDoIni(ConteudoIni::DeBytes(ini));
    const auto unidade = UnidadesDeFita::Global().Virtual(1);
    ASSERT_NE(unidade, nullptr);
    EXPECT_EQ(unidade->Configuracao().imagens, std::vector<std::string>{caminho});
    EXPECT_EQ(unidade->Configuracao().tamanhoBlocoPadrao, 32768u);
    EXPECT_FALSE(unidade->Configuracao().ejeta);
    EXPECT_FALSE(unidade->Configuracao().grava);  // sem a chave, só lê
    EXPECT_EQ(UnidadesDeFita::Global().Registradas().size(), 1u);
    UnidadesDeFita::Global().CarregaDoIni(
        ConteudoIni::DeBytes("[FITA_VIRTUAL_1]\r\nImagens=" + caminho + "\r\nGrava=1\r\n"));
    EXPECT_TRUE(UnidadesDeFita::Global().Virtual(1)->Configuracao().grava);
}

}  // namespace
