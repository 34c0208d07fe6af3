// Arquivos que não são backups do produto (vazios, curtos, lixo, truncados, ZIP
// comuns com comentário): a mensagem de arquivo danificado e a saída 4, sem pedir
// disco, em todos os comandos ZIP, também com --json.
#include <gtest/gtest.h>

#include <filesystem>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"
#include "gera/ZipEntrada.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Bytes que não formam nenhum registro ZIP, sempre os mesmos.
std::string Lixo(size_t n) {
    std::string r(n, '\0');
    uint32_t x = 0x12345678;
    for (auto& c : r) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return r;
}

std::string BackupDeVerdade() {
    return Bytes(gera::ZipNaMemoria(
        {gera::ArquivoZip(u"a.txt", "aaaa"), gera::ArquivoZip(u"b.txt", std::string(5000, 'b'))}));
}

// Um ZIP comum (sem o marcador do produto) com um comentário de n bytes.
std::string ZipComumComComentario(size_t n) {
    gera::OpcoesZip o;
    o.marcador.presente = false;
    std::string zip = Bytes(gera::ZipNaMemoria({gera::ArquivoZip(u"a.txt", "aaaa")}, o));
    zip[zip.size() - 2] = static_cast<char>(n & 0xFF);
    zip[zip.size() - 1] = static_cast<char>(n >> 8);
    return zip + std::string(n, 'c');
}

struct CasoDeArquivo {
    const char* nome;
    std::string conteudo;
};

std::vector<CasoDeArquivo> Casos() {
    const std::string bom = BackupDeVerdade();
    return {
        {"vazio", ""},
        {"dois bytes", "PK"},
        {"21 bytes", Lixo(21)},
        {"25 bytes", Lixo(25)},
        {"100 bytes de lixo", Lixo(100)},
        {"truncado na metade", bom.substr(0, bom.size() / 2)},
        {"sem os últimos bytes", bom.substr(0, bom.size() - 3)},
        {"ZIP comum com comentário de 2 bytes", ZipComumComComentario(2)},
        {"ZIP comum com comentário de 7 bytes", ZipComumComComentario(7)},
    };
}

class CliAbertura : public ::testing::Test {
  protected:
    PastaDeTeste pasta;
};

TEST_F(CliAbertura, NaoEhDoProdutoSaiCom4SemPedirDisco) {
    const std::string zip = (pasta / "b.zip").string();
    const std::string mensagem = "kap-restaura-cli: O arquivo \"" + zip +
                                 "\" não foi gerado pelo K.A.P Backup, ou está corrompido.\n";
    for (const auto& caso : Casos()) {
        SCOPED_TRACE(caso.nome);
        GravaArquivoInteiro(zip, caso.conteudo);
        const std::vector<std::vector<std::string>> comandos = {
            {"listar", zip},
            {"testar", zip},
            {"restaurar", zip, "--destino", (pasta / "rest").string()},
        };
        for (const auto& args : comandos) {
            SCOPED_TRACE(args[0]);
            const auto e = RodaCli(args, pasta.Nativa());
            EXPECT_EQ(e.codigo, 4) << e.erros;
            EXPECT_EQ(e.erros.rfind(mensagem, 0), 0u) << e.erros;
            EXPECT_EQ(e.erros.find("insira"), std::string::npos) << e.erros;
            EXPECT_EQ(e.saida, "");
        }
        EXPECT_FALSE(fs::exists(pasta / "rest"));
        const auto e = RodaCli({"listar", zip, "--json"}, pasta.Nativa());
        EXPECT_EQ(e.codigo, 4);
        EXPECT_EQ(e.saida, "{\"erro\":{\"codigo\":4,\"mensagem\":\"O arquivo \\\"" +
                               CaminhoNoJson(zip) +
                               "\\\" não foi gerado pelo K.A.P Backup, ou está corrompido.\"}}\n");
    }
}

// Um backup bom continua abrindo (o controle dos casos acima).
TEST_F(CliAbertura, BackupBomAbre) {
    const std::string zip = (pasta / "b.zip").string();
    GravaArquivoInteiro(zip, BackupDeVerdade());
    const auto e = RodaCli({"listar", zip}, pasta.Nativa());
    EXPECT_EQ(e.codigo, 0) << e.erros;
    EXPECT_NE(e.saida.find("2 arquivo(s), 5004 bytes"), std::string::npos);
}

}  // namespace
