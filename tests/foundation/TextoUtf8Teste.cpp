// UTF-16 -> UTF-8 na fronteira com o sistema: cada faixa de código, pares
// substitutos, metades soltas (U+FFFD na tela, a forma de 3 bytes no nome nativo) e
// o acréscimo ao que já havia.
#include <gtest/gtest.h>

#include <string>

#include "base/Texto.h"

TEST(TextoUtf8, CadaFaixaEMetadesSoltas) {
    struct Caso {
        WideString largo;
        std::string utf8;
    };
    const Caso casos[] = {
        {u"", ""},
        {u"abc\\x.txt", "abc\\x.txt"},
        {u"ação", "a\xC3\xA7\xC3\xA3o"},
        {u"€ 5", "\xE2\x82\xAC 5"},
        {u"a\U0001F600b",
         "a\xF0\x9F\x98\x80"
         "b"},
        {WideString(1, u'\xD83D') + u"z", "\xEF\xBF\xBDz"},  // alta sem a baixa
        {u"z" + WideString(1, u'\xDE00'), "z\xEF\xBF\xBD"},  // baixa sozinha
        {WideString(1, u'\x7F') + WideString(1, u'\x80') + WideString(1, u'\x7FF') +
             WideString(1, u'\x800') + WideString(1, u'\xFFFF'),
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(texto::ParaUtf8(c.largo), c.utf8) << c.utf8;
        std::string acrescido = "antes:";
        texto::AcrescentaUtf8(acrescido, c.largo);
        EXPECT_EQ(acrescido, "antes:" + c.utf8);
        if (c.utf8.find("\xEF\xBF\xBD") == std::string::npos) {
            EXPECT_EQ(texto::DeUtf8(c.utf8), c.largo) << c.utf8;
        }
    }
}

// Nomes do Windows que só diferem em metades soltas continuam diferentes no disco, e
// o nome lido de volta é o mesmo; para exibir, a metade solta continua U+FFFD.
TEST(TextoUtf8, NomeNativoGuardaAsMetadesSoltas) {
    struct Caso {
        WideString largo;
        std::string nativo;
    };
    const Caso casos[] = {
        {u"a" + WideString(1, u'\xD800') + u".txt", "a\xED\xA0\x80.txt"},
        {u"a" + WideString(1, u'\xDC00') + u".txt", "a\xED\xB0\x80.txt"},
        {u"a" + WideString(1, u'\xD801') + u".txt", "a\xED\xA0\x81.txt"},
        {WideString(1, u'\xDBFF'), "\xED\xAF\xBF"},
        {WideString(1, u'\xDFFF') + WideString(1, u'\xD800') + u"z",
         "\xED\xBF\xBF\xED\xA0\x80z"},  // baixa antes da alta: duas soltas
        {u"a\U0001F600b",
         "a\xF0\x9F\x98\x80"
         "b"},  // um par continua um caractere só
        {u"ação", "a\xC3\xA7\xC3\xA3o"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(texto::ParaNativo(c.largo), c.nativo) << c.nativo;
        EXPECT_EQ(texto::DeUtf8(c.nativo), c.largo) << c.nativo;
        const std::string mostrado = texto::ParaUtf8(c.largo);
        EXPECT_EQ(mostrado.find('\xED'), std::string::npos) << mostrado;
    }
    // As outras sequências inválidas continuam U+FFFD.
    EXPECT_EQ(texto::DeUtf8("\xC0\xAF"), u"\xFFFD\xFFFD");
    EXPECT_EQ(texto::DeUtf8("\xF0\x80\x80\x80"), u"\xFFFD\xFFFD\xFFFD\xFFFD");
}

// Só as metades soltas de verdade voltam a ser metades: um par escrito em duas
// metades de 3 bytes (CESU) não vira o mesmo UTF-16 que o par de 4 bytes (dois nomes
// do disco seriam um só, e o nome lido recriaria outro arquivo).
TEST(TextoUtf8, ParEmDuasMetadesDe3BytesNaoEhMetadeSolta) {
    struct Caso {
        const char* nativo;
        WideString largo;
    };
    const Caso casos[] = {
        {"\xED\xA0\xBD\xED\xB8\x80", u"\xFFFD\xFFFD"},
        {"a\xED\xA0\xBD\xED\xB8\x80z", u"a\xFFFD\xFFFDz"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xED\xA0\x80x\xED\xB0\x80", u"\xD800x\xDC00"},  // separadas: soltas
        {"\xED\xB0\x80\xED\xA0\x80", u"\xDC00\xD800"},    // baixa antes da alta
        {"\xED\xA0\x80\xED\xB0", u"\xD800\xFFFD"},        // a baixa cortada
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(texto::DeUtf8(c.nativo), c.largo) << c.nativo;
    }
    // O que se lê e se reconstrói nunca dá o nome de outro item do disco.
    EXPECT_NE(texto::ParaNativo(texto::DeUtf8("\xED\xA0\xBD\xED\xB8\x80")), "\xF0\x9F\x98\x80");
}
