// A leitura adiantada não muda nada do que uma restauração faz: para cada dano de
// uma tabela, restaurar com a ordem anunciada e sem ela dá as mesmas exceções,
// com as mesmas mensagens, na mesma entrada, e deixa o mesmo destino (nomes,
// bytes, datas). E um motor que pula entradas ou sai da ordem recebe o membro certo.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"
#include "interacao/InteracaoRoteirizada.h"
#include "zip/LeituraAdiantada.h"
#include "zip/ZipFile.h"

namespace fs = std::filesystem;

namespace {

// Grava um inteiro de 32 bits (little-endian) numa posição de um arquivo.
void Poe32(const fs::path& arquivo, uint64_t posicao, uint32_t valor) {
    std::fstream f(arquivo, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(posicao));
    for (int i = 0; i < 4; ++i) {
        f.put(static_cast<char>(valor >> (8 * i)));
    }
}

// O que ficou no destino: cada arquivo com o conteúdo e a data de gravação.
std::map<std::string, std::string> Arvore(const fs::path& raiz) {
    std::map<std::string, std::string> r;
    if (!fs::exists(raiz)) {
        return r;
    }
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        const std::string rel = fs::relative(e.path(), raiz).generic_string();
        if (e.is_directory()) {
            r[rel] = "(pasta)";
            continue;
        }
        std::ifstream f(e.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(f)),
                                std::istreambuf_iterator<char>());
        // A data de um arquivo que ficou sem datas (CRC errada) é a da gravação.
        const auto data = fs::last_write_time(e.path());
        const bool agora = data > fs::file_time_type::clock::now() - std::chrono::hours(1);
        r[rel] = std::to_string(bytes.size()) + " bytes, " +
                 std::to_string(std::hash<std::string>{}(bytes)) + ", " +
                 (agora ? "gravado agora" : std::to_string(data.time_since_epoch().count()));
    }
    return r;
}

class LeituraAdiantada : public ::testing::Test {
  protected:
    void SetUp() override { Reinicia(); }
    void TearDown() override { estado::ReiniciaTudo(); }
    void Reinicia() {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    }

    WideString NomeZip() const { return pasta.Programa() + u"\\b.zip"; }
    WideString Destino(const std::string& qual) const {
        return pasta.Programa() + u"\\" + texto::DeUtf8(qual) + u"\\";
    }

    // Restaura as entradas de indices (na ordem dada) e devolve o desfecho de cada
    // uma ("ok" ou a classe e a mensagem da exceção).
    std::vector<std::string> Restaura(const std::string& qual, bool anunciar,
                                      const std::vector<size_t>& indices,
                                      const WideString& senha = WideString()) {
        Reinicia();
        TZIPFile zip(NomeZip(), porta);
        zip.BeginExtracting();
        int64_t n = 0, t = 0;
        const TListaZIPEntry& lista = zip.ZIPDirectory(n, t, _OnlyFiles);
        if (!senha.empty()) {
            zip.SetSenha(senha);
        }
        if (anunciar) {
            std::vector<const TCentralDirectoryEntry*> ordem;
            for (size_t i : indices) {
                ordem.push_back(lista[i].pCentralDir);
            }
            zip.AnunciaOrdem(std::move(ordem));
        }
        return RestauraEntradas(zip, lista, qual, indices);
    }

    std::vector<std::string> RestauraEntradas(TZIPFile& zip, const TListaZIPEntry& lista,
                                              const std::string& qual,
                                              const std::vector<size_t>& indices) {
        std::vector<std::string> desfechos;
        for (size_t i : indices) {
            const TZIPEntry& e = lista[i];
            try {
                zip.ExtractFile(e.NomeCompleto(), Destino(qual), true, e.pCentralDir);
                desfechos.push_back("ok");
            } catch (const WideException& x) {
                desfechos.push_back(std::string(typeid(x).name()) + ": " +
                                    texto::ParaUtf8(x.Message()));
            } catch (const std::exception& x) {
                desfechos.push_back(std::string("outra: ") + x.what());
            }
        }
        return desfechos;
    }

    std::vector<size_t> Todos(size_t n) const {
        std::vector<size_t> r(n);
        for (size_t i = 0; i < n; ++i) {
            r[i] = i;
        }
        return r;
    }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

// Uma entrada de conteúdo que comprime (texto repetitivo da semente).
gera::EntradaZip Entrada(WideString nome, uint64_t tamanho, uint32_t semente,
                         gera::MetodoZip metodo = gera::MetodoZip::Deflate) {
    gera::EntradaZip e;
    e.nome = std::move(nome);
    e.conteudo = gera::ConteudoRepetitivo(tamanho, semente);
    e.metodo = metodo;
    return e;
}

std::vector<gera::EntradaZip> Entradas() {
    std::vector<gera::EntradaZip> r = {
        Entrada(u"a/guardado.txt", 3000, 1, gera::MetodoZip::Armazenado),
        Entrada(u"a/deflate.txt", 20000, 2),
        Entrada(u"a/vazio.txt", 0, 0),
        Entrada(u"b/grande.bin", (1 << 20) + 5000, 3),  // não é adiantado
        Entrada(u"b/depois.txt", 7000, 4),
    };
    if (gera::ImplodeDisponivel()) {
        r.push_back(Entrada(u"b/implode.bin", 9000, 5, gera::MetodoZip::Implode));
    }
    return r;
}

}  // namespace

