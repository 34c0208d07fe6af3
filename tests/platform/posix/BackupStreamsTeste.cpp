// Gravação de backup emulada: registros de fluxo cortados em qualquer byte.
#include "platform/BackupStreams.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "platform/CodigosErro.h"
#include "platform/FalhasInjetadas.h"
#include "platform/posix/ArquivosPosix.h"

using namespace plataforma;

namespace {

// Appends the low bytes of v, lowest first, whatever the byte order of the machine: 0x0102 in 4
// bytes gives 02 01 00 00. At most 8 bytes, since a larger shift of a 64-bit value is undefined.
void PoeLE(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// Um registro: cabeçalho de 20 bytes, nome UTF-16LE e dados.
std::string Registro(uint32_t id, const std::u16string& nome, const std::string& dados,
                     uint64_t tamanhoDeclarado = UINT64_MAX) {
    std::string r;
    PoeLE(r, id, 4);
    PoeLE(r, 0, 4);
    // The declared size can be made to differ from the data really appended, for testing headers
    // that promise more than arrives. UINT64_MAX means "use the real size".
    PoeLE(r, tamanhoDeclarado == UINT64_MAX ? dados.size() : tamanhoDeclarado, 8);
    // The name length counts bytes, not characters: ":resumo:$DATA" has 13 UTF-16 units and is
    // declared as 26.
    PoeLE(r, nome.size() * 2, 4);
    for (char16_t c : nome) {
        PoeLE(r, c, 2);
    }
    return r + dados;
}

// The 8-byte offset is part of the record's data, so 100 bytes at offset 1000 are declared as 108.
// With no bytes the record declares 8 and only moves the end of the file to the offset.
std::string Esparso(uint64_t deslocamento, const std::string& bytes) {
    std::string d;
    PoeLE(d, deslocamento, 8);
    return Registro(fluxo::kEsparso, u"", d + bytes);
}

// Repeatable bytes that make lost or shifted pieces visible. With i * 131 alone the sequence would
// repeat every 256 bytes; i >> 3 stretches that to 2048. The seed gives each record different
// content, so mixing two of them up also shows.
std::string Padrao(size_t n, int semente) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char>((i * 131 + semente * 17 + (i >> 3)) & 0xFF));
    }
    return s;
}

std::string Xattr(const std::filesystem::path& p, const char* nome) {
    // Larger than the 65536 bytes Linux allows for one attribute value, so any stored value fits.
    char buf[70000];
    ssize_t n = getxattr(p.c_str(), nome, buf, sizeof buf);
    // A marker instead of "" keeps a missing attribute apart from one stored empty; any read error
    // counts as missing too.
    return n < 0 ? std::string("<ausente>") : std::string(buf, static_cast<size_t>(n));
}

// Holds one backup that mixes the kinds of record, together with the file content it must produce;
// the tests differ only in how they cut and feed it.
class BackupStreams : public ::testing::Test {
  protected:
    BackupStreams() {
        dados = Padrao(300, 1);
        ads = Padrao(50, 2);
        seguranca = Padrao(40, 3);
        esparso = Padrao(100, 4);
        // The record with id 7 and the empty extended-attributes record must be skipped without
        // trace: neither appears in the expected content. In all the backup has 731 bytes.
        backup = Registro(fluxo::kDados, u"", dados) +
                 Registro(fluxo::kAlternativo, u":resumo:$DATA", ads) +
                 Registro(fluxo::kSeguranca, u"", seguranca) +
                 Registro(7, u":desconhecido", Padrao(33, 5)) + Esparso(1000, esparso) +
                 Esparso(5000, "") + Registro(fluxo::kAtributosEstendidos, u"", "");
        // The 300 data bytes are followed by 700 zeros up to offset 1000, then 100 sparse bytes up
        // to 1100, then 3900 zeros up to 5000, where the empty sparse record puts the end.
        esperado = dados + std::string(700, '\0') + esparso + std::string(3900, '\0');
    }

