// Atributos e tempos: ida e volta pelo sistema de arquivos.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "platform/Arquivos.h"
#include "platform/Confinamento.h"

using namespace plataforma;
namespace fs = std::filesystem;

namespace {

// Hands back the raw text kept in user.DOSATTRIB. An empty string stands for a missing attribute,
// any read error and a value over 32 bytes, so the comparisons below fail with "" instead of
// reading stray buffer content.
std::string DosAttrib(const fs::path& p) {
    char buf[32];
    ssize_t n = getxattr(p.c_str(), "user.DOSATTRIB", buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

TEST(ArquivosAtributos, IdaEVoltaDeArquivo) {
    PastaDeTeste pasta;
    struct Caso {
        uint32_t gravado, lido;
        const char* xattr;
    };
    // What is stored and what is read may differ: normal (0x80) and zero are both kept as "0x0"
    // and both come back as 0x80, while the other masks come back unchanged and are stored as
    // plain lower-case hex.
    const Caso casos[] = {
        {0x01, 0x01, "0x1"},  {0x02, 0x02, "0x2"},  {0x04, 0x04, "0x4"}, {0x20, 0x20, "0x20"},
        {0x21, 0x21, "0x21"}, {0x27, 0x27, "0x27"}, {0x80, 0x80, "0x0"}, {0x100, 0x100, "0x100"},
        {0x22, 0x22, "0x22"}, {0x00, 0x80, "0x0"},
    };
    for (const auto& c : casos) {
        fs::path nativo = pasta / "a.txt";
        fs::permissions(nativo.parent_path(), fs::perms::owner_all, fs::perm_options::add);
        // A turn whose mask has bit 0x01 leaves a.txt without write permission, as 0x27 does just
        // before 0x80; without this the next rewrite of the file could be refused.
        if (fs::exists(nativo)) {
            fs::permissions(nativo, fs::perms::owner_write, fs::perm_options::add);
        }
        GravaArquivoInteiro(nativo, "x");
        WideString p = pasta.Programa() + u"\\a.txt";
        ASSERT_EQ(DefineAtributos(p, c.gravado), 0u) << std::hex << c.gravado;
        uint32_t lido = 0;
        ASSERT_EQ(LeAtributos(p, lido), 0u);
        EXPECT_EQ(lido, c.lido) << std::hex << c.gravado;
        EXPECT_EQ(DosAttrib(nativo), c.xattr) << std::hex << c.gravado;
        // True only when owner, group and others have all lost the write bit. The check runs both
        // ways: a mask with bit 0x01 must clear all three, one without it must leave at least one.
        bool semEscrita =
            (fs::status(nativo).permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                                 fs::perms::others_write)) == fs::perms::none;
        EXPECT_EQ(semEscrita, (c.gravado & 1) != 0) << std::hex << c.gravado;
    }
}

TEST(ArquivosAtributos, SemAtributoEstendidoArquivoEArquivoMortoEPastaE0x10) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "novo", "x");
    fs::create_directory(pasta / "sub");
    uint32_t a = 0;
    ASSERT_EQ(LeAtributos(pasta.Programa() + u"\\novo", a), 0u);
    EXPECT_EQ(a, 0x20u);
    ASSERT_EQ(LeAtributos(pasta.Programa() + u"\\sub", a), 0u);
    EXPECT_EQ(a, 0x10u);
    ASSERT_EQ(DefineAtributos(pasta.Programa() + u"\\sub", 0x2), 0u);
    ASSERT_EQ(LeAtributos(pasta.Programa() + u"\\sub", a), 0u);
    // The folder bit is added on reading: 0x2 was written, and 0x10 | 0x2 gives 0x12.
    EXPECT_EQ(a, 0x12u);
}

