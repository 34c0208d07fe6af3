// A saída restaurada: CRC e contadores, progresso e cancelamento, limite do tamanho
// declarado (também nos dados de um fluxo de backup), sobrescrita atômica, link
// no lugar do destino e apagamento do que não foi concluído.
#include <gtest/gtest.h>
#include <unistd.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/xattr.h>
#endif
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "PastaTemporaria.h"
#include "PulaNoWindows.h"
#include "base/EstadoGlobal.h"
#include "foundation/Erros.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/CopiaDanificada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "nucleo/SaidaRestaurada.h"
#ifndef _WIN32
#include "platform/posix/ArquivosPosix.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

Bytes Sequencia(size_t n, uint32_t semente = 5) {
    Bytes r(n);
    uint32_t x = semente;
    for (auto& b : r) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return r;
}

std::string Texto(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

void Poe(Bytes& b, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// Um registro de fluxo de backup sem nome: id, atributos, tamanho (64), nome (0).
Bytes RegistroDeFluxo(uint32_t id, const Bytes& dados) {
    Bytes r;
    Poe(r, id, 4);
    Poe(r, 0, 4);
    Poe(r, dados.size(), 8);
    Poe(r, 0, 4);
    r.insert(r.end(), dados.begin(), dados.end());
    return r;
}

// Bloco esparso: deslocamento (64) e os bytes que vão nele.
Bytes BlocoEsparso(uint64_t deslocamento, const Bytes& dados) {
    Bytes corpo;
    Poe(corpo, deslocamento, 8);
    corpo.insert(corpo.end(), dados.begin(), dados.end());
    return RegistroDeFluxo(9, corpo);
}

class SaidaRestaurada : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }

    WideString Destino(const std::string& nome) const {
        return pasta.Programa() + u"\\" + texto::DeUtf8(nome);
    }
    static bool Grava(TSaidaRestaurada& s, const Bytes& b, size_t pedaco = 4096) {
        for (size_t i = 0; i < b.size(); i += pedaco) {
            if (!s.Grava(b.data() + i, std::min(pedaco, b.size() - i))) {
                return false;
            }
        }
        return true;
    }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;
};

}  // namespace