    // Cria o arquivo, grava o fluxo nos pedaços dados e confere tudo.
    void GravaEConfere(const std::vector<size_t>& cortes, const std::string& rotulo) {
        auto nativo = pasta / "a.bin";
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\a.bin", Acesso::Escrita,
                                Compartilhamento::Nenhum, Criacao::CriaSempre, f, true),
                  0u);
        ContextoBackupWrite ctx;
        size_t inicio = 0;
        // Each cut is an end offset within backup, in ascending order, and the last has to be
        // backup.size() or the stream stays incomplete. Equal neighbours give an empty piece,
        // which must be accepted with 0 bytes consumed.
        for (size_t fim : cortes) {
            uint32_t consumidos = 0;
            ASSERT_EQ(ctx.Grava(f, backup.data() + inicio, static_cast<uint32_t>(fim - inicio),
                                consumidos, true),
                      0u)
                << rotulo;
            // A piece that ends in the middle of a header or a name is still consumed whole; the
            // context has to remember the part it saw, as the caller never sends it again.
            ASSERT_EQ(consumidos, fim - inicio) << rotulo;
            inicio = fim;
        }
        EXPECT_TRUE(ctx.Completo()) << rotulo;
        // Ending the context after a complete stream undoes nothing: the content and both
        // attributes are checked afterwards.
        ctx.Aborta();
        f.Fecha();
        ASSERT_EQ(LeArquivoInteiro(nativo), esperado) << rotulo;
        // The stream is stored with a zero byte after it, 51 bytes for the 50 of ads, while the
        // security descriptor below is stored exactly as it came.
        ASSERT_EQ(Xattr(nativo, "user.DosStream.resumo:$DATA"), ads + std::string(1, '\0'))
            << rotulo;
        ASSERT_EQ(Xattr(nativo, fluxo::kXattrSeguranca), seguranca) << rotulo;
    }

    PastaDeTeste pasta;
    std::string dados, ads, seguranca, esparso, backup, esperado;
};

TEST_F(BackupStreams, CortadoEmCadaByteSaiExato) {
    // Both ends are included, so the 732 turns cut inside each header, name and sparse offset, and
    // also try an empty first piece and an empty last one.
    for (size_t corte = 0; corte <= backup.size(); ++corte) {
        GravaEConfere({corte, backup.size()}, "corte em " + std::to_string(corte));
    }
}

TEST_F(BackupStreams, EmPedacosDeUmEDe31Bytes) {
    for (size_t passo : {size_t{1}, size_t{31}, backup.size()}) {
        std::vector<size_t> cortes;
        // The end is left out here and added after the loop, so it is never listed twice. A step
        // of 31 gives cuts up to 713 and a last piece of 18 bytes; a step of the full size gives
        // one single piece.
        for (size_t i = passo; i < backup.size(); i += passo) {
            cortes.push_back(i);
        }
        cortes.push_back(backup.size());
        GravaEConfere(cortes, "passo " + std::to_string(passo));
    }
}

TEST_F(BackupStreams, SemProcessarSegurancaODescritorFicaDeFora) {
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\b.bin", Acesso::Escrita,
                            Compartilhamento::Nenhum, Criacao::CriaSempre, f),
              0u);
    std::unique_ptr<ContextoBackupWrite> ctx;
    uint32_t consumidos = 0;
    // The first call creates the context that carries state between calls. The first flag ends the
    // operation and the second asks for security to be processed; with that false the descriptor
    // is still consumed, so the count covers the whole backup.
    ASSERT_EQ(BackupWrite(f, backup.data(), static_cast<uint32_t>(backup.size()), consumidos, false,
                          false, ctx),
              0u);
    EXPECT_EQ(consumidos, backup.size());
    // The closing call carries no data and releases the context; what was already written stays in
    // the file.
    EXPECT_EQ(BackupWrite(f, nullptr, 0, consumidos, true, false, ctx), 0u);
    EXPECT_EQ(ctx, nullptr);
    f.Fecha();
    EXPECT_EQ(LeArquivoInteiro(pasta / "b.bin"), esperado);
    EXPECT_EQ(Xattr(pasta / "b.bin", fluxo::kXattrSeguranca), "<ausente>");
}

