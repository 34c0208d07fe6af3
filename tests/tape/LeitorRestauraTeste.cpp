// Restauração pelo leitor de fita sobre a unidade virtual: arquivos guardados pelas
// duas threads e pela thread principal (os que cabem num espaço do anel), com os
// mesmos resultados e as mesmas falhas, na ordem da fita com um só posicionamento; arquivos vazios
// nas versões 6 e 7; falha de CRC mantém o arquivo; cancelamento apaga; falha de uma thread
// relançada na thread principal; nomes que sairiam do destino; dados em fluxo de backup; vários
// tamanhos de bloco.
#ifndef _WIN32
#include <sys/xattr.h>
#endif
#include <zlib.h>

#include <chrono>

#include "LeitorDeFitaApoio.h"
#include "platform/Arquivos.h"

namespace {

constexpr int32_t kBloco = 16384;

struct Montagem {
    int32_t bloco = kBloco;
    uint16_t versao = 8;
    std::vector<gera::ItemDoVolume> itens;
    bool naoUsarBackupRead = true;
};

// Uma fita com um volume só; devolve onde ficou.
gera::VolumeDisposto CarregaVolume(
    UnidadeDeTeste& u, const Montagem& m, const std::vector<int64_t>& ilegiveis = {},
    std::function<void(gera::FitaGerada&, const gera::VolumeDisposto&)> estraga = {}) {
    gera::FitaSimples f;
    f.tamanhoBloco = m.bloco;
    gera::VolumeGerado v;
    v.cabecalho.versao = m.versao;
    v.cabecalho.titulo = u"Diário";
    v.naoUsarBackupRead = m.naoUsarBackupRead;
    v.itens = m.itens;
    f.volumes = {v};
    std::vector<gera::VolumeDisposto> d;
    gera::FitaGerada fita = gera::MontaFitaSimples(f, &d);
    if (estraga) {
        estraga(fita, d[0]);
    }
    u.Carrega({fita}, true, ilegiveis);
    return d[0];
}

void Prepara(TKAPTapeReader& leitor) {
    leitor.ReadBVDirEntries(1);
    leitor.BeginRestoring(1);
}

TEST(LeitorRestaura, TodosNaOrdemDaFitaComUmSoPosicionamento) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        for (int32_t bloco : {16384, 65536, 262144}) {
            SCOPED_TRACE(bloco);
            UnidadeDeTeste u(ate);
            Montagem m;
            m.bloco = bloco;
            m.itens = {Item(u"C:\\dados\\", {}, 0x10),
                       Item(u"C:\\dados\\a.txt", ConteudoDeTeste(100, 1)),
                       Item(u"C:\\dados\\grande.bin",
                            ConteudoDeTeste(3 * static_cast<size_t>(bloco) + 5, 2)),
                       Item(u"C:\\dados\\sub\\c.txt",
                            ConteudoDeTeste(static_cast<size_t>(bloco), 3), 0x21)};
            CarregaVolume(u, m);
            auto leitor = u.Abre(bloco);
            RestauraVolume(*leitor, 1, u.Destino());
            EXPECT_EQ(leitor->ComandosDePosicionamento(), 1);
            EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("C/dados/a.txt")), Texto(m.itens[1].dados));
            EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("C/dados/grande.bin")),
                      Texto(m.itens[2].dados));
            EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("C/dados/sub/c.txt")),
                      Texto(m.itens[3].dados));
            uint32_t atributos = 0;
            ASSERT_EQ(plataforma::LeAtributos(u.Destino() + u"C\\dados\\sub\\c.txt", atributos),
                      0u);
            EXPECT_EQ(atributos & 0x21u, 0x21u);
            plataforma::Busca busca;
            plataforma::DadosDeBusca dados;
            ASSERT_EQ(busca.Inicia(u.Destino() + u"C\\dados\\a.txt", dados), 0u);
            EXPECT_EQ(dados.gravacao, m.itens[1].ultimaGravacao);
        }
    }
}