TEST_F(LeituraAdiantada, CadaDanoTerminaComoNaLeituraDireta) {
    struct Caso {
        const char* nome;
        std::optional<gera::Dano> dano;  // no membro 1 (deflate); sem valor: nenhum
        bool cifrado;
        WideString senha;
    };
    const Caso casos[] = {
        {"sem dano", std::nullopt, false, u""},
        {"crc errado", gera::Dano::CrcErrado, false, u""},
        {"dado alterado", gera::Dano::DadoAlterado, false, u""},
        {"tamanho original errado", gera::Dano::TamanhoOriginalErrado, false, u""},
        {"assinatura local", gera::Dano::AssinaturaLocal, false, u""},
        {"crc no cabeçalho local", gera::Dano::CrcNoCabecalhoLocal, false, u""},
        {"extra no cabeçalho local", gera::Dano::ExtraNoCabecalhoLocal, false, u""},
        {"cifrado, senha certa", std::nullopt, true, u"segredo"},
        {"cifrado, senha errada", std::nullopt, true, u"outra"},
        {"cifrado, byte de verificação", gera::Dano::ByteDeVerificacao, true, u"segredo"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        gera::OpcoesZip opcoes;
        if (caso.cifrado) {
            opcoes.senha = u"segredo";
        }
        const std::vector<gera::EntradaZip> entradas = Entradas();
        const gera::MapaZip mapa = gera::GravaZip(pasta / "b.zip", entradas, opcoes);
        if (caso.dano) {
            gera::AplicaDano(mapa, *caso.dano, 1);
        }
        fs::remove_all(pasta / "direto");
        fs::remove_all(pasta / "adiantado");
        const auto indices = Todos(entradas.size());
        const auto direto = Restaura("direto", false, indices, caso.senha);
        const auto adiantado = Restaura("adiantado", true, indices, caso.senha);
        EXPECT_EQ(adiantado, direto);
        EXPECT_EQ(Arvore(pasta / "adiantado"), Arvore(pasta / "direto"));
        if (!caso.dano && caso.senha != u"outra") {
            EXPECT_EQ(direto, std::vector<std::string>(entradas.size(), "ok"));
        } else {
            EXPECT_NE(direto, std::vector<std::string>(entradas.size(), "ok"));
        }
    }
}

// Um membro que declara poucos bytes e restaura mais que o limite da leitura
// adiantada: ela desiste, o motor lê de novo e recusa o que passa do declarado.
TEST_F(LeituraAdiantada, FluxoMaiorQueODeclaradoERecusadoIgual) {
    std::vector<gera::EntradaZip> entradas = {
        gera::ArquivoZip(u"pequeno.txt", "antes"),
        gera::ArquivoZip(u"mente.txt", std::string(3 << 20, 'z')),  // comprime muito
        gera::ArquivoZip(u"depois.txt", "depois"),
    };
    const gera::MapaZip mapa = gera::GravaZip(pasta / "b.zip", entradas);
    const auto& m = mapa.entradas.at(1);
    ASSERT_LT(m.tamanhoCompactado, static_cast<uint64_t>(TLeituraAdiantada::kMaiorMembro));
    ASSERT_EQ(mapa.arquivos.size(), 1u);
    Poe32(mapa.arquivos[0], m.entradaCentral + 24, 100);  // tamanho original
    Poe32(mapa.arquivos[0], m.descritor + 8, 100);
    const auto direto = Restaura("direto", false, Todos(3));
    const auto adiantado = Restaura("adiantado", true, Todos(3));
    EXPECT_EQ(adiantado, direto);
    EXPECT_EQ(direto[0], "ok");
    EXPECT_NE(direto[1], "ok");
    EXPECT_EQ(direto[2], "ok");
    EXPECT_EQ(Arvore(pasta / "adiantado"), Arvore(pasta / "direto"));
    EXPECT_FALSE(fs::exists(pasta / "adiantado/mente.txt"));
}

// O motor pula entradas da ordem (não sobrescritas), volta atrás e pede uma que não
// estava nela: cada arquivo sai com os seus bytes.
TEST_F(LeituraAdiantada, ForaDaOrdemCadaMembroSaiCerto) {
    std::vector<gera::EntradaZip> entradas;
    for (int i = 0; i < 40; ++i) {
        entradas.push_back(Entrada(u"p/" + texto::Decimal(i) + u".txt",
                                   static_cast<uint64_t>(500 + 97 * i), static_cast<uint32_t>(i)));
    }
    gera::GravaZip(pasta / "b.zip", entradas);
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    int64_t n = 0, t = 0;
    const TListaZIPEntry& lista = zip.ZIPDirectory(n, t, _OnlyFiles);
    std::vector<const TCentralDirectoryEntry*> ordem;
    for (size_t i = 0; i < 30; ++i) {
        ordem.push_back(lista[i].pCentralDir);
    }
    zip.AnunciaOrdem(std::move(ordem));
    // Pula de 3 em 3, depois pede as puladas e as de fora da ordem.
    std::vector<size_t> pedidas;
    for (size_t i = 0; i < 30; i += 3) {
        pedidas.push_back(i);
    }
    for (size_t i = 0; i < 40; ++i) {
        if (i >= 30 || i % 3 != 0) {
            pedidas.push_back(i);
        }
    }
    const auto desfechos = RestauraEntradas(zip, lista, "rest", pedidas);
    EXPECT_EQ(desfechos, std::vector<std::string>(pedidas.size(), "ok"));
    for (size_t i = 0; i < entradas.size(); ++i) {
        const auto bytes = gera::BytesDe(entradas[i].conteudo);
        std::ifstream f(pasta / ("rest/p/" + std::to_string(i) + ".txt"), std::ios::binary);
        const std::string lido((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(lido, std::string(bytes.begin(), bytes.end())) << i;
    }
}
