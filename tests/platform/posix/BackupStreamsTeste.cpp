// Gravação de backup emulada: registros de fluxo cortados em qualquer byte.
#include "platform/BackupStreams.h"

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PastaTemporaria.h"

using namespace plataforma;

namespace {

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
    PoeLE(r, tamanhoDeclarado == UINT64_MAX ? dados.size() : tamanhoDeclarado, 8);
    PoeLE(r, nome.size() * 2, 4);
    for (char16_t c : nome) {
        PoeLE(r, c, 2);
    }
    return r + dados;
}

std::string Esparso(uint64_t deslocamento, const std::string& bytes) {
    std::string d;
    PoeLE(d, deslocamento, 8);
    return Registro(fluxo::kEsparso, u"", d + bytes);
}

std::string Padrao(size_t n, int semente) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char>((i * 131 + semente * 17 + (i >> 3)) & 0xFF));
    }
    return s;
}

std::string Xattr(const std::filesystem::path& p, const char* nome) {
    char buf[70000];
    ssize_t n = getxattr(p.c_str(), nome, buf, sizeof buf);
    return n < 0 ? std::string("<ausente>") : std::string(buf, static_cast<size_t>(n));
}

class BackupStreams : public ::testing::Test {
  protected:
    BackupStreams() {
        dados = Padrao(300, 1);
        ads = Padrao(50, 2);
        seguranca = Padrao(40, 3);
        esparso = Padrao(100, 4);
        backup = Registro(fluxo::kDados, u"", dados) +
                 Registro(fluxo::kAlternativo, u":resumo:$DATA", ads) +
                 Registro(fluxo::kSeguranca, u"", seguranca) +
                 Registro(7, u":desconhecido", Padrao(33, 5)) + Esparso(1000, esparso) +
                 Esparso(5000, "") + Registro(fluxo::kAtributosEstendidos, u"", "");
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
        for (size_t fim : cortes) {
            uint32_t consumidos = 0;
            ASSERT_EQ(ctx.Grava(f, backup.data() + inicio, static_cast<uint32_t>(fim - inicio),
                                consumidos, true),
                      0u)
                << rotulo;
            ASSERT_EQ(consumidos, fim - inicio) << rotulo;
            inicio = fim;
        }
        EXPECT_TRUE(ctx.Completo()) << rotulo;
        ctx.Aborta();
        f.Fecha();
        ASSERT_EQ(LeArquivoInteiro(nativo), esperado) << rotulo;
        ASSERT_EQ(Xattr(nativo, "user.DosStream.resumo:$DATA"), ads + std::string(1, '\0'))
            << rotulo;
        ASSERT_EQ(Xattr(nativo, fluxo::kXattrSeguranca), seguranca) << rotulo;
    }

    PastaDeTeste pasta;
    std::string dados, ads, seguranca, esparso, backup, esperado;
};

TEST_F(BackupStreams, CortadoEmCadaByteSaiExato) {
    for (size_t corte = 0; corte <= backup.size(); ++corte) {
        GravaEConfere({corte, backup.size()}, "corte em " + std::to_string(corte));
    }
}

TEST_F(BackupStreams, EmPedacosDeUmEDe31Bytes) {
    for (size_t passo : {size_t{1}, size_t{31}, backup.size()}) {
        std::vector<size_t> cortes;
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
    ASSERT_EQ(BackupWrite(f, backup.data(), static_cast<uint32_t>(backup.size()), consumidos, false,
                          false, ctx),
              0u);
    EXPECT_EQ(consumidos, backup.size());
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
    nomeImpar[16] = 3;
    std::string nomeEnorme = Registro(fluxo::kDados, u"", "abc");
    nomeEnorme[19] = 0x7F;
    std::string esparsoCurto = Registro(fluxo::kEsparso, u"", "1234");
    std::string negativo;
    PoeLE(negativo, static_cast<uint64_t>(-5), 8);
    std::string esparsoNegativo = Registro(fluxo::kEsparso, u"", negativo + "xy");
    std::string inicioBom = Registro(fluxo::kDados, u"", "ok");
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
        std::string r = Registro(id, u":x:$DATA", "abcdef", uint64_t{1} << 60);
        uint32_t consumidos = 0;
        EXPECT_EQ(ctx.Grava(f, r.data(), static_cast<uint32_t>(r.size()), consumidos, true), 0u);
        EXPECT_EQ(consumidos, r.size());
        EXPECT_FALSE(ctx.Completo());
    }
    // Bloco esparso lá no fim do que um arquivo pode ter: erro, não quebra.
    ContextoBackupWrite ctx;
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
    uint32_t consumidos = 9;
    EXPECT_EQ(ctx.Grava(f, "abc", 3, consumidos, true), 6u);
    EXPECT_EQ(consumidos, 0u);
    // Arquivo já fechado: nada é gravado em descritor nenhum.
    ContextoBackupWrite outro;
    f.Fecha();
    EXPECT_EQ(outro.Grava(f, "abc", 3, consumidos, true), 6u);
}

TEST(BackupStreamsNomes, NomeDoAtributoDoFluxo) {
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

}  // namespace