TEST(LeitorRestaura, ArquivosVaziosNasVersoes6E7) {
    struct Caso {
        uint16_t versao;
        int64_t blocosDoVazio;  // quanto o arquivo vazio avança a posição
    };
    for (const Caso c : {Caso{6, 0}, Caso{7, 1}}) {
        SCOPED_TRACE(c.versao);
        UnidadeDeTeste u;
        Montagem m;
        m.versao = c.versao;
        m.itens = {Item(u"a.txt", ConteudoDeTeste(10, 1)), Item(u"vazio.txt", {}),
                   Item(u"b.txt", ConteudoDeTeste(20, 2))};
        const gera::VolumeDisposto d = CarregaVolume(u, m);
        auto leitor = u.Abre(kBloco);
        Prepara(*leitor);
        leitor->RestoreFile(u"a.txt", u.Destino(), false, true, false);
        const int64_t depoisDoPrimeiro = leitor->CurrentPos();
        EXPECT_EQ(depoisDoPrimeiro, d.posPrimeiroArquivo + 1);
        EXPECT_EQ(leitor->RestoreFile(u"vazio.txt", u.Destino(), false, true, false), 0);
        EXPECT_EQ(leitor->CurrentPos(), depoisDoPrimeiro + c.blocosDoVazio);
        leitor->RestoreFile(u"b.txt", u.Destino(), false, true, false);
        EXPECT_EQ(leitor->ComandosDePosicionamento(), 1);
        EXPECT_TRUE(std::filesystem::exists(u.DestinoNativo("vazio.txt")));
        EXPECT_EQ(std::filesystem::file_size(u.DestinoNativo("vazio.txt")), 0u);
        EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("b.txt")), Texto(m.itens[2].dados));
    }
}

TEST(LeitorRestaura, SaltarUmArquivoPosicionaDeNovo) {
    UnidadeDeTeste u;
    Montagem m;
    m.itens = {Item(u"a", ConteudoDeTeste(10, 1)), Item(u"b", ConteudoDeTeste(10, 2)),
               Item(u"c", ConteudoDeTeste(10, 3))};
    CarregaVolume(u, m);
    auto leitor = u.Abre(kBloco);
    Prepara(*leitor);
    leitor->RestoreFile(u"a", u.Destino(), false, true, false);
    leitor->RestoreFile(u"c", u.Destino(), false, true, false);
    EXPECT_EQ(leitor->ComandosDePosicionamento(), 2);
    EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("c")), Texto(m.itens[2].dados));
}

TEST(LeitorRestaura, RecusarSobrescreverNaoLeAFita) {
    UnidadeDeTeste u;
    Montagem m;
    m.itens = {Item(u"a", ConteudoDeTeste(10, 1)), Item(u"b", ConteudoDeTeste(10, 2))};
    CarregaVolume(u, m);
    std::filesystem::create_directories(u.DestinoNativo(""));
    GravaArquivoInteiro(u.DestinoNativo("a"), "antigo");
    auto leitor = u.Abre(kBloco);
    Prepara(*leitor);
    const int64_t antes = leitor->CurrentPos();
    u.porta.RespondeSobrescrita(TRespostaSobrescrita::Nao);
    EXPECT_EQ(leitor->RestoreFile(u"a", u.Destino(), false, true, false), 10);
    EXPECT_EQ(leitor->CurrentPos(), antes);
    EXPECT_EQ(leitor->ComandosDePosicionamento(), 0);
    EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("a")), "antigo");
    leitor->RestoreFile(u"b", u.Destino(), false, true, false);
    EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("b")), Texto(m.itens[1].dados));
}

TEST(LeitorRestaura, FalhaDeCrcMantemOArquivo) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        UnidadeDeTeste u(ate);
        Montagem m;
        m.itens = {Item(u"a.bin", ConteudoDeTeste(5000, 1)),
                   Item(u"b.bin", ConteudoDeTeste(10, 2))};
        CarregaVolume(u, m, {}, [](gera::FitaGerada& fita, const gera::VolumeDisposto& d) {
            // Um byte dos dados do primeiro arquivo muda depois da marca de início.
            fita.Objetos()[static_cast<size_t>(d.posPrimeiroArquivo)].bytes[200] ^= 0xFF;
        });
        auto leitor = u.Abre(kBloco);
        Prepara(*leitor);
        try {
            leitor->RestoreFile(u"a.bin", u.Destino(), false, true, false);
            ADD_FAILURE() << "devia falhar o CRC";
        } catch (const EDCLCRC& e) {
            EXPECT_EQ(e.pMsg, W("Problemas no CRC do arquivo \"") + u.Destino() +
                                  W("a.bin\". O arquivo não foi restaurado corretamente."));
        }
        EXPECT_EQ(std::filesystem::file_size(u.DestinoNativo("a.bin")), 5000u);
        // Guardado sem compressão: as datas vêm antes da conferência, e ficam.
        const auto mtime = std::chrono::file_clock::to_sys(
            std::filesystem::last_write_time(u.DestinoNativo("a.bin")));
        EXPECT_EQ(
            std::chrono::duration_cast<std::chrono::seconds>(mtime.time_since_epoch()).count(),
            static_cast<int64_t>(m.itens[0].ultimaGravacao / 10000000) - 11644473600LL);
        // O próximo arquivo ainda sai certo.
        leitor->RestoreFile(u"b.bin", u.Destino(), false, true, false);
        EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("b.bin")), Texto(m.itens[1].dados));
    }
}

