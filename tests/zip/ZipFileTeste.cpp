// O motor TZIPFile sobre backups escritos pelo gerador de exemplos, pela porta
// roteirizada: conteúdo, datas, atributos, senha, CRC e tamanho, sobrescrita,
// pastas, nomes que sairiam do destino, partes e cancelamento.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "gera/FluxoBackup.h"
#include "gera/ZipDanos.h"
#include "gera/ZipEntrada.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "zip/ZipFile.h"

namespace fs = std::filesystem;

namespace {

std::string Texto(size_t n, uint32_t semente) {
    std::string r(n, ' ');
    uint32_t x = semente;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        r[i] = (i / 512) % 2 ? static_cast<char>(x >> 16) : static_cast<char>('a' + i % 23);
    }
    return r;
}

plataforma::FileTime FileTimeLocal(int ano, int mes, int dia, int hora, int minuto, int segundo) {
    std::tm tm{};
    tm.tm_year = ano - 1900;
    tm.tm_mon = mes - 1;
    tm.tm_mday = dia;
    tm.tm_hour = hora;
    tm.tm_min = minuto;
    tm.tm_sec = segundo;
    tm.tm_isdst = -1;
    return static_cast<plataforma::FileTime>((std::mktime(&tm) + 11644473600LL) * 10000000LL);
}

class MotorZip : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    WideString NomeZip() const { return pasta.Programa() + u"\\b.zip"; }
    WideString Destino() const { return pasta.Programa() + u"\\rest\\"; }
    fs::path Restaurado(const std::string& rel) const { return pasta / ("rest/" + rel); }

    gera::MapaZip Grava(const std::vector<gera::EntradaZip>& entradas,
                        const gera::OpcoesZip& opcoes = {}) {
        return gera::GravaZip(pasta / "b.zip", entradas, opcoes);
    }

    // Abre, lê o diretório e restaura todos os arquivos para o destino.
    void RestauraTudo(TZIPFile& zip) {
        int64_t n = 0, t = 0;
        for (const auto& e : zip.ZIPDirectory(n, t, _OnlyFiles)) {
            zip.ExtractFile(e.NomeCompleto(), Destino(), true, e.pCentralDir);
        }
    }

    plataforma::DadosDeBusca Dados(const std::string& rel) {
        plataforma::Busca busca;
        plataforma::DadosDeBusca d;
        EXPECT_EQ(busca.Inicia(plataforma::CaminhoDoPrograma(Restaurado(rel).string()), d), 0u);
        return d;
    }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

}  // namespace

TEST_F(MotorZip, RestauraCadaMetodoComDatasEAtributos) {
    std::vector<gera::EntradaZip> entradas = {
        gera::ArquivoZip(u"guardado.txt", Texto(20000, 1), gera::MetodoZip::Armazenado),
        gera::ArquivoZip(u"docs/deflate.txt", Texto(70000, 2), gera::MetodoZip::Deflate),
        gera::ArquivoZip(u"docs/vazio.txt", "", gera::MetodoZip::Deflate),
        gera::PastaZip(u"docs/"),
    };
    if (gera::ImplodeDisponivel()) {
        entradas.push_back(
            gera::ArquivoZip(u"docs/sub/implode.bin", Texto(30000, 3), gera::MetodoZip::Implode));
    }
    entradas[0].atributos = 0x21;  // somente leitura + arquivo morto
    entradas[1].ntfs =
        gera::TemposNtfs{gera::FileTime(2020, 5, 6, 7, 8, 10), gera::FileTime(2021, 1, 1, 0, 0, 0),
                         gera::FileTime(2019, 2, 3, 4, 5, 6)};
    Grava(entradas);
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    RestauraTudo(zip);
    // Antes de ler o conteúdo (a leitura muda o último acesso).
    // Hora DOS padrão do gerador (2024-01-02 03:04:06), como hora local.
    EXPECT_EQ(Dados("guardado.txt").gravacao, FileTimeLocal(2024, 1, 2, 3, 4, 6));
    EXPECT_EQ(Dados("docs/deflate.txt").gravacao, gera::FileTime(2020, 5, 6, 7, 8, 10));
    EXPECT_EQ(Dados("docs/deflate.txt").acesso, gera::FileTime(2021, 1, 1, 0, 0, 0));
    for (const auto& e : entradas) {
        if (e.EhPasta()) {
            continue;
        }
        const std::string rel = texto::ParaUtf8(e.nome);
        const auto bytes = gera::BytesDe(e.conteudo);
        EXPECT_EQ(LeArquivoInteiro(Restaurado(rel)), std::string(bytes.begin(), bytes.end()))
            << rel;
    }
    uint32_t atributos = 0;
    ASSERT_EQ(plataforma::LeAtributos(Destino() + u"guardado.txt", atributos), 0u);
    EXPECT_EQ(atributos & 0x21, 0x21u);
    EXPECT_TRUE(porta.Perguntas().empty());
    EXPECT_EQ(porta.TotalDaPesquisa(), static_cast<int64_t>(entradas.size()));
}