TEST_F(SaidaRestaurada, GravaComCrcContadoresETempos) {
    const Bytes dados = Sequencia(30000);
    TOpcoesDaSaida o;
    o.porta = &porta;
    o.progressoAnterior = 1000;
    o.tamanhoDeclarado = 30000;
    {
        TSaidaRestaurada s(Destino("a.bin"), o);
        ASSERT_TRUE(Grava(s, dados, 10000));
        EXPECT_EQ(s.Crc(), static_cast<uint32_t>(crc32_z(0, dados.data(), dados.size())));
        EXPECT_EQ(s.Gravados(), 30000);
        EXPECT_EQ(restauracao.totalProcessado, 31000);
        // Sem janela de progresso: as mensagens pendentes são processadas a cada gravação.
        EXPECT_EQ(porta.MensagensProcessadas(), 3);
        const plataforma::FileTime g = 132000000000000000ULL;
        s.Conclui(nullptr, nullptr, &g, plataforma::atributo::kArquivo);
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin"), Texto(dados));
    const auto mtime = fs::last_write_time(pasta / "a.bin");
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(
                              std::chrono::file_clock::to_sys(mtime).time_since_epoch())
                              .count();
    EXPECT_EQ(segundos, 132000000000000000LL / 10000000 - 11644473600LL);
}

TEST_F(SaidaRestaurada, JanelaDeProgressoRecebeOTotalEPodeCancelar) {
    porta.AbreJanelaProgresso({});
    porta.CancelaProgressoNaConsulta(2);
    TOpcoesDaSaida o;
    o.porta = &porta;
    o.progressoAnterior = 50;
    TSaidaRestaurada s(Destino("p.bin"), o);
    const Bytes pedaco = Sequencia(10);
    EXPECT_TRUE(s.Grava(pedaco.data(), pedaco.size()));
    EXPECT_FALSE(s.Grava(pedaco.data(), pedaco.size()));
    EXPECT_EQ(s.Motivo(), TStatusDecodificacao::Cancelada);
    EXPECT_TRUE(restauracao.cancelamentoPedido);
    EXPECT_EQ(porta.TamanhosParciais(), (std::vector<int64_t>{60, 70}));
    EXPECT_THROW(s.LancaFalhaDeGravacao(), EUserCancel);
}

// O que não foi concluído é apagado; um arquivo que já existia fica como estava
// até o novo estar completo, e então é trocado de uma vez.
TEST_F(SaidaRestaurada, SobrescritaAtomica) {
    const Bytes novo = Sequencia(5000, 3);
    struct Caso {
        const char* nome;
        bool existia;
        bool aceite;  // a pergunta de sobrescrita viu o existente e o usuário aceitou
        bool conclui;
        std::string esperado;  // "" : não existe
    };
    const Caso casos[] = {
        {"novo, concluído", false, false, true, Texto(novo)},
        {"novo, falhou", false, false, false, ""},
        {"existia, concluído", true, true, true, Texto(novo)},
        {"existia, falhou", true, true, false, "antigo"},
        // Apareceu depois da pergunta: ninguém aceitou substituí-lo.
        {"apareceu sem aceite, concluído", true, false, true, "antigo"},
    };
    for (const Caso& c : casos) {
        PastaDeTeste p;
        if (c.existia) {
            GravaArquivoInteiro(p / "f.txt", "antigo");
        }
        {
            TOpcoesDaSaida o;
            o.substituiExistente = c.aceite;
            TSaidaRestaurada s(p.Programa() + u"\\f.txt", o);
            ASSERT_TRUE(Grava(s, novo));
            // Enquanto grava, o existente não foi tocado.
            if (c.existia) {
                EXPECT_EQ(LeArquivoInteiro(p / "f.txt"), "antigo") << c.nome;
            }
            if (c.conclui && c.existia && !c.aceite) {
                EXPECT_THROW(s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo),
                             EAlreadyExists)
                    << c.nome;
            } else if (c.conclui) {
                s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
            }
        }
        if (c.esperado.empty()) {
            EXPECT_FALSE(fs::exists(p / "f.txt")) << c.nome;
            EXPECT_TRUE(ItensDaPasta(p.Nativa()).empty()) << c.nome;
        } else {
            EXPECT_EQ(LeArquivoInteiro(p / "f.txt"), c.esperado) << c.nome;
            EXPECT_EQ(ItensDaPasta(p.Nativa()), std::vector<std::string>{"f.txt"}) << c.nome;
        }
    }
}

// Um link simbólico no lugar do destino (mesmo quebrado) nunca é seguido: o
// arquivo restaurado toma o lugar do link e o alvo fica intacto.
TEST_F(SaidaRestaurada, LinkNoLugarDoDestinoNaoESeguido) {
    KAP_PULA_NO_WINDOWS(kSemLinksNoWindows);
    PastaDeTeste fora;
    GravaArquivoInteiro(fora / "alvo.txt", "de fora");
    for (const std::string alvo : {"alvo.txt", "nao-existe.txt"}) {
        PastaDeTeste p;
        fs::create_symlink(fora / alvo, p / "f.txt");
        {
            TOpcoesDaSaida o;
            o.substituiExistente = true;  // a pergunta viu o link e o usuário aceitou
            TSaidaRestaurada s(p.Programa() + u"\\f.txt", o);
            ASSERT_TRUE(Grava(s, Sequencia(100)));
            s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
        }
        EXPECT_FALSE(fs::is_symlink(p / "f.txt")) << alvo;
        EXPECT_EQ(LeArquivoInteiro(p / "f.txt"), Texto(Sequencia(100))) << alvo;
        EXPECT_EQ(LeArquivoInteiro(fora / "alvo.txt"), "de fora");
        EXPECT_FALSE(fs::exists(fora / "nao-existe.txt"));
    }
}

