// Códigos Windows que as chamadas de arquivo respondem, em situações reais.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "PastaTemporaria.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/posix/ArquivosPosix.h"

using namespace plataforma;
namespace fs = std::filesystem;

namespace {

// Builds a small folder with a plain file, a non-empty folder and a read-only file. Tests reach it
// through P, which turns a suffix such as "\\arq.txt" into a full program path.
class ArquivosErros : public ::testing::Test {
  protected:
    // Also called by hand between the turns of a test, so it has to work on a folder that already
    // holds some of these items, once ro.txt is out of the way.
    void SetUp() override {
        // The cases that expect 3 for C: and 53 for \\srv\sh need a map with neither of them,
        // whatever an earlier test mapped.
        MapaDeUnidades::Global().Reinicia();
        GravaArquivoInteiro(pasta / "arq.txt", "abc");
        fs::create_directory(pasta / "cheia");
        GravaArquivoInteiro(pasta / "cheia" / "x", "1");
        GravaArquivoInteiro(pasta / "ro.txt", "r");
        fs::permissions(pasta / "ro.txt", fs::perms::owner_read | fs::perms::group_read);
    }
    void TearDown() override { MapaDeUnidades::Global().Reinicia(); }

  public:
    // Public because the lambdas in the case table take an ArquivosErros&: a derived test class
    // cannot reach protected members through a reference to its base.
    WideString P(const char* resto) const { return pasta.Programa() + W(resto); }

    // Returns only the code of the opening; the Arquivo is local and ends with the call. Tests
    // that need the file to stay open declare their own.
    uint32_t Abre(const WideString& c, Acesso a, Criacao cr,
                  Compartilhamento comp = Compartilhamento::Leitura) {
        Arquivo f;
        return Arquivo::Abre(c, a, comp, cr, f);
    }