TEST_F(MotorZip, SenhaCertaErradaEAcentuada) {
    gera::OpcoesZip opcoes;
    opcoes.senha = u"maçã";
    Grava({gera::ArquivoZip(u"a.txt", Texto(5000, 4)),
           gera::ArquivoZip(u"b.txt", Texto(100, 5), gera::MetodoZip::Armazenado)},
          opcoes);
    {
        TZIPFile zip(NomeZip(), porta);
        zip.BeginExtracting();
        EXPECT_TRUE(zip.TemSenha());
        zip.SetSenha(u"maca");
        try {
            zip.ExtractFile(u"a.txt", Destino(), true);
            FAIL() << "senha errada aceita";
        } catch (const EDCLPassword& e) {
            EXPECT_EQ(e.Message(), u"Senha incorreta.");
        }
        EXPECT_FALSE(fs::exists(Restaurado("a.txt")));
    }
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    zip.SetSenha(u"maçã");
    RestauraTudo(zip);
    EXPECT_EQ(LeArquivoInteiro(Restaurado("a.txt")), Texto(5000, 4));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("b.txt")), Texto(100, 5));
}

// A tabela de falhas: o que é lançado e se a saída fica.
TEST_F(MotorZip, FalhasDoMembroEOQueFicaNoDisco) {
    struct Caso {
        gera::Dano dano;
        const char* esperado;
        bool arquivoFica;
    };
    const Caso casos[] = {
        {gera::Dano::CrcErrado, "EDCLCRC", true},
        {gera::Dano::DadoAlterado, "EDCLCRC", true},
        {gera::Dano::TamanhoOriginalErrado, "EDCLSize", false},
        {gera::Dano::AssinaturaLocal, "EDCLExplode", false},
        {gera::Dano::CrcNoCabecalhoLocal, "EDCLExplode", false},
    };
    for (const auto& caso : casos) {
        estado::ReiniciaTudo();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
        fs::remove_all(pasta / "rest");
        const auto mapa = Grava({gera::ArquivoZip(u"x.txt", Texto(40000, 6))});
        gera::AplicaDano(mapa, caso.dano, 0);
        TZIPFile zip(NomeZip(), porta);
        zip.BeginExtracting();
        std::string lancada = "nenhuma";
        WideString mensagem;
        try {
            zip.ExtractFile(u"x.txt", Destino(), true);
        } catch (const EDCLCRC& e) {
            lancada = "EDCLCRC";
            mensagem = e.Message();
        } catch (const EDCLSize& e) {
            lancada = "EDCLSize";
            mensagem = e.Message();
        } catch (const EDCLExplode&) {
            lancada = "EDCLExplode";
        }
        const char* nome = gera::DescricaoDe(caso.dano).nome;
        EXPECT_EQ(lancada, caso.esperado) << nome;
        EXPECT_EQ(fs::exists(Restaurado("x.txt")), caso.arquivoFica) << nome;
        if (lancada == "EDCLCRC") {
            EXPECT_EQ(mensagem,
                      W("Problemas no CRC do arquivo \"x.txt\". O arquivo não foi restaurado "
                        "corretamente."));
        } else if (lancada == "EDCLSize") {
            EXPECT_EQ(mensagem, u"Problemas no tamanho do arquivo.");
        }
    }
}

