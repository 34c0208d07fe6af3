// Máscaras de busca no Windows: a busca do próprio sistema (FindFirstFileExW)
// acha o que NomeCombinaComMascara, a regra que o POSIX emula, diz que ela acha.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "PastaTemporaria.h"
#include "SobOWine.h"
#include "platform/Arquivos.h"

namespace {

using namespace plataforma;

// Cria os nomes e confere cada máscara: o sistema acha o que a regra diz.
void ConfereMascaras(std::initializer_list<const char16_t*> mascaras) {
    PastaDeTeste pasta;
    // Extensões de até 3 letras: um nome curto 8.3 diferente do longo (que a busca
    // do sistema também compara) só muda o que ele acha em "A.TXTX" e afins.
    const char* nomes[] = {"a",   "a.txt",   "a.tx", "ab.txt",       "b.c.d",
                           "x.y", "leia-me", "z",    "dados.tar.gz", "semponto"};
    for (const char* n : nomes) {
        GravaArquivoInteiro(pasta / n, "1");
    }
    for (const char16_t* m : mascaras) {
        std::set<std::string> esperado;
        for (const char* n : nomes) {
            if (NomeCombinaComMascara(W(n), m)) {
                esperado.insert(n);
            }
        }
        std::set<std::string> achado;
        Busca b;
        DadosDeBusca d;
        uint32_t r = b.Inicia(pasta.Programa() + u"\\" + m, d);
        for (; r == 0; r = b.Proximo(d)) {
            if (d.nome != u"." && d.nome != u"..") {
                achado.insert(texto::ParaUtf8(d.nome));
            }
        }
        EXPECT_EQ(r, esperado.empty() ? 2u : 18u) << texto::ParaUtf8(m);
        EXPECT_EQ(achado, esperado) << texto::ParaUtf8(m);
    }
}

TEST(BuscaWindows, OSistemaEARegraEmuladaAchamOsMesmosNomes) {
    ConfereMascaras({u"*", u"*.*", u"*.txt", u"a.*", u"*.gz", u"*.tar.*", u"b.*.d", u"*a*",
                     u"A.TXT", u"leia-?e", u"?", u"nada.*"});
}

TEST(BuscaWindows, CuringasDoDos) {
    if (SobOWine()) {
        GTEST_SKIP() << kWineSemCuringasDos;
    }
    ConfereMascaras({u"a??", u"?.?", u"*.", u"a.???", u"semponto.*"});
}

TEST(BuscaWindows, OrdemComumEDadosDoItem) {
    PastaDeTeste pasta;
    for (const char* n : {"b", "C.TXT", "a.txt"}) {
        GravaArquivoInteiro(pasta / n, "12345");
    }
    ASSERT_EQ(CriaPastaDoSistema(pasta.Programa() + u"\\sub"), 0u);
    Busca b;
    DadosDeBusca d;
    std::vector<std::string> ordem;
    for (uint32_t r = b.Inicia(pasta.Programa() + u"\\*", d); r == 0; r = b.Proximo(d)) {
        ordem.push_back(texto::ParaUtf8(d.nome));
        if (d.nome == u"sub") {
            EXPECT_EQ(d.atributos & atributo::kPasta, atributo::kPasta);
            EXPECT_EQ(d.tamanho, 0u);
        } else if (d.nome == u"b") {
            EXPECT_EQ(d.tamanho, 5u);
            EXPECT_EQ(d.atributos & atributo::kArquivo, atributo::kArquivo);
            EXPECT_NE(d.gravacao, 0u);
        }
    }
    EXPECT_EQ(ordem, (std::vector<std::string>{".", "..", "a.txt", "b", "C.TXT", "sub"}));
    EXPECT_EQ(b.Inicia(pasta.Programa() + u"\\nao\\*", d), 3u);
}

}  // namespace