    PastaDeTeste pasta;
};

struct Caso {
    const char* nome;
    // Kept as a function so the call runs inside the loop, at its turn, and can first set up its
    // own situation, such as a file held open.
    std::function<uint32_t(ArquivosErros&)> chamada;
    uint32_t esperado;
};

TEST_F(ArquivosErros, SituacoesReaisDaoOCodigoDoWindows) {
    // 300 characters pass the 255 bytes Linux allows for one name, which gives ENAMETOOLONG and so
    // 206.
    const WideString longo = WideString(300, u'n');
    // The cases share one folder with no reset between them; that works because each expects an
    // error and so should change nothing. A missing last component answers 2, while a missing or
    // non-folder parent answers 3. A case that succeeds would need its own folder or a clean-up.
    const Caso casos[] = {
        {"arquivo que falta",
         [](auto& t) { return t.Abre(t.P("\\falta.txt"), Acesso::Leitura, Criacao::SoExistente); },
         2},
        {"pasta-mãe que falta",
         [](auto& t) { return t.Abre(t.P("\\nao\\a.txt"), Acesso::Leitura, Criacao::SoExistente); },
         3},
        {"criar em pasta que falta",
         [](auto& t) { return t.Abre(t.P("\\nao\\a.txt"), Acesso::Escrita, Criacao::CriaSempre); },
         3},
        {"arquivo no meio do caminho",
         [](auto& t) { return t.Abre(t.P("\\arq.txt\\a"), Acesso::Leitura, Criacao::SoExistente); },
         3},
        {"criar novo que existe",
         [](auto& t) { return t.Abre(t.P("\\arq.txt"), Acesso::Escrita, Criacao::CriaNovo); }, 80},
        {"escrever em somente leitura",
         [](auto& t) { return t.Abre(t.P("\\ro.txt"), Acesso::Escrita, Criacao::SoExistente); }, 5},
        {"recriar somente leitura",
         [](auto& t) {
             return t.Abre(t.P("\\ro.txt"), Acesso::LeituraEscrita, Criacao::CriaSempre);
         },
         5},
        {"pasta sem semântica de backup",
         [](auto& t) { return t.Abre(t.P("\\cheia"), Acesso::Leitura, Criacao::SoExistente); }, 5},
        {"nome longo demais",
         [longo](auto& t) {
             return t.Abre(t.P("\\") + longo, Acesso::Escrita, Criacao::CriaSempre);
         },
         206},
        {"criar pasta que existe", [](auto& t) { return CriaPastaDoSistema(t.P("\\cheia")); }, 183},
        {"criar pasta sem a mãe", [](auto& t) { return CriaPastaDoSistema(t.P("\\nao\\sub")); }, 3},
        {"remover pasta não vazia", [](auto& t) { return RemovePastaDoSistema(t.P("\\cheia")); },
         145},
        {"remover pasta que falta", [](auto& t) { return RemovePastaDoSistema(t.P("\\nao")); }, 2},
        {"remover arquivo como pasta",
         [](auto& t) { return RemovePastaDoSistema(t.P("\\arq.txt")); }, 267},
        {"apagar arquivo que falta", [](auto& t) { return ApagaArquivoDoSistema(t.P("\\falta")); },
         2},
        {"apagar pasta como arquivo", [](auto& t) { return ApagaArquivoDoSistema(t.P("\\cheia")); },
         5},
        {"apagar somente leitura", [](auto& t) { return ApagaArquivoDoSistema(t.P("\\ro.txt")); },
         5},
        {"renomear para existente",
         [](auto& t) { return RenomeiaArquivo(t.P("\\ro.txt"), t.P("\\arq.txt")); }, 183},
        {"renomear o que falta",
         [](auto& t) { return RenomeiaArquivo(t.P("\\falta"), t.P("\\b")); }, 2},
        {"atributos do que falta",
         [](auto& t) {
             uint32_t a;
             return LeAtributos(t.P("\\falta"), a);
         },
         2},
        {"tempos do que falta",
         [](auto& t) {
             FileTime f = 1;
             return DefineTempos(t.P("\\nao\\x"), nullptr, &f, nullptr);
         },
         3},
        {"unidade não mapeada",
         [](auto& t) { return t.Abre(u"C:\\a.txt", Acesso::Leitura, Criacao::SoExistente); }, 3},
        {"compartilhamento não mapeado",
         [](auto& t) {
             return t.Abre(u"\\\\srv\\sh\\a.txt", Acesso::Leitura, Criacao::SoExistente);
         },
         53},
        {"longo de compartilhamento não mapeado",
         [](auto& t) {
             return t.Abre(u"\\\\?\\UNC\\srv\\sh\\a", Acesso::Leitura, Criacao::SoExistente);
         },
         53},
        {"segunda abertura de um exclusivo",
         [](auto& t) {
             // The first opening must stay alive while the second is tried, so f is held until the
             // lambda returns. If the first one failed, the second would meet no conflict and the
             // case would report it.
             Arquivo f;
             Arquivo::Abre(t.P("\\arq.txt"), Acesso::Leitura, Compartilhamento::Nenhum,
                           Criacao::SoExistente, f);
             return t.Abre(t.P("\\arq.txt"), Acesso::Leitura, Criacao::SoExistente);
         },
         32},
        {"exclusivo de um já aberto",
         [](auto& t) {
             // The reverse conflict: the holder allows readers, but the newcomer asks to share
             // with nobody, so its own request clashes with the opening that already exists.
             Arquivo f;
             Arquivo::Abre(t.P("\\arq.txt"), Acesso::Leitura, Compartilhamento::Leitura,
                           Criacao::SoExistente, f);
             return t.Abre(t.P("\\arq.txt"), Acesso::Leitura, Criacao::SoExistente,
                           Compartilhamento::Nenhum);
         },
         32},
        {"disco cheio",
         [](auto&) {
             // /dev/full opens normally and refuses each write with ENOSPC, so the 112 has to come
             // from Grava. An opening error is returned as it is, to show up as a wrong code.
             Arquivo f;
             uint32_t r = Arquivo::Abre(u"Z:\\dev\\full", Acesso::Escrita,
                                        Compartilhamento::LeituraEscrita, Criacao::SoExistente, f);
             if (r)
                 return r;
             uint32_t gravados = 0;
             return f.Grava("abcd", 4, gravados);
         },
         112},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(caso.chamada(*this), caso.esperado) << caso.nome;
    }
}

// Onde o núcleo recusa RENAME_NOREPLACE (NFS, CIFS, FUSE), renomear continua sem
// substituir nada e o nome antigo some: a origem não fica como segundo link.
TEST_F(ArquivosErros, RenomearSemRenomeacaoExclusivaNaoSubstitui) {
    struct CasoDeRenomear {
        const char* nome;
        const char* de;
        const char* para;
        uint32_t esperado;
        const char* conteudoNoDestino;  // nullptr: o destino não deve existir
        bool origemFica;
    };
    // For "o que falta", origemFica is false because the source never existed. In the two other
    // failing cases the source has to remain, since a failed renaming must not lose it.
    const CasoDeRenomear casos[] = {
        {"para nome novo", "\\arq.txt", "\\novo.txt", 0, "abc", false},
        {"para existente", "\\arq.txt", "\\ro.txt", 183, "r", true},
        {"o que falta", "\\falta", "\\b", 2, nullptr, false},
        {"para pasta que falta", "\\arq.txt", "\\nao\\b", 3, nullptr, true},
        {"uma pasta", "\\cheia", "\\outra", 0, nullptr, false},
    };
    // Turns a program suffix into a native path: the first backslash is skipped and the others
    // become slashes, so "\\nao\\b" becomes "nao/b" under the test folder.
    const auto local = [this](const char* programa) {
        std::string r(programa + 1);
        std::replace(r.begin(), r.end(), '\\', '/');
        return pasta / r;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from the same folder. What earlier turns created or moved is deleted
        // first, and ro.txt too, because SetUp writes it again and it has no write permission.
        TearDown();
        fs::remove_all(pasta / "novo.txt");
        fs::remove_all(pasta / "outra");
        fs::remove_all(pasta / "cheia");
        fs::remove(pasta / "ro.txt");
        SetUp();
        // Declared after SetUp and inside the loop body, so it is in force for this turn's
        // renaming and gone before the next turn prepares its folder.
        posix::SemRenomeacaoExclusiva semNoReplace;
        EXPECT_EQ(RenomeiaArquivo(P(c.de), P(c.para)), c.esperado);
        const auto destino = local(c.para);
        if (c.conteudoNoDestino != nullptr) {
            EXPECT_EQ(LeArquivoInteiro(destino), c.conteudoNoDestino);
            // A count of 2 would mean the new name was made as a link and the old one was never
            // removed. For "para existente" it also shows that ro.txt gained no extra name.
            EXPECT_EQ(fs::hard_link_count(destino), 1u);
        }
        EXPECT_EQ(fs::exists(local(c.de)), c.origemFica);
    }
    // The last case moved the folder "cheia"; its content has to travel with it.
    EXPECT_TRUE(fs::exists(pasta / "outra" / "x"));
}

// Criado e, antes do bloqueio, tomado por outro: a abertura responde 32 e o arquivo
// criado agora não fica para trás (o que já existia, sim).
TEST_F(ArquivosErros, CriacaoQueNaoTomaOBloqueioNaoDeixaOArquivo) {
    struct CasoDeCriar {
        const char* nome;
        Criacao criacao;
        bool fica;
    };
    const CasoDeCriar casos[] = {
        {"novo.txt", Criacao::CriaNovo, false},
        {"sempre.txt", Criacao::CriaSempre, false},
        {"arq.txt", Criacao::AbreOuCria, true},  // já existia: não foi criado agora
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        posix::BloqueioTomadoAoCriar tomado;
        const uint32_t r =
            Abre(P("\\") + W(c.nome), Acesso::Escrita, c.criacao, Compartilhamento::Nenhum);
        // One flag drives both checks: a file created by this call answers 32 and is gone, while
        // arq.txt, which was there before, opens with 0 and stays.
        EXPECT_EQ(r, c.fica ? 0u : 32u);
        EXPECT_EQ(fs::exists(pasta / c.nome), c.fica);
    }
    // AbreOuCria on an existing file must neither empty it nor delete it.
    EXPECT_EQ(LeArquivoInteiro(pasta / "arq.txt"), "abc");
}

TEST_F(ArquivosErros, RecriarUmArquivoEmUsoNaoApagaOConteudo) {
    Arquivo dono;
    ASSERT_EQ(Arquivo::Abre(P("\\arq.txt"), Acesso::Leitura, Compartilhamento::Nenhum,
                            Criacao::SoExistente, dono),
              0u);
    // Emptying has to wait until the lock is won. If the file were truncated as part of opening
    // it, the call would still answer 32 but the owner's "abc" would already be lost.
    EXPECT_EQ(Abre(P("\\arq.txt"), Acesso::Escrita, Criacao::CriaSempre), 32u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "arq.txt"), "abc");
    dono.Fecha();
    EXPECT_EQ(Abre(P("\\arq.txt"), Acesso::Escrita, Criacao::CriaSempre), 0u);
    EXPECT_EQ(LeArquivoInteiro(pasta / "arq.txt"), "");
}

