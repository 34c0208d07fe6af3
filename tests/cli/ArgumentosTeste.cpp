// Os argumentos do kap-restaura-cli: o que é aceito e o que é uso errado.
#include <gtest/gtest.h>

#include "cli/Argumentos.h"

namespace {

std::vector<std::string> Partes(const std::string& linha) {
    std::vector<std::string> r;
    size_t i = 0;
    while (i < linha.size()) {
        const size_t f = linha.find(' ', i);
        r.push_back(linha.substr(i, f - i));
        if (f == std::string::npos) {
            break;
        }
        i = f + 1;
    }
    return r;
}

TEST(ArgumentosCli, Aceitos) {
    auto o = LeArgumentos(Partes("listar b.zip --json"));
    EXPECT_EQ(o.comando, TComandoCli::Listar);
    EXPECT_EQ(o.backup, "b.zip");
    EXPECT_TRUE(o.json);

    o =
        LeArgumentos(Partes("restaurar b.zip --destino /d --sem-pastas --sobrescrever sempre "
                            "--em-erro continuar --senha s docs\\ c.txt"));
    EXPECT_EQ(o.comando, TComandoCli::Restaurar);
    EXPECT_EQ(*o.destino, "/d");
    EXPECT_TRUE(o.semPastas);
    EXPECT_EQ(o.sobrescrever, TPoliticaSobrescrever::Sempre);
    EXPECT_EQ(o.emErro, TPoliticaErro::Continuar);
    EXPECT_EQ(*o.senha, "s");
    EXPECT_EQ(o.entradas, (std::vector<std::string>{"docs\\", "c.txt"}));

    o = LeArgumentos(Partes("restaurar --disco d1 --disco d2 --local-original"));
    EXPECT_EQ(o.discos, (std::vector<std::string>{"d1", "d2"}));
    EXPECT_TRUE(o.backup.empty());
    EXPECT_TRUE(o.localOriginal);

    o =
        LeArgumentos(Partes("fita restaurar --imagem a.tap --imagem b.tap --bloco 4096 "
                            "--sem-setmarks --volume 2 --destino /d"));
    EXPECT_EQ(o.comando, TComandoCli::FitaRestaurar);
    EXPECT_EQ(o.imagens.size(), 2u);
    EXPECT_EQ(*o.bloco, 4096u);
    EXPECT_TRUE(o.semSetmarks);
    EXPECT_EQ(*o.volume, 2u);

    // As fontes da senha: o valor "-" é a entrada padrão, não a senha "-".
    o = LeArgumentos(Partes("testar b.zip --senha -"));
    EXPECT_TRUE(o.senhaDaEntrada);
    EXPECT_FALSE(o.senha);
    o = LeArgumentos(Partes("fita testar --imagem a.tap --volume 1 --senha-arquivo /s"));
    EXPECT_EQ(*o.senhaArquivo, "/s");
    EXPECT_FALSE(o.senha);

    o = LeArgumentos(Partes("fita volumes --unidade 0"));
    EXPECT_EQ(*o.unidade, 0u);

    o = LeArgumentos(Partes("comparar b.zip --com /p --senha s docs\\ --excluir *.tmp"));
    EXPECT_EQ(o.comando, TComandoCli::Comparar);
    EXPECT_EQ(*o.com, "/p");
    EXPECT_EQ(o.entradas, (std::vector<std::string>{"docs\\"}));
    EXPECT_EQ(o.exclusoes, (std::vector<std::string>{"*.tmp"}));
    o = LeArgumentos(Partes("fita comparar --imagem a.tap --volume 2 --com=/p"));
    EXPECT_EQ(o.comando, TComandoCli::FitaComparar);
    EXPECT_EQ(*o.com, "/p");

    for (const char* versao : {"--version", "--versao"}) {
        EXPECT_EQ(LeArgumentos(Partes(versao)).comando, TComandoCli::Versao);
    }
}

// "--opção=valor" lê o mesmo que "--opção valor"; o valor pode ter outro "=".
TEST(ArgumentosCli, OpcaoComIgual) {
    const struct {
        const char* separado;
        const char* junto;
    } casos[] = {
        {"restaurar b.zip --destino /x", "restaurar b.zip --destino=/x"},
        {"restaurar b.zip --destino /a=b", "restaurar b.zip --destino=/a=b"},
        {"testar b.zip --senha-arquivo f", "testar b.zip --senha-arquivo=f"},
        {"testar b.zip --senha -", "testar b.zip --senha=-"},
        {"testar b.zip --senha s=t", "testar b.zip --senha=s=t"},
        {"restaurar b.zip --destino /d --sobrescrever sempre --em-erro parar",
         "restaurar b.zip --destino=/d --sobrescrever=sempre --em-erro=parar"},
        {"restaurar --disco d1 --disco d2 --local-original",
         "restaurar --disco=d1 --disco=d2 --local-original"},
        {"fita restaurar --imagem a.tap --bloco 4096 --volume 1 --destino /d",
         "fita restaurar --imagem=a.tap --bloco=4096 --volume=1 --destino=/d"},
        {"fita listar --unidade 3 --volume 2", "fita listar --unidade=3 --volume=2"},
        {"restaurar b.zip --destino /d --excluir *.tmp --excluir tmp\\",
         "restaurar b.zip --destino /d --excluir=*.tmp --excluir=tmp\\"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.junto);
        const auto a = LeArgumentos(Partes(c.separado));
        const auto b = LeArgumentos(Partes(c.junto));
        EXPECT_EQ(a.backup, b.backup);
        EXPECT_EQ(a.destino, b.destino);
        EXPECT_EQ(a.senha, b.senha);
        EXPECT_EQ(a.senhaArquivo, b.senhaArquivo);
        EXPECT_EQ(a.senhaDaEntrada, b.senhaDaEntrada);
        EXPECT_EQ(a.sobrescrever, b.sobrescrever);
        EXPECT_EQ(a.emErro, b.emErro);
        EXPECT_EQ(a.discos, b.discos);
        EXPECT_EQ(a.imagens, b.imagens);
        EXPECT_EQ(a.unidade, b.unidade);
        EXPECT_EQ(a.bloco, b.bloco);
        EXPECT_EQ(a.volume, b.volume);
        EXPECT_EQ(a.exclusoes, b.exclusoes);
        EXPECT_EQ(a.entradas, b.entradas);
    }
    // Depois de "--", "--destino=/x" é uma ENTRADA.
    const auto o = LeArgumentos(Partes("restaurar b.zip --destino /d -- --destino=/x"));
    EXPECT_EQ(*o.destino, "/d");
    EXPECT_EQ(o.entradas, (std::vector<std::string>{"--destino=/x"}));
}

// Entradas e exclusões, com --json, em restaurar e testar (ZIP e fita).
TEST(ArgumentosCli, SelecaoEJsonNaRestauracaoENoTeste) {
    const struct {
        const char* linha;
        std::vector<std::string> entradas, exclusoes;
    } casos[] = {
        {"restaurar b.zip --destino /d *.txt docs\\ --excluir *.tmp --json",
         {"*.txt", "docs\\"},
         {"*.tmp"}},
        {"testar b.zip **\\*.txt --excluir a --excluir b --json", {"**\\*.txt"}, {"a", "b"}},
        {"fita testar --imagem a.tap --volume 1 --excluir=x\\ --json", {}, {"x\\"}},
        {"fita restaurar --imagem a.tap --volume 1 --destino /d a?.txt --json", {"a?.txt"}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        const auto o = LeArgumentos(Partes(c.linha));
        EXPECT_EQ(o.entradas, c.entradas);
        EXPECT_EQ(o.exclusoes, c.exclusoes);
        EXPECT_TRUE(o.json);
    }
}

TEST(ArgumentosCli, JsonTambemNoErroDeUso) {
    const struct {
        const char* linha;
        bool json;
    } casos[] = {
        {"listar b.zip --json", true},
        {"listar --json", true},
        {"listar b.zip --json --senha s", true},
        {"listar b.zip", false},
        {"restaurar b.zip --destino /d -- --json", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PedeJson(Partes(c.linha)), c.json) << c.linha;
    }
}

TEST(ArgumentosCli, UsoErrado) {
    const char* const casos[] = {
        "",
        "apagar b.zip",
        "listar",
        "listar b.zip --senha s",  // listar não pede senha
        "listar b.zip --senha-arquivo s",
        "testar b.zip --senha s --senha t",  // a senha uma vez só
        "testar b.zip --senha - --senha-arquivo s",
        "testar b.zip --senha-arquivo",
        "listar b.zip c.zip",  // argumento a mais
        "restaurar b.zip",     // sem destino
        "restaurar b.zip --destino /d --local-original",
        "restaurar b.zip --destino",  // falta o valor
        "restaurar b.zip --disco d1 --destino /d",
        "restaurar b.zip --destino /d --sobrescrever talvez",
        "restaurar b.zip --destino /d --em-erro ignorar",
        "testar b.zip --destino /d",
        // --saida-padrao: sem destino, sem JSON em stdout, só onde se restaura.
        "restaurar b.zip --saida-padrao --destino /d",
        "restaurar b.zip --saida-padrao --local-original",
        "restaurar b.zip --saida-padrao --json",
        "restaurar b.zip --saida-padrao=sim",
        "testar b.zip --saida-padrao",
        "fita restaurar --imagem a.tap --volume 1 --saida-padrao --destino /d",
        // --relatorio só onde se restaura ou testa, e com o nome do arquivo.
        "listar b.zip --relatorio r.jsonl",
        "fita volumes --unidade 0 --relatorio r.jsonl",
        "testar b.zip --relatorio",
        "testar b.zip --relatorio=",
        "fita",
        "fita girar --unidade 0",
        "fita volumes",  // sem fonte
        "fita volumes --unidade 0 --imagem a.tap",
        "fita volumes --unidade 0 --sem-setmarks",
        "fita listar --unidade 0",  // sem volume
        "fita listar --unidade 0 --volume 0",
        "fita listar --unidade 0 --volume x",
        "fita volumes --unidade -1",
        "fita volumes --imagem a.tap --bloco 0",
        "fita volumes --imagem a.tap --bloco 16777216",
        "fita restaurar --imagem a.tap --volume 1",
        // comparar pede --com, que só ele aceita, e não grava (sem --destino).
        "comparar b.zip",
        "comparar b.zip --com",
        "comparar b.zip --com /p --destino /d",
        "testar b.zip --com /p",
        "fita comparar --imagem a.tap --com /p",
        "fita comparar --imagem a.tap --volume 1",
        "restaurar b.zip --destino /d --opcao-nova",
        // "=" sem valor, e valor numa opção que não leva.
        "restaurar b.zip --destino=",
        "testar b.zip --senha=",
        "testar b.zip --senha-arquivo=",
        "restaurar b.zip --destino /d --sobrescrever=",
        "restaurar b.zip --destino /d --sobrescrever=talvez",
        "fita listar --unidade 0 --volume=",
        "fita listar --unidade=x --volume 1",
        "restaurar b.zip --destino /d --excluir=",
        "restaurar b.zip --destino /d --excluir",
        "restaurar b.zip --destino /d --quieto=sim",
        "listar b.zip --json=1",
        "restaurar b.zip --local-original=sim",
        "restaurar b.zip --destino /d --opcao-nova=1",
        // Seleção só onde se restaura ou testa.
        "listar b.zip --excluir x",
        "fita listar --unidade 0 --volume 1 --excluir x",
        "fita volumes --unidade 0 --excluir x",
        "--version listar",
        "--help a-mais",
    };
    for (const char* c : casos) {
        SCOPED_TRACE(c);
        EXPECT_THROW(LeArgumentos(Partes(c)), EUsoCli);
    }
}

}  // namespace