TEST(LeitorRestaura, CancelarNoProgressoApagaOArquivo) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        UnidadeDeTeste u(ate);
        Montagem m;
        m.itens = {Item(u"grande.bin", ConteudoDeTeste(40 * kBloco, 1))};
        CarregaVolume(u, m);
        auto leitor = u.Abre(kBloco);
        Prepara(*leitor);
        u.porta.AbreJanelaProgresso({});
        u.porta.CancelaProgressoNaConsulta(1);
        EXPECT_THROW(leitor->RestoreFile(u"grande.bin", u.Destino(), false, true, false),
                     EUserCancel);
        EXPECT_FALSE(std::filesystem::exists(u.DestinoNativo("grande.bin")));
    }
}

TEST(LeitorRestaura, FalhaDaThreadDeLeituraSobeNaThreadPrincipalEApaga) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        UnidadeDeTeste u(ate);
        Montagem m;
        m.itens = {Item(u"a.bin", ConteudoDeTeste(6 * kBloco, 1))};
        gera::FitaSimples f;
        // O terceiro bloco de dados é ilegível.
        const int64_t posPrimeiro = 3;  // validação, cabeçalho, filemark
        CarregaVolume(u, m, {posPrimeiro + 2});
        auto leitor = u.Abre(kBloco);
        Prepara(*leitor);
        // A cópia que atravessa as threads é da família (a classe de fita não vem junto).
        try {
            leitor->RestoreFile(u"a.bin", u.Destino(), false, true, false);
            ADD_FAILURE() << "devia falhar a leitura";
        } catch (const WideException& e) {
            EXPECT_EQ(e.pMsg,
                      u"problemas ao ler um bloco da fita (_ReadingFiles)." + TextoErroWindows(23));
        }
        EXPECT_FALSE(std::filesystem::exists(u.DestinoNativo("a.bin")));
    }
}

TEST(LeitorRestaura, FalhaDaThreadDeGravacaoSobeNaThreadPrincipal) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        UnidadeDeTeste u(ate);
        Montagem m;
        m.itens = {Item(u"pasta\\a.bin", ConteudoDeTeste(3 * kBloco, 1))};
        CarregaVolume(u, m);
        std::filesystem::create_directories(u.DestinoNativo(""));
        GravaArquivoInteiro(u.DestinoNativo("pasta"), "um arquivo no lugar da pasta");
        auto leitor = u.Abre(kBloco);
        Prepara(*leitor);
        EXPECT_THROW(leitor->RestoreFile(u"pasta\\a.bin", u.Destino(), false, true, false), EFile);
        EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("pasta")), "um arquivo no lugar da pasta");
    }
}

TEST(LeitorRestaura, NomesQueSairiamDoDestinoNaoSaoGravados) {
    const std::vector<std::u16string> nomes = {u"..\\fora.txt", u"a\\..\\..\\fora.txt",
                                               u"C:\\..\\fora.txt", u"..", u"a/../../fora.txt"};
    for (const auto& nome : nomes) {
        SCOPED_TRACE(texto::ParaUtf8(nome));
        UnidadeDeTeste u;
        Montagem m;
        m.itens = {Item(nome, ConteudoDeTeste(10, 1)), Item(u"bom.txt", ConteudoDeTeste(10, 2))};
        CarregaVolume(u, m);
        auto leitor = u.Abre(kBloco);
        Prepara(*leitor);
        EXPECT_THROW(leitor->RestoreFile(nome, u.Destino(), false, true, false), EPathError);
        EXPECT_FALSE(std::filesystem::exists(u.pasta / "fora.txt"));
        leitor->RestoreFile(u"bom.txt", u.Destino(), false, true, false);  // o resto segue
        EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("bom.txt")), Texto(m.itens[1].dados));
    }
}