// Um CRC que não confere fica com o arquivo restaurado, mas nunca no lugar de um
// arquivo que já estava no destino: a cópia danificada fica ao lado, com um nome
// livre que diz que está danificada, e a mensagem diz onde.
TEST_F(SaidaRestaurada, CrcErradoFicaComOArquivoSemTrocarOExistente) {
    const Bytes restaurado = Sequencia(64);
    const plataforma::FileTime tempo = 132000000000000000ULL;
    struct Caso {
        const char* nome;
        const char* destino;
        std::vector<std::string> antes;  // já na pasta antes da restauração
        bool apareceDurante;             // o destino aparece enquanto a saída grava
        bool comTempos;
        const char* copia;  // nulo: fica com o nome do destino
    };
    const Caso casos[] = {
        {"sem arquivo no destino", "crc.bin", {}, false, false, nullptr},
        {"sem arquivo, com os tempos", "crc.bin", {}, false, true, nullptr},
        {"existente", "crc.bin", {"crc.bin"}, false, false, "crc (danificado).bin"},
        {"existente, com os tempos", "crc.bin", {"crc.bin"}, false, true, "crc (danificado).bin"},
        {"primeira cópia já tomada",
         "crc.bin",
         {"crc.bin", "crc (danificado).bin"},
         false,
         false,
         "crc (danificado 2).bin"},
        {"sem extensão", "LEIAME", {"LEIAME"}, false, false, "LEIAME (danificado)"},
        {"aparece enquanto grava", "crc.bin", {}, true, false, "crc (danificado).bin"},
    };
    for (const Caso& c : casos) {
        PastaDeTeste p;
        for (const std::string& nome : c.antes) {
            GravaArquivoInteiro(p / nome, "antigo " + nome);
        }
        const WideString destino = p.Programa() + u"\\" + texto::DeUtf8(c.destino);
        std::optional<fs::file_time_type> mtimeAntigo;
        if (!c.antes.empty()) {
            fs::last_write_time(p / c.destino, fs::file_time_type::clock::now() - 48h);
            mtimeAntigo = fs::last_write_time(p / c.destino);
        }
        WideString mensagem;
        bool aoLado = false;
        {
            TSaidaRestaurada s(destino, {});
            ASSERT_TRUE(Grava(s, restaurado));
            if (c.apareceDurante) {
                GravaArquivoInteiro(p / c.destino, "antigo " + std::string(c.destino));
            }
            try {
                s.MantemELancaCrc(u"texto do CRC.", nullptr, nullptr,
                                  c.comTempos ? &tempo : nullptr);
            } catch (const EDCLCRCAoLado& e) {
                aoLado = true;
                mensagem = e.Message();
                EXPECT_EQ(e.Message(), u"texto do CRC." + e.Complemento()) << c.nome;
            } catch (const EDCLCRC& e) {
                mensagem = e.Message();
            }
        }
        const std::string onde = c.copia ? c.copia : c.destino;
        EXPECT_EQ(LeArquivoInteiro(p / onde), Texto(restaurado)) << c.nome;
        if (c.comTempos) {
            const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::file_clock::to_sys(fs::last_write_time(p / onde))
                                          .time_since_epoch())
                                      .count();
            EXPECT_EQ(segundos, 132000000000000000LL / 10000000 - 11644473600LL) << c.nome;
        }
        std::vector<std::string> esperados = c.antes;
        esperados.push_back(onde);
        if (c.apareceDurante) {
            esperados.push_back(c.destino);
        }
        std::sort(esperados.begin(), esperados.end());
        esperados.erase(std::unique(esperados.begin(), esperados.end()), esperados.end());
        EXPECT_EQ(ItensDaPasta(p.Nativa()), esperados) << c.nome;  // nem temporário
        EXPECT_EQ(aoLado, c.copia != nullptr) << c.nome;
        if (!c.copia) {
            EXPECT_EQ(mensagem, u"texto do CRC.") << c.nome;
            continue;
        }
        // O existente ficou como era, bytes e data.
        EXPECT_EQ(LeArquivoInteiro(p / c.destino), "antigo " + std::string(c.destino)) << c.nome;
        if (mtimeAntigo) {
            EXPECT_EQ(fs::last_write_time(p / c.destino), *mtimeAntigo) << c.nome;
        }
        const WideString copia = p.Programa() + u"\\" + texto::DeUtf8(c.copia);
        EXPECT_EQ(mensagem, u"texto do CRC. A cópia danificada ficou em \"" + copia +
                                W("\"; o arquivo existente não foi alterado."))
            << c.nome;
    }
}