TEST_F(MotorZip, RespostasDaSobrescrita) {
    Grava({gera::ArquivoZip(u"a.txt", "novo a"), gera::ArquivoZip(u"b.txt", "novo b"),
           gera::ArquivoZip(u"c.txt", "novo c")});
    auto prepara = [&] {
        fs::create_directories(pasta / "rest");
        for (const char* n : {"a.txt", "b.txt", "c.txt"}) {
            GravaArquivoInteiro(Restaurado(n), "velho");
        }
    };
    prepara();
    {
        TZIPFile zip(NomeZip(), porta);
        zip.BeginExtracting();
        porta.RespondeSobrescrita(TRespostaSobrescrita::Nao);
        EXPECT_EQ(zip.ExtractFile(u"a.txt", Destino(), true), 6);
        EXPECT_EQ(LeArquivoInteiro(Restaurado("a.txt")), "velho");
        porta.RespondeSobrescrita(TRespostaSobrescrita::Sim);
        zip.ExtractFile(u"a.txt", Destino(), true);
        EXPECT_EQ(LeArquivoInteiro(Restaurado("a.txt")), "novo a");
        porta.RespondeSobrescrita(TRespostaSobrescrita::SimParaTodos);
        zip.ExtractFile(u"b.txt", Destino(), true);
        zip.ExtractFile(u"c.txt", Destino(), true);  // sem pergunta
        EXPECT_EQ(LeArquivoInteiro(Restaurado("c.txt")), "novo c");
        const auto perguntas = porta.PerguntasDoTipo(TTipoPergunta::Sobrescrita);
        EXPECT_EQ(perguntas.size(), 3u);
    }
    prepara();
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    porta.RespondeSobrescrita(TRespostaSobrescrita::Cancelar);
    EXPECT_THROW(zip.ExtractFile(u"a.txt", Destino(), true), EUserCancelSobrescricaoDeArquivo);
    EXPECT_EQ(LeArquivoInteiro(Restaurado("a.txt")), "velho");
}

TEST_F(MotorZip, PastasCriadasNoFimComAtributos) {
    auto vazia = gera::PastaZip(u"vazia/");
    vazia.atributos = 0x12;  // oculta
    Grava(
        {gera::ArquivoZip(u"p/a.txt", "a"), gera::PastaZip(u"p/"), vazia, gera::PastaZip(u"p/q/")});
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    RestauraTudo(zip);
    EXPECT_FALSE(fs::exists(Restaurado("vazia")));
    bool simParaTodos = false;
    zip.ExtractDirectories(Destino(), simParaTodos);
    EXPECT_TRUE(fs::is_directory(Restaurado("vazia")));
    EXPECT_TRUE(fs::is_directory(Restaurado("p/q")));
    uint32_t atributos = 0;
    ASSERT_EQ(plataforma::LeAtributos(Destino() + u"vazia", atributos), 0u);
    EXPECT_EQ(atributos & 0x12, 0x12u);
    EXPECT_EQ(Dados("vazia").gravacao, FileTimeLocal(2024, 1, 2, 3, 4, 6));
}

// Nomes com ".." ou que sairiam do destino nunca são gravados.
TEST_F(MotorZip, NomesQueSairiamDoDestinoFalhamSemTocarNada) {
    const std::vector<WideString> perigosos = {u"../fora.txt", u"a/../../fora.txt", u"..\\fora.txt",
                                               u"a/..", u"/fora.txt"};
    std::vector<gera::EntradaZip> entradas;
    for (const auto& n : perigosos) {
        entradas.push_back(gera::ArquivoZip(n, "mal"));
    }
    entradas.push_back(gera::PastaZip(u"../pastafora/"));
    entradas.push_back(gera::ArquivoZip(u"ok.txt", "bom"));
    Grava(entradas);
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    for (const auto& n : perigosos) {
        WideString listado = n;
        for (auto& c : listado) {
            c = c == u'/' ? u'\\' : c;
        }
        EXPECT_THROW(zip.ExtractFile(listado, Destino(), true), EPathError) << texto::ParaUtf8(n);
    }
    zip.ExtractFile(u"ok.txt", Destino(), true);
    porta.RespondeContinuar(TRespostaContinuar::Sim);
    bool simParaTodos = false;
    zip.ExtractDirectories(Destino(), simParaTodos);
    const auto continuar = porta.PerguntasDoTipo(TTipoPergunta::Continuar);
    ASSERT_EQ(continuar.size(), 1u);
    EXPECT_NE(continuar[0].texto.find(u"sairia da pasta de destino"), WideString::npos);
    EXPECT_FALSE(fs::exists(pasta / "fora.txt"));
    EXPECT_FALSE(fs::exists(pasta / "pastafora"));
    EXPECT_FALSE(fs::exists(pasta.Nativa().parent_path() / "fora.txt"));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("ok.txt")), "bom");
    std::vector<std::string> itens;
    for (const auto& e : fs::directory_iterator(pasta.Nativa())) {
        itens.push_back(e.path().filename().string());
    }
    std::sort(itens.begin(), itens.end());
    EXPECT_EQ(itens, (std::vector<std::string>{"KAP.ini", "b.zip", "rest"}));
}