TEST(BackupStreamsMalformado, CabecalhoRuimResponde13EFica) {
    PastaDeTeste pasta;
    struct Caso {
        const char* nome;
        std::string fluxo;
        uint32_t consumidosAte;  // bytes aplicados antes de parar
    };
    std::string nomeImpar = Registro(fluxo::kDados, u"", "abc");
    // Offset 16 is the lowest byte of the name length. Three bytes cannot hold whole UTF-16 units,
    // so the header is refused.
    nomeImpar[16] = 3;
    std::string nomeEnorme = Registro(fluxo::kDados, u"", "abc");
    // Offset 19 is the highest byte of the same field, which makes the length 0x7F000000, close to
    // 2 GiB.
    nomeEnorme[19] = 0x7F;
    // Declares 4 bytes, fewer than the 8 the offset needs, so the header alone is enough to refuse
    // it.
    std::string esparsoCurto = Registro(fluxo::kEsparso, u"", "1234");
    std::string negativo;
    PoeLE(negativo, static_cast<uint64_t>(-5), 8);
    std::string esparsoNegativo = Registro(fluxo::kEsparso, u"", negativo + "xy");
    std::string inicioBom = Registro(fluxo::kDados, u"", "ok");
    // The count tells where processing stopped. In the first case a good record of 20 + 2 bytes
    // passes and the bad header adds 20, hence 42. The negative offset is known only once its 8
    // bytes are read after the header, hence 28.
    const Caso casos[] = {
        {"nome de tamanho ímpar", inicioBom + nomeImpar, 22 + 20},
        {"nome grande demais", nomeEnorme, 20},
        {"esparso sem deslocamento", esparsoCurto, 20},
        {"deslocamento negativo", esparsoNegativo, 28},
    };
    for (const auto& c : casos) {
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\m.bin", Acesso::Escrita,
                                Compartilhamento::Nenhum, Criacao::CriaSempre, f),
                  0u);
        ContextoBackupWrite ctx;
        uint32_t consumidos = 0;
        EXPECT_EQ(
            ctx.Grava(f, c.fluxo.data(), static_cast<uint32_t>(c.fluxo.size()), consumidos, true),
            13u)
            << c.nome;
        EXPECT_EQ(consumidos, c.consumidosAte) << c.nome;
        // The error is permanent: after a bad header the position of the next record is unknown,
        // so further data gets the same 13 and nothing of it is consumed.
        EXPECT_EQ(ctx.Grava(f, "x", 1, consumidos, true), 13u) << c.nome;
        EXPECT_EQ(consumidos, 0u) << c.nome;
        EXPECT_FALSE(ctx.Completo()) << c.nome;
    }
}

TEST(BackupStreamsMalformado, TamanhosDeclaradosEnormesNaoAlocamNemQuebram) {
    PastaDeTeste pasta;
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\h.bin", Acesso::Escrita,
                            Compartilhamento::Nenhum, Criacao::CriaSempre, f),
              0u);
    // Fluxo alternativo e segurança de 2^60 bytes: pulados, sem juntar nada.
    for (uint32_t id : {fluxo::kAlternativo, fluxo::kSeguranca, 77u}) {
        ContextoBackupWrite ctx;
        // The header promises 2^60 bytes and only 6 follow. They must be consumed without
        // reserving memory for the promised size, and the stream then counts as incomplete.
        std::string r = Registro(id, u":x:$DATA", "abcdef", uint64_t{1} << 60);
        uint32_t consumidos = 0;
        EXPECT_EQ(ctx.Grava(f, r.data(), static_cast<uint32_t>(r.size()), consumidos, true), 0u);
        EXPECT_EQ(consumidos, r.size());
        EXPECT_FALSE(ctx.Completo());
    }
    // Bloco esparso lá no fim do que um arquivo pode ter: erro, não quebra.
    ContextoBackupWrite ctx;
    // Only a non-zero code is required, as the exact error depends on how large a file the file
    // system accepts.
    std::string longe = Esparso(uint64_t{1} << 62, "dados");
    uint32_t consumidos = 0;
    EXPECT_NE(ctx.Grava(f, longe.data(), static_cast<uint32_t>(longe.size()), consumidos, true),
              0u);
    EXPECT_EQ(Xattr(pasta / "h.bin", "user.DosStream.x:$DATA"), "<ausente>");
}

