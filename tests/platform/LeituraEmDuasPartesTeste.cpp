// A leitura posicionada em dois destinos: a primeira parte enche a, o resto vai
// para b, e o fim do arquivo corta onde cair, sem mexer na posição do arquivo.
#include <gtest/gtest.h>

#include <string>

#include "PastaTemporaria.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"

using namespace plataforma;

TEST(LeituraEmDuasPartes, CadaParteRecebeASuaFaixaEOFimCorta) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "dados.bin", "0123456789");
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\dados.bin", Acesso::Leitura,
                            Compartilhamento::Leitura, Criacao::SoExistente, f),
              0u);
    ASSERT_EQ(f.Posiciona(1, Origem::Inicio), 0u);
    struct Caso {
        uint64_t deslocamento;
        uint32_t na, nb;
        const char* a;  // o que cada destino recebe
        const char* b;
    };
    const Caso casos[] = {
        {2, 3, 4, "234", "5678"}, {0, 10, 0, "0123456789", ""},
        {0, 0, 3, "", "012"},     {7, 2, 5, "78", "9"},  // o fim no meio de b
        {8, 5, 5, "89", ""},                             // o fim no meio de a: b fica como estava
        {12, 2, 2, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.deslocamento) + "+" + std::to_string(c.na) + "+" +
                     std::to_string(c.nb));
        std::string a(c.na, '.'), b(c.nb, '.');
        uint32_t lidos = 99;
        ASSERT_EQ(f.LeEm(c.deslocamento, a.data(), c.na, b.data(), c.nb, lidos), 0u);
        const std::string esperadoA = c.a, esperadoB = c.b;
        EXPECT_EQ(lidos, esperadoA.size() + esperadoB.size());
        EXPECT_EQ(a.substr(0, esperadoA.size()), esperadoA);
        EXPECT_EQ(b.substr(0, esperadoB.size()), esperadoB);
        EXPECT_EQ(a.find_first_not_of('.', esperadoA.size()), std::string::npos);
        EXPECT_EQ(b.find_first_not_of('.', esperadoB.size()), std::string::npos);
    }
    char c = 0;
    uint32_t lidos = 0;
    EXPECT_EQ(f.Le(&c, 1, lidos), 0u);  // a posição continua a do Posiciona
    EXPECT_EQ(c, '1');
    f.Fecha();
    EXPECT_EQ(f.LeEm(0, &c, 1, &c, 1, lidos), erro::kIdentificadorInvalido);
}