TEST_F(ArquivosErros, LeituraPosicionadaNaoMudaAPosicaoEParaNoFim) {
    GravaArquivoInteiro(pasta / "dados.bin", "0123456789");
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(P("\\dados.bin"), Acesso::Leitura, Compartilhamento::Leitura,
                            Criacao::SoExistente, f),
              0u);
    char b[8] = {};
    uint32_t lidos = 0;
    // Position 2 is the mark to preserve: the three LeEm calls read at 6, 8 and 50, and the later
    // Le must still return "23", the bytes at 2 and 3.
    ASSERT_EQ(f.Posiciona(2, Origem::Inicio), 0u);
    EXPECT_EQ(f.LeEm(6, b, 3, lidos), 0u);
    EXPECT_EQ(std::string(b, lidos), "678");
    EXPECT_EQ(f.LeEm(8, b, 8, lidos), 0u);  // curta: o fim do arquivo
    EXPECT_EQ(std::string(b, lidos), "89");
    // Starting beyond the end is not an error: the code is 0 and the count is 0.
    EXPECT_EQ(f.LeEm(50, b, 8, lidos), 0u);
    EXPECT_EQ(lidos, 0u);
    EXPECT_EQ(f.Le(b, 2, lidos), 0u);  // a posição continua a do Posiciona
    EXPECT_EQ(std::string(b, lidos), "23");
    f.Fecha();
    // A closed file answers 6, the Windows code for an invalid handle.
    EXPECT_EQ(f.LeEm(0, b, 1, lidos), 6u);
}