TEST(BackupStreamsMalformado, DepoisDeAbortarOuSemArquivoResponde6) {
    PastaDeTeste pasta;
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\c.bin", Acesso::Escrita,
                            Compartilhamento::Nenhum, Criacao::CriaSempre, f),
              0u);
    ContextoBackupWrite ctx;
    ctx.Aborta();
    // Starts at 9 so that the zero checked below has to be written by the call itself.
    uint32_t consumidos = 9;
    EXPECT_EQ(ctx.Grava(f, "abc", 3, consumidos, true), 6u);
    EXPECT_EQ(consumidos, 0u);
    // Arquivo já fechado: nada é gravado em descritor nenhum.
    ContextoBackupWrite outro;
    f.Fecha();
    EXPECT_EQ(outro.Grava(f, "abc", 3, consumidos, true), 6u);
}

TEST(BackupStreamsNomes, NomeDoAtributoDoFluxo) {
    // The name becomes UTF-8 and the type always ends as ":$DATA", even when it came in lower case
    // or was left out. An empty result means there is no attribute to write: the unnamed stream
    // "::$DATA" is the file's own content, and other types are not data.
    const std::pair<const char16_t*, const char*> casos[] = {
        {u":resumo:$DATA", "user.DosStream.resumo:$DATA"},
        {u":Zone.Identifier:$data", "user.DosStream.Zone.Identifier:$DATA"},
        {u":ação:$DATA", "user.DosStream.ação:$DATA"},
        {u":semtipo", "user.DosStream.semtipo:$DATA"},
        {u"::$DATA", ""},
        {u":x:$INDEX_ALLOCATION", ""},
        {u"", ""},
    };
    for (auto [nome, esperado] : casos) {
        EXPECT_EQ(NomeXattrDoFluxo(nome), esperado) << esperado;
    }
}

// Um arquivo restaurado com o seu fluxo de backup, em pedaços do tamanho dos da
// descompressão, com os fluxos alternativos guardados ao lado de a.bin.
class FluxosAlternativos : public ::testing::Test {
  protected:
    void SetUp() override { estado::ReiniciaTudo(); }
    void TearDown() override { estado::ReiniciaTudo(); }

    // This method hides the type of the same name inside the fixture, so the tests must write
    // plataforma::Arquivo for the class.
    WideString Arquivo() const { return pasta.Programa() + u"\\a.bin"; }

    // Grava o fluxo inteiro; publicar: os arquivos dos fluxos tomam os nomes finais.
    // falha: programada antes de abrir o arquivo.
    PerdasDoBackup Grava(const std::string& fluxo, bool comArquivoDosFluxos = true,
                         bool publicar = true, const falhas::Falha* falha = nullptr,
                         uint64_t limite = UINT64_MAX, bool substitui = true) {
        if (falha) {
            falhas::Programa(*falha);  // o arquivo aberto fica vigiado
        }
        plataforma::Arquivo f;
        EXPECT_EQ(plataforma::Arquivo::Abre(Arquivo(), Acesso::Escrita, Compartilhamento::Nenhum,
                                            Criacao::CriaSempre, f, true),
                  0u);
        ContextoBackupWrite ctx;
        if (comArquivoDosFluxos) {
            ctx.DefineArquivoDosFluxos(Arquivo());
        }
        if (limite != UINT64_MAX) {
            ctx.DefineLimiteDoArquivo(limite);
        }
        // The code goes into a member because the return value is used for the losses. Tests have
        // to read it after each Grava, since the next one resets it.
        codigo = 0;
        // Stops at the first error, as a caller would. A stream of 70000 bytes takes six pieces,
        // so its content has to be gathered over several calls.
        for (size_t i = 0; i < fluxo.size() && codigo == 0; i += 12596) {
            const auto n = static_cast<uint32_t>(std::min<size_t>(12596, fluxo.size() - i));
            uint32_t consumidos = 0;
            codigo = ctx.Grava(f, fluxo.data() + i, n, consumidos, true);
        }
        // The order matters: the context ends and the file closes before the streams take their
        // final names. The losses are read last because publishing can add one, for instance when
        // a folder already has the final name.
        ctx.Aborta();
        f.Fecha();
        if (publicar) {
            ctx.PublicaFluxos(substitui);
        }
        // Turned off only after publishing, so the programmed fault covers the whole restoration
        // but not the checks that follow.
        falhas::Desliga();
        return ctx.Perdas();
    }

