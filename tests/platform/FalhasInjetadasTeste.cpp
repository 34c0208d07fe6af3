// A costura de falhas injetadas da camada de arquivos: cada tipo de chamada falha
// na n-ésima vez com o código dado, uma vez só, só nos caminhos vigiados; a
// gravação curta grava metade; ReiniciaTudo desliga tudo.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/FalhasInjetadas.h"

using namespace plataforma;
namespace fs = std::filesystem;

namespace {

class FalhasInjetadasTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        fs::create_directories(pasta / "vigiada");
        GravaArquivoInteiro(pasta / "vigiada/x.txt", "conteudo");
        GravaArquivoInteiro(pasta / "x.txt", "conteudo");  // fora do prefixo
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    WideString P(const std::string& rel) const { return CaminhoDoPrograma((pasta / rel).string()); }
    falhas::Falha Programa(falhas::Chamada c, uint32_t n, uint32_t codigo) const {
        falhas::Falha f;
        f.chamada = c;
        f.enesima = n;
        f.codigo = codigo;
        f.prefixo = (pasta / "vigiada").string();
        return f;
    }

    PastaDeTeste pasta;
};

// Uma chamada de cada tipo sobre um caminho; devolve o código.
using Acao = std::function<uint32_t(const WideString& caminho, int i)>;

uint32_t Cria(const WideString& c, int i) {
    Arquivo a;
    return Arquivo::Abre(c + u"novo" + texto::DeUtf8(std::to_string(i)), Acesso::Escrita,
                         Compartilhamento::Nenhum, Criacao::CriaNovo, a);
}
uint32_t Le(const WideString& c, int) {
    Arquivo a;
    EXPECT_EQ(Arquivo::Abre(c + u"x.txt", Acesso::Leitura, Compartilhamento::Leitura,
                            Criacao::SoExistente, a),
              0u);
    char buf[4];
    uint32_t lidos = 0;
    return a.Le(buf, sizeof buf, lidos);
}
uint32_t Grava(const WideString& c, int) {
    Arquivo a;
    EXPECT_EQ(Arquivo::Abre(c + u"x.txt", Acesso::Escrita, Compartilhamento::Nenhum,
                            Criacao::AbreOuCria, a),
              0u);
    uint32_t gravados = 0;
    return a.Grava("abc", 3, gravados);
}
uint32_t Renomeia(const WideString& c, int i) {
    const WideString de = c + u"r" + texto::DeUtf8(std::to_string(i));
    Arquivo a;
    Arquivo::Abre(de, Acesso::Escrita, Compartilhamento::Nenhum, Criacao::CriaNovo, a);
    a.Fecha();
    return RenomeiaArquivo(de, de + u".novo");
}
uint32_t Atributos(const WideString& c, int) {
    return DefineAtributos(c + u"x.txt", atributo::kArquivo);
}
uint32_t CriaPasta(const WideString& c, int i) {
    return CriaPastaDoSistema(c + u"p" + texto::DeUtf8(std::to_string(i)));
}

TEST_F(FalhasInjetadasTeste, NEsimaChamadaDeCadaTipoFalhaUmaVezSoNosCaminhosVigiados) {
    struct Caso {
        const char* nome;
        falhas::Chamada chamada;
        Acao acao;
        uint32_t codigo;
    };
    const Caso casos[] = {
        {"criação", falhas::Chamada::Cria, Cria, 5},
        {"criação de pasta", falhas::Chamada::CriaPasta, CriaPasta, 19},
        {"leitura", falhas::Chamada::Le, Le, 1117},
        {"gravação", falhas::Chamada::Grava, Grava, 112},
        {"renomeação", falhas::Chamada::Renomeia, Renomeia, 5},
        {"atributos", falhas::Chamada::Atributos, Atributos, 1117},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        falhas::Programa(Programa(c.chamada, 2, c.codigo));
        const WideString vigiada = P("vigiada") + u"\\";
        const WideString livre = P("") + u"\\";
        // Fora do prefixo nada falha nem conta.
        EXPECT_EQ(c.acao(livre, 10), 0u);
        EXPECT_EQ(falhas::Contagem(c.chamada), 0u);
        EXPECT_EQ(c.acao(vigiada, 1), 0u);
        EXPECT_EQ(c.acao(vigiada, 2), c.codigo);
        EXPECT_EQ(c.acao(vigiada, 3), 0u);  // uma vez só
        EXPECT_EQ(falhas::Contagem(c.chamada), 3u);
        estado::ReiniciaTudo();
        EXPECT_EQ(falhas::Contagem(c.chamada), 0u);
        falhas::Programa(Programa(c.chamada, 1, c.codigo));
        falhas::Desliga();
        EXPECT_EQ(c.acao(vigiada, 4), 0u);
    }
}

TEST_F(FalhasInjetadasTeste, GravacaoCurtaGravaMetadeERespondeSucesso) {
    auto f = Programa(falhas::Chamada::Grava, 1, 0);
    f.curta = true;
    falhas::Programa(f);
    Arquivo a;
    ASSERT_EQ(Arquivo::Abre(P("vigiada/curta.bin"), Acesso::Escrita, Compartilhamento::Nenhum,
                            Criacao::CriaSempre, a),
              0u);
    uint32_t gravados = 0;
    EXPECT_EQ(a.Grava("0123456789", 10, gravados), 0u);
    EXPECT_EQ(gravados, 5u);
    EXPECT_EQ(a.Grava("abcd", 4, gravados), 0u);
    EXPECT_EQ(gravados, 4u);
    a.Fecha();
    EXPECT_EQ(LeArquivoInteiro(pasta / "vigiada/curta.bin"), "01234abcd");
}

}  // namespace