TEST_F(ArquivosErros, ImutavelRespondeAcessoNegado) {
    // EPERM de um arquivo imutável; precisa de privilégio para marcar.
    GravaArquivoInteiro(pasta / "imutavel", "x");
    // The descriptor is opened before the mark is set and kept, since the same one serves to put
    // the old flags back at the end.
    int fd = open((pasta / "imutavel").c_str(), O_RDONLY);
    int flags = 0;
    ASSERT_EQ(ioctl(fd, FS_IOC_GETFLAGS, &flags), 0);
    int novo = flags | FS_IMMUTABLE_FL;
    if (ioctl(fd, FS_IOC_SETFLAGS, &novo) != 0) {
        close(fd);
        GTEST_SKIP() << "sem privilégio para marcar imutável";
    }
    Arquivo f;
    uint32_t r = Arquivo::Abre(P("\\imutavel"), Acesso::Escrita, Compartilhamento::Leitura,
                               Criacao::SoExistente, f);
    uint32_t rApaga = ApagaArquivoDoSistema(P("\\imutavel"));
    // The flags go back before the results are checked: an immutable file cannot be deleted even
    // by the superuser, so the test folder could not be cleaned up. That is why both codes are
    // saved first.
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    close(fd);
    EXPECT_EQ(r, 5u);
    EXPECT_EQ(rApaga, 5u);
}

TEST_F(ArquivosErros, CriarOndeOSistemaNegaRespondeAcessoNegado) {
    // /sys não aceita arquivos novos: EACCES (mesmo para o superusuário).
    int fd = open("/sys/kap-teste", O_CREAT | O_WRONLY, 0600);
    // Copied at once, because later calls may overwrite errno.
    int e = errno;
    // A real attempt decides whether the test makes sense here. With a read-only /sys, for
    // instance, the error would be EROFS, which the table below maps to 19 and not to 5.
    if (fd >= 0 || e != EACCES) {
        if (fd >= 0) {
            close(fd);
        }
        GTEST_SKIP() << "este sistema não nega a criação em /sys com EACCES";
    }
    // Z: reaches the root of the system, so this is the same path that was just tried natively.
    EXPECT_EQ(Abre(u"Z:\\sys\\kap-teste", Acesso::Escrita, Criacao::CriaSempre), 5u);
}

TEST(ArquivosErrno, TabelaDosErrosQueNaoSeProvocamAqui) {
    // Situações que este ambiente não reproduz (disco protegido, falha de E/S...).
    const std::pair<int, uint32_t> casos[] = {
        {EROFS, 19},      {EIO, 1117}, {EBUSY, 32},   {ETXTBSY, 32}, {EDQUOT, 112},
        {EACCES, 5},      {EPERM, 5},  {ENOSPC, 112}, {EEXIST, 183}, {ENAMETOOLONG, 206},
        {ENOTEMPTY, 145}, {EMFILE, 4}, {ENOENT, 2},   {ENOTDIR, 3},  {0, 0},
    };
    for (auto [e, codigo] : casos) {
        EXPECT_EQ(posix::ErroDoErrno(e), codigo) << "errno " << e;
    }
}

}  // namespace