// Um nome já no limite do sistema de arquivos não tem onde pôr a marca: a cópia
// danificada não fica, e o existente continua intacto.
TEST_F(SaidaRestaurada, CrcErradoSemNomeParaACopia) {
    KAP_PULA_NO_WINDOWS(
        "sob o Wine um nome longo demais responde \"caminho não encontrado\" "
        "(o Windows responde 206, como o Linux)");
    const std::string nome = std::string(250, 'n') + ".bin";
    GravaArquivoInteiro(pasta / nome, "antigo");
    try {
        TSaidaRestaurada s(Destino(nome), {});
        ASSERT_TRUE(Grava(s, Sequencia(64)));
        s.MantemELancaCrc(u"CRC.");
    } catch (const EDCLCRCAoLado& e) {
        EXPECT_EQ(e.Message(), W("CRC. O arquivo existente não foi alterado."));
    } catch (const WideException& e) {
        ADD_FAILURE() << typeid(e).name() << ": " << e.what();
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / nome), "antigo");
    EXPECT_EQ(ItensDaPasta(pasta.Nativa()), std::vector<std::string>{nome});
}

TEST(NomeDaCopiaDanificada, AntesDaExtensaoDoNome) {
    const struct {
        const char16_t* destino;
        unsigned numero;
        const char16_t* copia;
    } casos[] = {
        {u"Z:\\r\\a.txt", 1, u"Z:\\r\\a (danificado).txt"},
        {u"Z:\\r\\a.txt", 2, u"Z:\\r\\a (danificado 2).txt"},
        {u"Z:\\r\\a.tar.gz", 1, u"Z:\\r\\a.tar (danificado).gz"},
        {u"Z:\\r.d\\LEIAME", 1, u"Z:\\r.d\\LEIAME (danificado)"},
        {u"Z:\\r\\.perfil", 3, u"Z:\\r\\.perfil (danificado 3)"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(NomeDaCopiaDanificada(c.destino, c.numero), c.copia);
    }
}

// Um arquivo novo só aparece com o nome dele quando está completo, e só toma um
// nome livre: um arquivo que surgiu ali durante a gravação nunca é substituído.
TEST_F(SaidaRestaurada, ArquivoNovoSoTomaONomeQuandoCompletoELivre) {
    PastaDeTeste p;
    const WideString destino = p.Programa() + u"\\novo.bin";
    {
        TSaidaRestaurada s(destino, {});
        ASSERT_TRUE(Grava(s, Sequencia(5000)));
        EXPECT_FALSE(fs::exists(p / "novo.bin")) << "o nome final já tem dados incompletos";
        GravaArquivoInteiro(p / "novo.bin", "de outro");
        EXPECT_THROW(s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo),
                     EAlreadyExists);
    }
    EXPECT_EQ(LeArquivoInteiro(p / "novo.bin"), "de outro");
    EXPECT_EQ(ItensDaPasta(p.Nativa()), std::vector<std::string>{"novo.bin"});
}

#ifndef _WIN32
namespace {

std::optional<std::string> LeXattr(const fs::path& p, const char* nome) {
    char buf[256];
    const ssize_t n = lgetxattr(p.c_str(), nome, buf, sizeof buf);
    if (n < 0) {
        return std::nullopt;
    }
    return std::string(buf, static_cast<size_t>(n));
}

bool PoeXattr(const fs::path& p, const char* nome, const std::string& valor) {
    return lsetxattr(p.c_str(), nome, valor.data(), valor.size(), 0) == 0;
}

}  // namespace
#endif