TEST_F(MotorZip, ArquivoEmPartesEDesistenciaNaSegundaTentativa) {
    gera::OpcoesZip opcoes;
    opcoes.divisao = gera::Divisao::Partes;
    opcoes.discos = 3;
    const std::vector<gera::EntradaZip> entradas = {
        gera::ArquivoZip(u"um.txt", Texto(30000, 7), gera::MetodoZip::Armazenado),
        gera::ArquivoZip(u"dois.txt", Texto(30000, 8), gera::MetodoZip::Armazenado),
        gera::ArquivoZip(u"tres.txt", Texto(30000, 9), gera::MetodoZip::Armazenado)};
    const auto mapa = Grava(entradas, opcoes);
    ASSERT_EQ(mapa.arquivos.size(), 3u);
    {
        TZIPFile zip(NomeZip(), porta);
        zip.BeginExtracting();
        EXPECT_TRUE(zip.ZipPart());
        RestauraTudo(zip);
        EXPECT_EQ(LeArquivoInteiro(Restaurado("um.txt")), Texto(30000, 7));
        EXPECT_EQ(LeArquivoInteiro(Restaurado("tres.txt")), Texto(30000, 9));
    }
    // Cabeçalho local estragado numa parte que não é a atual: antes, o motor
    // reabria a mesma parte sem fim; agora desiste na segunda tentativa.
    gera::AplicaDano(mapa, gera::Dano::AssinaturaLocal, 0);
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    EXPECT_THROW(zip.ExtractFile(u"um.txt", Destino() + u"2\\", true), EDCLExplode);
    EXPECT_TRUE(porta.Perguntas().empty());
}

TEST_F(MotorZip, CancelarNoProgressoApagaOArquivo) {
    Grava({gera::ArquivoZip(u"grande.bin", Texto(400000, 10), gera::MetodoZip::Armazenado)});
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    porta.AbreJanelaProgresso({});
    porta.CancelaProgressoNaConsulta(2);
    EXPECT_THROW(zip.ExtractFile(u"grande.bin", Destino(), true), EUserCancel);
    EXPECT_FALSE(fs::exists(Restaurado("grande.bin")));
    EXPECT_TRUE(zip.CompressingCancelled());
}

TEST_F(MotorZip, DiretorioListaECaminhos) {
    Grava({gera::ArquivoZip(u"a/b/c.txt", "abc"), gera::PastaZip(u"a/"),
           gera::ArquivoZip(u"a/b/c.txt", "dup")});
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    int64_t n = 0, t = 0;
    const auto& arquivos = zip.ZIPDirectory(n, t, _OnlyFiles);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(t, 6);
    EXPECT_EQ(arquivos[0].pPath, u"a\\b\\");
    EXPECT_EQ(arquivos[0].pName, u"c.txt");
    int64_t n2 = -1, t2 = -1;
    EXPECT_EQ(&zip.ZIPDirectory(n2, t2, _OnlyFiles), &arquivos);
    EXPECT_EQ(n2, -1);
    EXPECT_EQ(zip.FindCentralDirectoryEntry(u"a\\b\\c.txt"), arquivos[0].pCentralDir);
    EXPECT_THROW(zip.FindCentralDirectoryEntry(u"A\\B\\C.TXT"), EFind);
    // Pela listagem cada uma das repetidas é restaurada.
    zip.ExtractFile(u"a\\b\\c.txt", Destino(), true, arquivos[1].pCentralDir);
    EXPECT_EQ(LeArquivoInteiro(Restaurado("a/b/c.txt")), "dup");
}