    PastaDeTeste pasta;
    uint32_t codigo = 0;
};

// Tamanhos em volta dos limites: o fluxo inteiro, no atributo estendido (com o zero
// do fim) quando ele aceita, senão no arquivo "a.bin:resumo"; nunca nos dois, nunca
// perdido. 64 KiB ou mais nunca cabe num atributo; sem atributos (a gravação
// recusada) até o menor vai para o arquivo.
TEST_F(FluxosAlternativos, CadaTamanhoGuardadoInteiroNumLugarSo) {
    // With the zero at the end, 65535 bytes fill exactly the 65536 Linux allows for an attribute,
    // and 65536 bytes no longer fit.
    const size_t tamanhos[] = {0, 1, 4096, 65535, 65536, 1 << 20};
    for (bool semAtributos : {false, true}) {
        for (size_t tamanho : tamanhos) {
            const std::string rotulo =
                std::to_string(tamanho) + (semAtributos ? " sem atributos estendidos" : "");
            const std::string conteudo = Padrao(tamanho, 7);
            const std::string fluxo = Registro(fluxo::kDados, u"", "dados") +
                                      Registro(fluxo::kAlternativo, u":resumo:$DATA", conteudo);
            const falhas::Falha recusa{falhas::Chamada::AtributoEstendido, 1, 50, false, {}};
            const PerdasDoBackup perdas =
                Grava(fluxo, true, true, semAtributos ? &recusa : nullptr);
            EXPECT_EQ(codigo, 0u) << rotulo;
            EXPECT_FALSE(perdas.Alguma()) << rotulo;
            EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin"), "dados") << rotulo;
            const std::string atributo = Xattr(pasta / "a.bin", "user.DosStream.resumo:$DATA");
            const bool noArquivo = std::filesystem::exists(pasta / "a.bin:resumo");
            // Which place is used depends on the file system, so the test looks at where the
            // stream went and then demands the full content there and nothing in the other. If it
            // is in neither, the assertion in the else branch fails.
            if (atributo != "<ausente>") {
                EXPECT_EQ(atributo, conteudo + std::string(1, '\0')) << rotulo;
                EXPECT_FALSE(noArquivo) << rotulo;
            } else {
                ASSERT_TRUE(noArquivo) << rotulo;
                EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin:resumo"), conteudo) << rotulo;
            }
            if (semAtributos || tamanho >= 65536) {
                EXPECT_EQ(atributo, "<ausente>") << rotulo;  // (o ext4 já recusa 4 KiB)
            }
            EXPECT_FALSE(std::filesystem::exists(pasta / "a.bin:resumo:~kap.tmp")) << rotulo;
            // Removing a.bin takes its attributes with it, so the next size cannot find a stream
            // left by this one.
            std::filesystem::remove(pasta / "a.bin:resumo");
            std::filesystem::remove(pasta / "a.bin");
        }
    }
}