TEST(ArquivosAtributos, PastaSomenteLeituraContinuaAceitandoItens) {
    PastaDeTeste pasta;
    fs::create_directory(pasta / "sub");
    const WideString sub = pasta.Programa() + u"\\sub";
    ASSERT_EQ(DefineAtributos(sub, 0x11), 0u);
    uint32_t a = 0;
    ASSERT_EQ(LeAtributos(sub, a), 0u);
    EXPECT_EQ(a, 0x11u);
    // On a Unix folder the write bit governs creating and removing entries, so read-only must live
    // in the attribute alone. Taking the bit away would make the creation of "dentro" below fail
    // for an ordinary user.
    EXPECT_NE(fs::status(pasta / "sub").permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(CriaPastaDoSistema(sub + u"\\dentro"), 0u);
    ASSERT_EQ(DefineAtributos(sub, 0x10), 0u);
    ASSERT_EQ(LeAtributos(sub, a), 0u);
    EXPECT_EQ(a, 0x10u);
}

TEST(ArquivosAtributos, LinkSimbolicoEPontoDeReparse) {
    PastaDeTeste pasta;
    fs::create_directory(pasta / "alvo");
    fs::create_directory_symlink(pasta / "alvo", pasta / "link");
    GravaArquivoInteiro(pasta / "f", "x");
    fs::create_symlink(pasta / "f", pasta / "linkf");
    uint32_t a = 0;
    ASSERT_EQ(LeAtributos(pasta.Programa() + u"\\link", a), 0u);
    // The link itself is described, not its target: 0x400 for the reparse point plus 0x10 because
    // the target is a folder. The link to a file gives 0x400 alone, without the 0x20 a plain file
    // has.
    EXPECT_EQ(a, 0x410u);
    ASSERT_EQ(LeAtributos(pasta.Programa() + u"\\linkf", a), 0u);
    EXPECT_EQ(a, 0x400u);
}

TEST(ArquivosTempos, IdaEVoltaComPrecisaoInteira) {
    PastaDeTeste pasta;
    // The unit is 100 ns counted from 1601. One unit before 1970 becomes a negative Unix second
    // with 999999900 ns, which a division rounding towards zero would get wrong.
    const FileTime casos[] = {
        132000000001234567ULL,  // 100 ns ímpares
        116444736000000000ULL,  // 01/01/1970 00:00:00
        116444735999999999ULL,  // 100 ns antes de 1970
        125911584000000001ULL,  // 2000
        157766400000000000ULL,  // 2100
    };
    GravaArquivoInteiro(pasta / "t", "x");
    WideString p = pasta.Programa() + u"\\t";
    for (FileTime g : casos) {
        // One second and 100 ns after the write time, so swapping the two times or dropping the
        // last digit shows up.
        FileTime acesso = g + 10000001;
        FileTime criacao = 1;  // não se guarda: descartado em silêncio
        ASSERT_EQ(DefineTempos(p, &criacao, &acesso, &g), 0u);
        Busca b;
        DadosDeBusca d;
        ASSERT_EQ(b.Inicia(p, d), 0u);
        EXPECT_EQ(d.gravacao, g);
        EXPECT_EQ(d.acesso, acesso);
    }
    // Pelo arquivo aberto, e nulo deixa o tempo como está.
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(p, Acesso::Escrita, Compartilhamento::Nenhum, Criacao::SoExistente, f),
              0u);
    FileTime g = 130000000000000007ULL;
    ASSERT_EQ(f.DefineTempos(nullptr, nullptr, &g), 0u);
    f.Fecha();
    Busca b;
    DadosDeBusca d;
    ASSERT_EQ(b.Inicia(p, d), 0u);
    EXPECT_EQ(d.gravacao, g);
    // The last loop turn left this access time, and the call on the open file passed null for it,
    // so it must survive the change of the write time.
    EXPECT_EQ(d.acesso, casos[4] + 10000001);
}

TEST(ArquivosTempos, PastaAbertaComSemanticaDeBackup) {
    PastaDeTeste pasta;
    fs::create_directory(pasta / "sub");
    WideString p = pasta.Programa() + u"\\sub";
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(p, Acesso::Escrita, Compartilhamento::LeituraEscrita,
                            Criacao::SoExistente, f, true),
              0u);
    FileTime g = 131000000000000003ULL;
    ASSERT_EQ(f.DefineTempos(nullptr, &g, &g), 0u);
    Busca b;
    DadosDeBusca d;
    ASSERT_EQ(b.Inicia(p, d), 0u);
    EXPECT_EQ(d.gravacao, g);
    EXPECT_EQ(d.atributos, 0x10u);
}

TEST(ArquivosTempos, AgoraConcordaComORelogioDoSistema) {
    // 11644473600 is the number of seconds from 1601 to 1970; times 10000000 it becomes units of
    // 100 ns.
    FileTime esperado = (static_cast<FileTime>(time(nullptr)) + 11644473600ULL) * 10000000ULL;
    FileTime agora = AgoraFileTime();
    // The values are unsigned, so the smaller is taken from the larger; the other way round would
    // wrap to a huge number.
    EXPECT_LT(agora > esperado ? agora - esperado : esperado - agora, 50000000ULL);  // 5 s
}

// Listar um destino não abre fifos (nem dispositivos: uma fita rebobina ao fechar)
// para ler user.DOSATTRIB, que o Linux nunca guarda neles; um arquivo é aberto (o
// controle de que a vigia enxerga a abertura).
TEST(ArquivosAtributos, ListarNaoAbreFifos) {
    estado::ReiniciaTudo();
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "a.txt", "a");
    ASSERT_EQ(mkfifo((pasta / "f").c_str(), 0600), 0);
    const ConfinamentoDoDestino confinamento(pasta.Programa());
    struct {
        const char* nome;
        bool aberto;
    } casos[] = {{"a.txt", true}, {"f", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Non-blocking, because for the fifo no event is expected: read must return -1 at once
        // rather than wait forever. A new watch for each case keeps one case's events out of the
        // next.
        const int vigia = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(vigia, 0);
        ASSERT_GE(inotify_add_watch(vigia, (pasta / c.nome).c_str(), IN_OPEN), 0);
        Busca busca;
        DadosDeBusca dados;
        ASSERT_EQ(busca.Inicia(pasta.Programa() + u"\\" + W(c.nome), dados), 0u);
        alignas(struct inotify_event) char buf[4096];
        EXPECT_EQ(read(vigia, buf, sizeof buf) > 0, c.aberto);
        close(vigia);
    }
    estado::ReiniciaTudo();
}

}  // namespace