// A listagem aponta para os nomes do diretório central, já com "\\": cada forma de
// nome se divide certo, os nomes curtos (guardados dentro da entrada) e os longos
// continuam valendo com milhares de entradas, e depois de EndExtracting nada velho
// volta da listagem.
TEST_F(MotorZip, ListagemDivideCadaFormaDeNome) {
    struct Caso {
        const char16_t* gravado;
        const char16_t* pasta;
        const char16_t* nome;
    };
    const Caso casos[] = {
        {u"raiz.txt", u"", u"raiz.txt"},
        {u"a/", u"a\\", u""},
        {u"a/b", u"a\\", u"b"},
        {u"a/b/c.txt", u"a\\b\\", u"c.txt"},
        {u"x\\y.txt", u"x\\", u"y.txt"},
        {u"m/n\\o/p.txt", u"m\\n\\o\\", u"p.txt"},
        {u"ção/ã.txt", u"ção\\", u"ã.txt"},
    };
    std::vector<gera::EntradaZip> entradas;
    for (const Caso& c : casos) {
        const WideString n = c.gravado;
        entradas.push_back(n.back() == u'/' ? gera::PastaZip(n) : gera::ArquivoZip(n, "x"));
    }
    const WideString longa(300, u'l');
    for (int i = 0; i < 3000; ++i) {
        const WideString n = texto::Decimal(i);
        entradas.push_back(gera::ArquivoZip(i % 2 ? u"p/" + n : longa + u"/" + n, "y"));
    }
    Grava(entradas);
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    int64_t n = 0, t = 0;
    const TListaZIPEntry& lista = zip.ZIPDirectory(n, t, _AllEntries);
    ASSERT_EQ(lista.size(), entradas.size());
    for (size_t i = 0; i < std::size(casos); ++i) {
        EXPECT_EQ(lista[i].pPath, casos[i].pasta) << i;
        EXPECT_EQ(lista[i].pName, casos[i].nome) << i;
    }
    zip.ExtractFile(u"a\\b\\c.txt", Destino(), true, lista[3].pCentralDir);
    for (size_t i = std::size(casos); i < lista.size(); ++i) {
        const int k = static_cast<int>(i - std::size(casos));
        const WideString pasta = k % 2 ? u"p\\" : longa + u"\\";
        ASSERT_EQ(lista[i].pPath, pasta) << i;
        ASSERT_EQ(lista[i].pName, texto::Decimal(k)) << i;
        ASSERT_EQ(lista[i].NomeCompleto(), lista[i].pCentralDir->pFileName) << i;
    }
    zip.EndExtracting();
    EXPECT_TRUE(zip.ZIPDirectory(n, t, _AllEntries).empty());
    EXPECT_EQ(n, 0);
}

// Backup com o switch de segurança: cada membro é o fluxo de backup do arquivo.
TEST_F(MotorZip, MembrosComFluxoDeBackup) {
    gera::OpcoesZip opcoes;
    opcoes.marcador.backupACL = true;
    auto arquivo = gera::ArquivoZip(u"f.txt", "");
    arquivo.conteudo = gera::FluxoBackup()
                           .Seguranca(gera::DescritorDeSegurancaExemplo())
                           .Dados(Texto(30000, 11))
                           .Alternativo(u"extra", {1, 2, 3})
                           .ComoConteudo();
    auto pasta = gera::PastaZip(u"p/");
    pasta.seguranca = gera::BlocoDeSegurancaExemplo();
    Grava({arquivo, pasta}, opcoes);
    for (bool plano : {false, true}) {
        fs::remove_all(Restaurado(""));
        restauracao.restaurandoACL = true;
        restauracao.naoUsarBackupWrite = plano;
        TZIPFile zip(NomeZip(), porta);
        zip.BeginExtracting();
        EXPECT_TRUE(zip.BackupACL());
        zip.ExtractFile(u"f.txt", Destino(), true);
        const auto fluxo = gera::BytesDe(arquivo.conteudo);
        EXPECT_EQ(LeArquivoInteiro(Restaurado("f.txt")),
                  plano ? std::string(fluxo.begin(), fluxo.end()) : Texto(30000, 11));
        bool simParaTodos = false;
        zip.ExtractDirectories(Destino(), simParaTodos);
        EXPECT_TRUE(fs::is_directory(Restaurado("p")));
    }
}

// Disco removível: cada pedido é atendido pondo a cópia do disco pedido no lugar
// do arquivo aberto.
namespace {
class PortaDeDiscos : public TInteracaoRoteirizada {
  public:
    std::vector<fs::path> discos;
    fs::path lugar;
    uint32_t inserido = 0;
    std::vector<WideString> pedidos;

    bool PedeDisco(const TPedidoDeDisco& pedido) override {
        pedidos.push_back(pedido.texto);
        inserido = pedido.tipo == TPedidoDeDisco::Ultimo ? static_cast<uint32_t>(discos.size() - 1)
                                                         : pedido.disco;
        CopiaPorCima(discos.at(inserido), lugar);
        return true;
    }
};
}  // namespace