// O que não coube em lugar nenhum fica nas perdas, com o nome do fluxo; nada sobra
// na pasta além do arquivo.
TEST_F(FluxosAlternativos, OQueNaoCoubeFicaNasPerdas) {
    // At 100000 bytes it can never fit in an attribute, which forces the way through a file next
    // to a.bin.
    const std::string grande = Padrao(100000, 3);
    const std::string dados = Registro(fluxo::kDados, u"", "abc");
    const falhas::Falha semAtributos{falhas::Chamada::AtributoEstendido, 1, 50, false, {}};
    const falhas::Falha semCriar{falhas::Chamada::Cria, 1, 5, false,
                                 (pasta / "a.bin:resumo").string()};
    struct Caso {
        const char* nome;
        std::string fluxo;
        bool comArquivoDosFluxos;
        const falhas::Falha* falha;
        bool seguranca;
        std::vector<WideString> fluxos;
        const char* pasta;  // um item que já existe no destino
    };
    // A lost data stream is listed by its bare name, "resumo", and one of another type by the
    // whole name as it came. A backslash in a name must not turn into a path. In the cut case only
    // the stream's record is shortened to 5000 bytes, 46 of them header and name, so "abc" still
    // arrives whole.
    const Caso casos[] = {
        {"grande sem onde pôr arquivos",
         dados + Registro(4, u":resumo:$DATA", grande),
         false,
         nullptr,
         false,
         {u"resumo"},
         nullptr},
        {"grande sem poder criar o arquivo",
         dados + Registro(4, u":resumo:$DATA", grande),
         true,
         &semCriar,
         false,
         {u"resumo"},
         nullptr},
        {"pequeno sem atributos nem arquivos",
         dados + Registro(4, u":resumo:$DATA", "oi"),
         false,
         &semAtributos,
         false,
         {u"resumo"},
         nullptr},
        {"nome final ocupado por uma pasta",
         dados + Registro(4, u":resumo:$DATA", grande),
         true,
         nullptr,
         false,
         {u"resumo"},
         "a.bin:resumo"},
        {"nome com barra",
         dados + Registro(4, u":x\\..\\y:$DATA", grande),
         true,
         nullptr,
         false,
         {u"x\\..\\y"},
         nullptr},
        {"fluxo que não é de dados",
         dados + Registro(4, u":x:$INDEX_ALLOCATION", "ab"),
         true,
         nullptr,
         false,
         {u":x:$INDEX_ALLOCATION"},
         nullptr},
        {"segurança sem atributos",
         dados + Registro(3, u"", "sd"),
         true,
         &semAtributos,
         true,
         {},
         nullptr},
        {"segurança grande demais",
         dados + Registro(3, u"", Padrao(70000, 1)),
         true,
         nullptr,
         true,
         {},
         nullptr},
        {"fluxo cortado no meio",
         dados + Registro(4, u":resumo:$DATA", grande).substr(0, 5000),
         true,
         nullptr,
         false,
         {u"resumo"},
         nullptr},
    };
    for (const Caso& c : casos) {
        // Deletes a folder as well as a file, since the case with the occupied name leaves a
        // folder there.
        std::filesystem::remove_all(pasta / "a.bin:resumo");
        if (c.pasta) {
            std::filesystem::create_directory(pasta / c.pasta);
        }
        const PerdasDoBackup perdas = Grava(c.fluxo, c.comArquivoDosFluxos, true, c.falha);
        // Losing a stream or the security does not fail the restoration: the code stays 0 and the
        // main content is whole; only the losses tell.
        EXPECT_EQ(codigo, 0u) << c.nome;
        EXPECT_EQ(perdas.seguranca, c.seguranca) << c.nome;
        EXPECT_EQ(perdas.fluxos, c.fluxos) << c.nome;
        EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin"), "abc") << c.nome;
        // Listing the whole folder also catches leftovers under names the test does not foresee.
        // The list is sorted because a directory iterator promises no order.
        std::vector<std::string> itens;
        for (const auto& e : std::filesystem::directory_iterator(pasta.Nativa())) {
            itens.push_back(e.path().filename().string());
        }
        std::sort(itens.begin(), itens.end());
        std::vector<std::string> esperados{"a.bin"};
        if (c.pasta) {
            esperados.push_back(c.pasta);
        }
        EXPECT_EQ(itens, esperados) << c.nome;
    }
}