// Sobrescrever o arquivo de outro usuário (como root) não o entrega ao root nem o
// abre a todos: o novo fica com o dono, o grupo, os bits de permissão e os
// atributos estendidos do antigo, menos os que a própria restauração grava; o
// somente leitura do membro ainda vale. Também a cópia danificada ao lado de um
// arquivo privado. Um link no lugar do destino não empresta nada do alvo.
TEST_F(SaidaRestaurada, SobrescritaFicaComDonoModoEAtributosDoAntigo) {
#ifdef _WIN32
    GTEST_SKIP() << "dono e bits de permissão são do POSIX; no Windows a segurança do arquivo "
                    "novo segue as regras do sistema";
#else
    if (geteuid() != 0) {
        GTEST_SKIP() << "dar o arquivo a outro usuário pede root";
    }
    constexpr uid_t kOutro = 1234;
    constexpr gid_t kGrupo = 4321;
    struct Caso {
        const char* nome;
        mode_t modo;
        bool link;            // o antigo está atrás de um link no lugar do destino
        bool somenteLeitura;  // atributo do membro
        bool crcErrado;       // a cópia danificada fica ao lado
        bool herda;
        mode_t esperado;
    };
    const Caso casos[] = {
        {"privado de outro usuário", 0600, false, false, false, true, 0600},
        {"com o somente leitura do membro", 0640, false, true, false, true, 0440},
        {"antigo somente leitura, membro não", 0444, false, false, false, true, 0644},
        {"cópia danificada ao lado", 0600, false, false, true, true, 0600},
        {"link no lugar do destino", 0600, true, false, false, false, 0},
    };
    for (const Caso& c : casos) {
        PastaDeTeste p;
        PastaDeTeste fora;
        const fs::path antigo = c.link ? fora / "alvo" : p / "f.txt";
        GravaArquivoInteiro(antigo, "antigo");
        const bool comXattr = PoeXattr(antigo, "user.nota", "guardada") &&
                              PoeXattr(antigo, "user.DOSATTRIB", "0x2") &&
                              PoeXattr(antigo, "user.DosStream.velho:$DATA", "x");
        ASSERT_EQ(chown(antigo.c_str(), kOutro, kGrupo), 0) << c.nome;
        ASSERT_EQ(chmod(antigo.c_str(), c.modo), 0) << c.nome;
        if (c.link) {
            fs::create_symlink(antigo, p / "f.txt");
        }
        const uint32_t atributos = plataforma::atributo::kArquivo |
                                   (c.somenteLeitura ? plataforma::atributo::kSomenteLeitura : 0);
        fs::path novo = p / "f.txt";
        {
            TOpcoesDaSaida o;
            o.substituiExistente = true;
            TSaidaRestaurada s(p.Programa() + u"\\f.txt", o);
            ASSERT_TRUE(Grava(s, Sequencia(100)));
            if (c.crcErrado) {
                EXPECT_THROW(s.MantemELancaCrc(u"CRC."), EDCLCRCAoLado);
                novo = p / "f (danificado).txt";
            } else {
                s.Conclui(nullptr, nullptr, nullptr, atributos);
            }
        }
        struct stat st {};
        ASSERT_EQ(lstat(novo.c_str(), &st), 0) << c.nome;
        ASSERT_TRUE(S_ISREG(st.st_mode)) << c.nome;
        EXPECT_EQ(LeArquivoInteiro(novo), Texto(Sequencia(100))) << c.nome;
        if (!c.herda) {
            EXPECT_EQ(st.st_uid, 0u) << c.nome;
            EXPECT_FALSE(LeXattr(novo, "user.nota").has_value()) << c.nome;
            EXPECT_EQ(LeArquivoInteiro(fora / "alvo"), "antigo") << c.nome;
            continue;
        }
        EXPECT_EQ(st.st_uid, kOutro) << c.nome;
        EXPECT_EQ(st.st_gid, kGrupo) << c.nome;
        EXPECT_EQ(st.st_mode & 07777, c.esperado) << c.nome;
        if (comXattr) {
            EXPECT_EQ(LeXattr(novo, "user.nota"), "guardada") << c.nome;
            EXPECT_FALSE(LeXattr(novo, "user.DosStream.velho:$DATA").has_value()) << c.nome;
            // Os atributos Windows são os do membro (nenhum na cópia danificada).
            EXPECT_NE(LeXattr(novo, "user.DOSATTRIB"), "0x2") << c.nome;
        }
    }
#endif
}