TEST_F(MotorZip, ArquivoEmDiscosPedeCadaDisco) {
    gera::OpcoesZip opcoes;
    opcoes.divisao = gera::Divisao::Discos;
    opcoes.discos = 3;
    const std::vector<gera::EntradaZip> entradas = {
        gera::ArquivoZip(u"um.txt", Texto(30000, 12)),
        gera::ArquivoZip(u"dois.txt", Texto(30000, 13), gera::MetodoZip::Armazenado),
        gera::ArquivoZip(u"tres.txt", Texto(30000, 14), gera::MetodoZip::Armazenado)};
    const auto mapa = Grava(entradas, opcoes);
    ASSERT_EQ(mapa.arquivos.size(), 3u);
    PortaDeDiscos discos;
    discos.discos = mapa.arquivos;
    fs::create_directories(pasta / "drive");
    discos.lugar = pasta / "drive" / "b.zip";
    fs::copy_file(mapa.arquivos.back(), discos.lugar);
    discos.inserido = 2;
    TZIPFile zip(pasta.Programa() + u"\\drive\\b.zip", discos);
    zip.BeginExtracting();
    EXPECT_FALSE(zip.ZipPart());
    int64_t n = 0, t = 0;
    for (const auto& e : zip.ZIPDirectory(n, t, _OnlyFiles)) {
        zip.ExtractFile(WideString(e.pName), Destino(), true, e.pCentralDir);
    }
    EXPECT_EQ(LeArquivoInteiro(Restaurado("um.txt")), Texto(30000, 12));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("dois.txt")), Texto(30000, 13));
    EXPECT_EQ(LeArquivoInteiro(Restaurado("tres.txt")), Texto(30000, 14));
    ASSERT_FALSE(discos.pedidos.empty());
    EXPECT_EQ(discos.pedidos[0], u"Por favor, insira o disco #1.");
}

// Destino vazio com caminhos completos: o local gravado no backup, quando a unidade
// dele está no mapa (no POSIX, Z: também).
TEST_F(MotorZip, LocalOriginalComCaminhosCompletos) {
    // "Z:\tmp\...\orig\a.txt" gravado sem os dois-pontos da unidade.
    WideString original = pasta.Programa() + u"\\orig\\a.txt";
    const WideString gravado = original.substr(0, 1) + original.substr(2);
    gera::OpcoesZip opcoes;
    opcoes.marcador.pathCompleto = true;
    Grava({gera::ArquivoZip(gravado, "no lugar"),
           gera::ArquivoZip(gravado.substr(0, gravado.size() - 5) + u"..\\..\\fora.txt", "mal")},
          opcoes);
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    EXPECT_TRUE(zip.PathCompleto());
#ifndef _WIN32
    // Sem Z: no mapa, a pasta do nome não existe para o backup: nada é gravado.
    EXPECT_THROW(zip.ExtractFile(gravado, u"", true), EFileExists);
    EXPECT_FALSE(fs::exists(pasta / "orig"));
#endif
    plataforma::MapaDeUnidades::Global().DefineUnidade(original[0], "/");
    EXPECT_EQ(zip.ExtractFile(gravado, u"", true), 8);
    EXPECT_EQ(LeArquivoInteiro(pasta / "orig" / "a.txt"), "no lugar");
    EXPECT_THROW(
        zip.ExtractFile(gravado.substr(0, gravado.size() - 5) + u"..\\..\\fora.txt", u"", true),
        EPathError);
    EXPECT_FALSE(fs::exists(pasta.Nativa().parent_path() / "fora.txt"));
}

TEST(TZIPEntry, RatioDaCompressao) {
    struct Caso {
        int64_t compactado, original;
        int esperado;
    };
    const Caso casos[] = {{25, 100, 75}, {100, 100, 0}, {150, 100, 0}, {0, 0, 0}, {1, 3, 67}};
    for (const auto& c : casos) {
        TZIPEntry e;
        e.pCompressedSize = c.compactado;
        e.pUncompressedSize = c.original;
        EXPECT_EQ(e.Ratio(), c.esperado) << c.compactado << "/" << c.original;
    }
}

TEST_F(MotorZip, ExtractFilesParaNoPrimeiroErroEArquivoInexistente) {
    EXPECT_THROW(TZIPFile(pasta.Programa() + u"\\nao-existe.zip", porta), EFileExists);
    Grava({gera::ArquivoZip(u"a.txt", "a"), gera::ArquivoZip(u"b.txt", "b")});
    TZIPFile zip(NomeZip(), porta);
    zip.BeginExtracting();
    EXPECT_THROW(zip.ExtractFiles({u"a.txt", u"nenhum.txt", u"b.txt"}, Destino(), true), EFind);
    EXPECT_EQ(LeArquivoInteiro(Restaurado("a.txt")), "a");
    EXPECT_FALSE(fs::exists(Restaurado("b.txt")));
}
