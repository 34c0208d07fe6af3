// kap-gera-exemplo como processo: subcomandos, saídas e erros de uso.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ApoioGera.h"
#include "PastaTemporaria.h"

namespace {

std::string Programa() {
    const char* bin = std::getenv("KAP_BIN");
    return bin ? std::string(bin) + "/kap-gera-exemplo" : std::string();
}

ResultadoProcesso Roda(const std::string& argumentos) {
    return RodaComando(Citado(Programa()) + " " + argumentos);
}

class ProgramaGera : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(Programa().empty()) << "KAP_BIN não definido";
        ASSERT_TRUE(std::filesystem::exists(Programa())) << Programa();
    }
    PastaDeTeste pasta;
};

TEST_F(ProgramaGera, ExemploGravaUmZipQueOUnzipAceita) {
    ResultadoProcesso r = Roda("exemplo " + Citado(pasta.Nativa().string()));
    ASSERT_EQ(r.codigo, 0) << r.saida;
    std::filesystem::path zip = pasta / "exemplo.zip";
    EXPECT_NE(r.saida.find(zip.string()), std::string::npos);
    ResultadoProcesso u = UnzipTeste(zip);
    EXPECT_EQ(u.codigo, 0) << u.saida;
    EXPECT_NE(u.saida.find("Leia-me.txt"), std::string::npos);
    std::vector<uint8_t> b = LeBytes(zip);
    ASSERT_GE(b.size(), 28u);
    EXPECT_EQ(std::string(b.end() - 6, b.end() - 3), "KAP");
}

TEST_F(ProgramaGera, ZipComOpcoes) {
    struct Caso {
        const char* opcoes;
        std::vector<std::string> arquivos;
        std::string senha;  // para o unzip; vazio sem teste do unzip (divididos)
        bool testaUnzip;
    };
    const Caso casos[] = {
        {"--senha segredo --zip64", {"s.zip"}, "segredo", true},
        {"--metodo armazenado --sem-ntfs", {"s.zip"}, "", true},
        {"--muitos 20 --metodo deflate", {"s.zip"}, "", true},
        {"--grande 70000", {"s.zip"}, "", true},
        {"--partes 2 --sem-espaco", {"s.zip#part#1", "s.zip"}, "", false},
        {"--partes 3 --marca _parte_", {"s.zip _parte_1", "s.zip _parte_2", "s.zip"}, "", false},
        {"--discos 2", {"disco1/s.zip", "disco2/s.zip"}, "", false},
    };
    for (const Caso& caso : casos) {
        PastaDeTeste p;
        ResultadoProcesso r = Roda("zip " + Citado((p / "s.zip").string()) + " " + caso.opcoes);
        ASSERT_EQ(r.codigo, 0) << caso.opcoes << "\n" << r.saida;
        for (const std::string& a : caso.arquivos) {
            EXPECT_TRUE(std::filesystem::exists(p / a)) << caso.opcoes << ": " << a;
        }
        if (caso.testaUnzip) {
            ResultadoProcesso u = UnzipTeste(p / "s.zip", caso.senha);
            EXPECT_EQ(u.codigo, 0) << caso.opcoes << "\n" << u.saida;
        }
    }
}

TEST_F(ProgramaGera, CaminhoCompletoComPrefixoEUnicode) {
    std::filesystem::path zip = pasta / "c.zip";
    ResultadoProcesso r = Roda("zip " + Citado(zip.string()) +
                               " --caminho-completo --unicode --prefixo 'C\\dados\\'");
    ASSERT_EQ(r.codigo, 0) << r.saida;
    std::vector<uint8_t> b = LeBytes(zip);
    EXPECT_EQ(b.back(), 0x05);  // switches: caminho completo + Unicode
    size_t n = LeLE(b, 26, 2);
    std::string nome(b.begin() + 30, b.begin() + 30 + static_cast<ptrdiff_t>(n));
    EXPECT_EQ(nome.substr(0, 16), std::string("C\0\\\0d\0a\0d\0o\0s\0\\\0", 16));
}

TEST_F(ProgramaGera, DanoPeloNomeEListaDeDanos) {
    ResultadoProcesso r =
        Roda("zip " + Citado((pasta / "d.zip").string()) + " --dano crc-errado --entrada 1");
    ASSERT_EQ(r.codigo, 0) << r.saida;
    EXPECT_NE(UnzipTeste(pasta / "d.zip").codigo, 0);
    ResultadoProcesso l = Roda("zip --lista-danos");
    EXPECT_EQ(l.codigo, 0);
    EXPECT_NE(l.saida.find("diretorio-cortado"), std::string::npos);
}

TEST_F(ProgramaGera, ErrosDeUsoSaemCom2EMensagemClara) {
    struct Caso {
        std::string argumentos;
        std::string mensagem;
    };
    const std::string saida = Citado((pasta / "e.zip").string());
    const Caso casos[] = {
        {"", "uso: kap-gera-exemplo"},
        {"inexistente", "subcomando desconhecido: inexistente"},
        {"zip", "falta o arquivo de saída"},
        {"zip " + saida + " --metodo lzma", "método desconhecido: lzma"},
        {"zip " + saida + " --partes", "falta o valor de --partes"},
        {"zip " + saida + " --partes x", "valor inválido para --partes: x"},
        {"zip " + saida + " --dano nenhum", "dano desconhecido: nenhum"},
        {"zip " + saida + " --opcao", "opção desconhecida: --opcao"},
        {"exemplo", "informe só a pasta de saída"},
    };
    for (const Caso& caso : casos) {
        ResultadoProcesso r = Roda(caso.argumentos);
        EXPECT_EQ(r.codigo, 2) << caso.argumentos << "\n" << r.saida;
        EXPECT_NE(r.saida.find(caso.mensagem), std::string::npos) << caso.argumentos << "\n"
                                                                  << r.saida;
    }
    EXPECT_FALSE(std::filesystem::exists(pasta / "e.zip"));
}

TEST_F(ProgramaGera, FalhaAoGravarSai1ComONome) {
    std::filesystem::path bloqueio = pasta / "arquivo";
    GravaArquivoInteiro(bloqueio, "x");
    ResultadoProcesso r = Roda("zip " + Citado((bloqueio / "s.zip").string()));
    EXPECT_EQ(r.codigo, 1) << r.saida;
    EXPECT_NE(r.saida.find("não foi possível criar"), std::string::npos) << r.saida;
}

}  // namespace