// Mais bytes que o declarado: recusados (PrecisaSaida), e o arquivo some. No fluxo
// de backup o limite vale para os dados do arquivo, blocos esparsos inclusive.
// O temporário que vai substituir um arquivo privado já nasce com o modo dele:
// nenhum byte fica num arquivo que outros possam ler enquanto a restauração grava.
TEST_F(SaidaRestaurada, TemporarioDaSobrescritaNasceComOModoDoAntigo) {
#ifdef _WIN32
    GTEST_SKIP() << "bits de permissão são do POSIX";
#else
    GravaArquivoInteiro(pasta / "cofre.kdbx", "antigo");
    fs::permissions(pasta / "cofre.kdbx", fs::perms::owner_read | fs::perms::owner_write);
    TOpcoesDaSaida o;
    o.substituiExistente = true;
    TSaidaRestaurada s(Destino("cofre.kdbx"), o);
    std::optional<fs::path> temporario;
    for (const auto& e : fs::directory_iterator(pasta.Nativa())) {
        if (e.path().filename() != "cofre.kdbx") {
            temporario = e.path();
        }
    }
    ASSERT_TRUE(temporario.has_value());
    struct stat st {};
    ASSERT_EQ(stat(temporario->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
}

// Um fluxo de backup que para no meio de um registro não é um arquivo inteiro:
// Conclui recusa como dados danificados e nada fica com o nome do destino.
TEST_F(SaidaRestaurada, FluxoDeBackupCortadoNoMeioDeUmRegistroNaoConclui) {
    Bytes fluxo = RegistroDeFluxo(1, Sequencia(100, 2));
    for (size_t corte : {size_t{10}, fluxo.size() - 1}) {
        TOpcoesDaSaida o;
        o.gravacaoDeBackup = true;
        {
            TSaidaRestaurada s(Destino("cortado.bin"), o);
            ASSERT_TRUE(Grava(s, Bytes(fluxo.begin(), fluxo.begin() + static_cast<long>(corte))));
            EXPECT_THROW(s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo),
                         EDCLExplode)
                << corte;
        }
        EXPECT_TRUE(ItensDaPasta(pasta.Nativa()).empty()) << corte;
    }
}

// Um fluxo esparso de ZIP (sem o tamanho original) num destino que não guarda
// buracos para a entrada dizendo por quê, não como dados danificados.
TEST_F(SaidaRestaurada, DestinoSemBuracosDizQueNaoGuardaEsparsos) {
#ifdef _WIN32
    GTEST_SKIP() << "a gravação de backup é a do sistema";
#else
    Bytes fluxo = RegistroDeFluxo(1, Sequencia(10, 1));
    const Bytes esparso = BlocoEsparso(16u << 20, Sequencia(4096, 2));
    fluxo.insert(fluxo.end(), esparso.begin(), esparso.end());
    plataforma::posix::ArquivosSemBuracos semBuracos;
    TOpcoesDaSaida o;
    o.gravacaoDeBackup = true;
    {
        TSaidaRestaurada s(Destino("esparso.bin"), o);
        EXPECT_FALSE(Grava(s, fluxo));
        EXPECT_THROW(s.LancaFalhaDeGravacao(), EDestinoSemEsparsos);
    }
    EXPECT_TRUE(ItensDaPasta(pasta.Nativa()).empty());
#endif
}

TEST_F(SaidaRestaurada, TamanhoDeclaradoLimitaASaida) {
    const Bytes conteudo = Sequencia(1000, 4);
    struct Caso {
        const char* nome;
        bool backup;
        Bytes bytes;
        int64_t declarado;
        bool aceita;
        TStatusDecodificacao motivo;
    };
    const Caso casos[] = {
        {"simples no limite", false, conteudo, 1000, true, TStatusDecodificacao::Concluida},
        {"simples além", false, conteudo, 999, false, TStatusDecodificacao::PrecisaSaida},
        {"fluxo com os dados no limite", true, RegistroDeFluxo(1, conteudo), 1000, true,
         TStatusDecodificacao::Concluida},
        {"fluxo com dados além", true, RegistroDeFluxo(1, conteudo), 999, false,
         TStatusDecodificacao::DadosInvalidos},
        {"bloco esparso longe", true, BlocoEsparso(1ULL << 40, conteudo), 4096, false,
         TStatusDecodificacao::DadosInvalidos},
        {"bloco esparso vazio longe", true, BlocoEsparso(1ULL << 40, {}), 4096, false,
         TStatusDecodificacao::DadosInvalidos},
        {"bloco esparso dentro", true, BlocoEsparso(3000, conteudo), 4000, true,
         TStatusDecodificacao::Concluida},
    };
    for (const Caso& c : casos) {
        PastaDeTeste p;
        TOpcoesDaSaida o;
        o.gravacaoDeBackup = c.backup;
        o.tamanhoDeclarado = c.declarado;
        {
            TSaidaRestaurada s(p.Programa() + u"\\l.bin", o);
            EXPECT_EQ(Grava(s, c.bytes, 333), c.aceita) << c.nome;
            EXPECT_EQ(s.Motivo(), c.motivo) << c.nome;
            if (c.aceita) {
                s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
            }
        }
        EXPECT_EQ(fs::exists(p / "l.bin"), c.aceita) << c.nome;
        if (c.aceita) {
            EXPECT_LE(fs::file_size(p / "l.bin"), static_cast<uint64_t>(c.declarado)) << c.nome;
        }
    }
}

TEST_F(SaidaRestaurada, GravacaoDeBackupExtraiOsDadosDoFluxo) {
    const Bytes conteudo = Sequencia(25000, 2);
    const Bytes fluxo = RegistroDeFluxo(1, conteudo);
    TOpcoesDaSaida o;
    o.gravacaoDeBackup = true;
    o.abridorDeBackup = true;
    {
        TSaidaRestaurada s(Destino("b.bin"), o);
        ASSERT_TRUE(Grava(s, fluxo, 7));
        // A CRC é a dos bytes recebidos (o fluxo), como gravada no backup.
        EXPECT_EQ(s.Crc(), static_cast<uint32_t>(crc32_z(0, fluxo.data(), fluxo.size())));
        s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
    }
    EXPECT_EQ(LeArquivoInteiro(pasta / "b.bin"), Texto(conteudo));
}

TEST_F(SaidaRestaurada, CriacaoQueFalhaLancaComONomeDoDestino) {
    try {
        TSaidaRestaurada s(Destino("nao-existe\\x.bin"), {});
        FAIL() << "criou numa pasta que não existe";
    } catch (const EFile& e) {
        EXPECT_NE(e.Message().find(u"x.bin"), WideString::npos);
    }
}

// Uma falha de gravação não passa para o arquivo seguinte: cada saída tem o seu
// estado (não há indicador do processo).
TEST_F(SaidaRestaurada, FalhaDeUmaSaidaNaoAfetaAProxima) {
    const Bytes dados = Sequencia(100);
    {
        TOpcoesDaSaida o;
        o.tamanhoDeclarado = 10;
        TSaidaRestaurada s(Destino("1.bin"), o);
        EXPECT_FALSE(Grava(s, dados));
    }
    TSaidaRestaurada s(Destino("2.bin"), {});
    EXPECT_TRUE(Grava(s, dados));
    s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
    EXPECT_EQ(LeArquivoInteiro(pasta / "2.bin"), Texto(dados));
}

// Na gravação de backup o fluxo recebido não passa de tamanhoDoFluxo (o tamanho do
// membro): o que passa é recusado e o arquivo some.
TEST_F(SaidaRestaurada, FluxoDeBackupLimitadoPeloTamanhoDoFluxo) {
    const Bytes fluxo = RegistroDeFluxo(1, Sequencia(1000, 6));
    for (int64_t limite : {int64_t{1019}, int64_t{1020}}) {
        TOpcoesDaSaida o;
        o.gravacaoDeBackup = true;
        o.tamanhoDoFluxo = limite;
        const bool cabe = limite >= static_cast<int64_t>(fluxo.size());
        {
            TSaidaRestaurada s(Destino("f.bin"), o);
            EXPECT_EQ(Grava(s, fluxo, 333), cabe) << limite;
            if (cabe) {
                s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
            } else {
                EXPECT_EQ(s.Motivo(), TStatusDecodificacao::PrecisaSaida);
            }
        }
        EXPECT_EQ(fs::exists(pasta / "f.bin"), cabe) << limite;
        fs::remove(pasta / "f.bin");
    }
}

// O fluxo alternativo grande vai para o arquivo ao lado, com o nome final do
// destino também quando os bytes vão para um temporário (o destino existia), e só
// depois de Conclui; sem Conclui, nada fica.
TEST_F(SaidaRestaurada, FluxoAlternativoAoLadoSoComOArquivoNoLugar) {
    KAP_PULA_NO_WINDOWS(kSemXattrNoWindows);
    Bytes nome;
    for (char16_t c : std::u16string(u":grande:$DATA")) {
        Poe(nome, c, 2);
    }
    Bytes alternativo;
    Poe(alternativo, 4, 4);
    Poe(alternativo, 0, 4);
    Poe(alternativo, 70000, 8);
    Poe(alternativo, nome.size(), 4);
    alternativo.insert(alternativo.end(), nome.begin(), nome.end());
    const Bytes grande = Sequencia(70000, 8);
    alternativo.insert(alternativo.end(), grande.begin(), grande.end());
    Bytes fluxo = RegistroDeFluxo(1, Sequencia(10, 1));
    fluxo.insert(fluxo.end(), alternativo.begin(), alternativo.end());
    TOpcoesDaSaida o;
    o.gravacaoDeBackup = true;
    o.substituiExistente = true;  // com o existente, o usuário aceitou substituí-lo
    for (bool existia : {false, true}) {
        for (bool conclui : {false, true}) {
            const std::string rotulo = std::string(existia ? "existia" : "novo") +
                                       (conclui ? ", concluído" : ", sem concluir");
            fs::remove(pasta / "f.bin");
            if (existia) {
                GravaArquivoInteiro(pasta / "f.bin", "antigo");
            }
            {
                TSaidaRestaurada s(Destino("f.bin"), o);
                ASSERT_TRUE(Grava(s, fluxo, 4000)) << rotulo;
                EXPECT_FALSE(fs::exists(pasta / "f.bin:grande")) << rotulo;
                if (conclui) {
                    s.Conclui(nullptr, nullptr, nullptr, plataforma::atributo::kArquivo);
                    EXPECT_FALSE(s.Perdas().Alguma()) << rotulo;
                }
            }
            EXPECT_EQ(fs::exists(pasta / "f.bin:grande"), conclui) << rotulo;
            if (conclui) {
                EXPECT_EQ(LeArquivoInteiro(pasta / "f.bin:grande"), Texto(grande)) << rotulo;
            }
            const std::vector<std::string> esperados =
                conclui
                    ? std::vector<std::string>{"f.bin", "f.bin:grande"}
                    : (existia ? std::vector<std::string>{"f.bin"} : std::vector<std::string>{});
            EXPECT_EQ(ItensDaPasta(pasta.Nativa()), esperados) << rotulo;
            fs::remove(pasta / "f.bin:grande");
        }
    }
}