// Registro de fluxo de backup: cabeçalho de 20 bytes (sem nome) e os dados.
std::vector<uint8_t> FluxoDeDados(const std::vector<uint8_t>& dados) {
    std::vector<uint8_t> f(20, 0);
    f[0] = 1;  // dados
    uint64_t n = dados.size();
    for (int i = 0; i < 8; ++i) {
        f[8 + i] = static_cast<uint8_t>(n >> (8 * i));
    }
    f.insert(f.end(), dados.begin(), dados.end());
    return f;
}

TEST(LeitorRestaura, DadosEmFluxoDeBackupSaemComoOArquivo) {
    for (const int64_t ate : UnidadeDeTeste::kCaminhosDaCopia) {
        SCOPED_TRACE(ate);
        UnidadeDeTeste u(ate);
        const auto conteudo = ConteudoDeTeste(3 * kBloco + 100, 4);
        Montagem m;
        m.naoUsarBackupRead = false;
        m.itens = {Item(u"a.bin", FluxoDeDados(conteudo))};
        CarregaVolume(u, m);
        auto leitor = u.Abre(kBloco);
        Prepara(*leitor);
        EXPECT_FALSE(restauracao.naoUsarBackupWrite.load());
        leitor->RestoreFile(u"a.bin", u.Destino(), false, true, false);
        EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("a.bin")), Texto(conteudo));
    }
}

TEST(LeitorRestaura, RestaurarTodosSemPastasPelaOrdemDoDiretorio) {
    UnidadeDeTeste u;
    Montagem m;
    m.itens = {Item(u"p\\", {}, 0x10), Item(u"p\\a", ConteudoDeTeste(10, 1)),
               Item(u"p\\b", ConteudoDeTeste(10, 2))};
    CarregaVolume(u, m);
    auto leitor = u.Abre(kBloco);
    Prepara(*leitor);
    leitor->RestoreFile(u"p\\a", u.Destino(), true, false, false);
    leitor->RestoreFile(u"p\\b", u.Destino(), true, false, false);
    EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("a")), Texto(m.itens[1].dados));
    EXPECT_EQ(LeArquivoInteiro(u.DestinoNativo("b")), Texto(m.itens[2].dados));
    EXPECT_THROW(leitor->RestoreFile(u"nao-existe", u.Destino(), false, true, false), EFind);
}

TEST(LeitorRestaura, PastasComAtributosESeguranca) {
    UnidadeDeTeste u;
    Montagem m;
    const std::vector<uint8_t> seguranca = {1, 0, 4, 0x80, 20, 0, 0, 0};  // o descritor
    std::vector<uint8_t> fluxo = FluxoDeDados(seguranca);
    fluxo[0] = 3;  // registro de segurança
    gera::ItemDoVolume pasta = Item(u"p\\", {}, 0x12);
    pasta.seguranca = fluxo;
    m.itens = {pasta, Item(u"p\\q\\", {}, 0x10), Item(u"p\\q\\a", ConteudoDeTeste(10, 1))};
    CarregaVolume(u, m);
    auto leitor = u.Abre(kBloco);
    Prepara(*leitor);
    bool simParaTodos = false;
    leitor->RestoreDirectories(u.Destino(), simParaTodos);
    ASSERT_TRUE(std::filesystem::is_directory(u.DestinoNativo("p/q")));
    uint32_t atributos = 0;
    ASSERT_EQ(plataforma::LeAtributos(u.Destino() + u"p", atributos), 0u);
    EXPECT_EQ(atributos & 0x2u, 0x2u);  // oculta
#ifndef _WIN32
    std::vector<char> lido(64);
    const ssize_t n =
        getxattr(u.DestinoNativo("p").c_str(), "user.KAP.Seguranca", lido.data(), lido.size());
    if (n >= 0) {  // sistema de arquivos com atributos estendidos
        EXPECT_EQ(std::vector<uint8_t>(lido.begin(), lido.begin() + n), seguranca);
    }
#endif
    // Atributos das pastas que já existem, sem criar as que faltam.
    std::filesystem::remove(u.DestinoNativo("p/q"));
    plataforma::DefineAtributos(u.Destino() + u"p", 0x10);
    leitor->RestoreDirectoriesAtribs(u.Destino());
    EXPECT_FALSE(std::filesystem::exists(u.DestinoNativo("p/q")));
    ASSERT_EQ(plataforma::LeAtributos(u.Destino() + u"p", atributos), 0u);
    EXPECT_EQ(atributos & 0x2u, 0x2u);
}

}  // namespace