// O que já está com os nomes dos fluxos: um "a.bin:resumo" só é substituído com o
// arquivo (que já existia); um temporário que uma restauração viva tem aberto fica
// com ela (o fluxo se perde); um abandonado dá lugar ao novo.
TEST_F(FluxosAlternativos, NomesJaOcupadosNoDestino) {
    // Above the 65536-byte limit of an attribute, so the stream always needs a file and meets the
    // occupied names.
    const std::string conteudo = Padrao(70000, 5);
    const std::string fluxo = Registro(fluxo::kDados, u"", "abc") +
                              Registro(fluxo::kAlternativo, u":resumo:$DATA", conteudo);
    struct Caso {
        const char* nome;
        const char* existente;  // o nome já ocupado, com "do usuário"
        bool aberto;            // por outra restauração, sem compartilhar
        bool substitui;
        bool perdido;
        const char* noFinal;  // o conteúdo de a.bin:resumo no fim (nullptr: não há)
    };
    const Caso casos[] = {
        {"arquivo novo com o do usuário", "a.bin:resumo", false, false, true, "do usuário"},
        {"arquivo substituído", "a.bin:resumo", false, true, false, nullptr},
        {"arquivo novo sem nada", nullptr, false, false, false, nullptr},
        {"temporário em uso", "a.bin:resumo:~kap.tmp", true, true, true, nullptr},
        {"temporário abandonado", "a.bin:resumo:~kap.tmp", false, true, false, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::filesystem::remove(pasta / "a.bin:resumo");
        std::filesystem::remove(pasta / "a.bin:resumo:~kap.tmp");
        // Lives until the end of the turn, so the other opening is still held while Grava runs and
        // while the results are checked.
        plataforma::Arquivo outro;
        if (c.existente) {
            GravaArquivoInteiro(pasta / c.existente, "do usuário");
        }
        if (c.aberto) {
            ASSERT_EQ(plataforma::Arquivo::Abre(pasta.Programa() + u"\\" + W(c.existente),
                                                Acesso::Leitura, Compartilhamento::Nenhum,
                                                Criacao::SoExistente, outro),
                      0u);
        }
        const PerdasDoBackup perdas = Grava(fluxo, true, true, nullptr, UINT64_MAX, c.substitui);
        EXPECT_EQ(codigo, 0u);
        EXPECT_EQ(perdas.fluxos,
                  c.perdido ? std::vector<WideString>{u"resumo"} : std::vector<WideString>{});
        if (c.perdido) {
            if (c.noFinal) {
                EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin:resumo"), c.noFinal);
            } else {
                EXPECT_FALSE(std::filesystem::exists(pasta / "a.bin:resumo"));
            }
        } else {
            // When nothing is lost the final name holds the new stream whole, also where "do
            // usuário" was there before and was replaced.
            EXPECT_EQ(LeArquivoInteiro(pasta / "a.bin:resumo"), conteudo);
        }
        // After the turn a temporary may exist only if someone else holds it open; an abandoned
        // one has been reused and renamed.
        EXPECT_EQ(std::filesystem::exists(pasta / "a.bin:resumo:~kap.tmp"), c.aberto);
        if (c.aberto) {
            // Finding the old text proves that the failed attempt did not empty the other
            // restoration's temporary.
            EXPECT_EQ(LeArquivoInteiro(pasta / c.existente), "do usuário");
        }
    }
}

// Sem PublicaFluxos (o arquivo falhou), os arquivos dos fluxos somem com o contexto.
TEST_F(FluxosAlternativos, SemPublicarNadaFica) {
    const std::string fluxo = Registro(fluxo::kDados, u"", "abc") +
                              Registro(fluxo::kAlternativo, u":resumo:$DATA", Padrao(70000, 2));
    // Not publishing is not reported as a loss: the stream had been received whole, and it is
    // dropped because the caller gave up on the file.
    EXPECT_FALSE(Grava(fluxo, true, false).Alguma());
    EXPECT_FALSE(std::filesystem::exists(pasta / "a.bin:resumo"));
    EXPECT_FALSE(std::filesystem::exists(pasta / "a.bin:resumo:~kap.tmp"));
}

// Blocos esparsos: os buracos nunca são gravados (o arquivo ocupa pouco mais que os
// dados); com o tamanho original, nenhum bloco passa dele; sem ele, os buracos são
// aceitos porque o sistema de arquivos os guarda.
TEST_F(FluxosAlternativos, BlocosEsparsosComBuracosDeVerdade) {
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    const std::string bloco = Padrao(4096, 9);
    struct Caso {
        const char* nome;
        uint64_t deslocamento;  // do bloco com dados; o bloco vazio vai a 1 GiB
        uint64_t limite;        // UINT64_MAX: tamanho original desconhecido
        bool aceito;
    };
    // The limit is compared with the end of the block, not its start. At 1 GiB - 4096 the 4096
    // bytes end exactly on the limit and pass; one byte further on they end at 1 GiB + 1 and are
    // refused.
    const Caso casos[] = {
        {"abaixo do limite", 512 << 20, kGiB, true},
        {"terminando no limite", kGiB - 4096, kGiB, true},
        {"além do limite", kGiB - 4095, kGiB, false},
        {"sem limite, longe", 512 << 20, UINT64_MAX, true},
        {"sem limite, muito longe", uint64_t{1} << 36, UINT64_MAX, true},
    };
    for (const Caso& c : casos) {
        // The closing empty block goes to 1 GiB or to the end of the data block, whichever is
        // further. With the block at 2^36 the file must end at 2^36 + 4096.
        const uint64_t fim = std::max(kGiB, c.deslocamento + bloco.size());
        const std::string fluxo = Registro(fluxo::kDados, u"", "inicio") +
                                  Esparso(c.deslocamento, bloco) + Esparso(fim, "");
        Grava(fluxo, true, true, nullptr, c.limite);
        EXPECT_EQ(codigo == 0, c.aceito) << c.nome;
        // Once refused there is no finished file to measure, so only the code is checked.
        if (!c.aceito) {
            continue;
        }
        struct stat st {};
        ASSERT_EQ(stat((pasta / "a.bin").c_str(), &st), 0) << c.nome;
        EXPECT_EQ(static_cast<uint64_t>(st.st_size), fim) << c.nome;
        // st_blocks counts units of 512 bytes whatever the block size of the file system. Less
        // than 1 MiB occupied in a file of 1 GiB or more means the holes were not written out.
        EXPECT_LT(static_cast<uint64_t>(st.st_blocks) * 512, uint64_t{1} << 20) << c.nome;
        std::ifstream in(pasta / "a.bin", std::ios::binary);
        std::string lido(bloco.size(), '\0');
        in.seekg(static_cast<std::streamoff>(c.deslocamento));
        in.read(lido.data(), static_cast<std::streamsize>(lido.size()));
        EXPECT_EQ(lido, bloco) << c.nome;
        // Filled with ones so that a failed read cannot pass for the zeros expected in the hole
        // just before the block.
        std::string antes(16, '\1');
        in.seekg(static_cast<std::streamoff>(c.deslocamento - 16));
        in.read(antes.data(), 16);
        EXPECT_EQ(antes, std::string(16, '\0')) << c.nome;
    }
}

// Num sistema de arquivos sem buracos (FAT), sem o tamanho original, o primeiro
// buraco grande responde o código próprio (o backup está certo, o destino não
// guarda esparsos), não o de dados danificados; com o tamanho, nada se prova.
TEST_F(FluxosAlternativos, DestinoSemBuracosTemCodigoProprio) {
    // A hole of nearly 8 MiB, 4096 bytes of data, then another hole up to 16 MiB, which is also
    // the limit given in the second case, so nothing goes beyond it.
    const std::string fluxo = Registro(fluxo::kDados, u"", "inicio") +
                              Esparso(8 << 20, Padrao(4096, 4)) + Esparso(16 << 20, "");
    struct Caso {
        const char* nome;
        uint64_t limite;
        uint32_t esperado;
    };
    const Caso casos[] = {
        {"sem o tamanho original", UINT64_MAX, erro::kSemArquivosEsparsos},
        {"com o tamanho original", 16 << 20, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Created anew in each turn and in force until its end, so it covers the whole of Grava.
        posix::ArquivosSemBuracos semBuracos;
        Grava(fluxo, true, true, nullptr, c.limite);
        EXPECT_EQ(codigo, c.esperado);
    }
    // The special code needs a text of its own that mentions sparse files, so the user learns that
    // the destination is the reason.
    EXPECT_NE(TextoDoSistema(erro::kSemArquivosEsparsos).find(u"esparsos"), WideString::npos);
}

}  // namespace
