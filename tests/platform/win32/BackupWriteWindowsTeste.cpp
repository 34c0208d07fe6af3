// Gravação de backup no Windows: os bytes do arquivo saem exatos pela BackupWrite
// do sistema ou, onde ela falta (o Wine responde 50), pela aplicação do próprio
// contexto; as conferências (cabeçalho malformado, limite do arquivo) são as
// mesmas do POSIX nos dois caminhos.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "PastaTemporaria.h"
#include "platform/Arquivos.h"
#include "platform/BackupStreams.h"
#include "platform/CodigosErro.h"

namespace {

using namespace plataforma;

std::string U32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) {
        s[i] = static_cast<char>(v >> (8 * i));
    }
    return s;
}

std::string U64(uint64_t v) {
    return U32(static_cast<uint32_t>(v)) + U32(static_cast<uint32_t>(v >> 32));
}

std::string Registro(uint32_t id, const std::u16string& nome, const std::string& dados) {
    std::string n;
    for (char16_t c : nome) {
        n.push_back(static_cast<char>(c & 0xFF));
        n.push_back(static_cast<char>(c >> 8));
    }
    return U32(id) + U32(0) + U64(dados.size()) + U32(static_cast<uint32_t>(n.size())) + n + dados;
}

// Se o sistema tem a gravação de backup (o Wine não tem).
bool SistemaTemBackupWrite(const WideString& pasta) {
    const std::wstring arquivo(reinterpret_cast<const wchar_t*>((pasta + u"\\sonda").c_str()));
    HANDLE h = ::CreateFileW(arquivo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    const std::string r = Registro(fluxo::kDados, u"", "x");
    DWORD gravados = 0;
    LPVOID contexto = nullptr;
    std::string copia = r;
    const BOOL ok =
        ::BackupWrite(h, reinterpret_cast<LPBYTE>(copia.data()), static_cast<DWORD>(copia.size()),
                      &gravados, FALSE, FALSE, &contexto);
    ::BackupWrite(h, nullptr, 0, &gravados, TRUE, FALSE, &contexto);
    ::CloseHandle(h);
    return ok != FALSE;
}

TEST(BackupWriteWindows, BytesDoArquivoExatosEmQualquerCorte) {
    PastaDeTeste pasta;
    std::string dados;
    for (int i = 0; i < 70000; ++i) {
        dados.push_back(static_cast<char>((i * 7) % 251));
    }
    const std::string backup = Registro(fluxo::kDados, u"", dados) +
                               Registro(fluxo::kAlternativo, u":resumo:$DATA", "oi") +
                               Registro(77, u"", "pulado");
    for (uint32_t pedaco : {1u, 31u, 4096u, 1u << 20}) {
        const WideString nome = pasta.Programa() + u"\\b" + texto::Decimal(pedaco);
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(nome, Acesso::Escrita, Compartilhamento::Nenhum,
                                Criacao::CriaSempre, f, true),
                  0u);
        ContextoBackupWrite ctx;
        for (size_t i = 0; i < backup.size(); i += pedaco) {
            const auto n = static_cast<uint32_t>(std::min<size_t>(pedaco, backup.size() - i));
            uint32_t consumidos = 0;
            ASSERT_EQ(ctx.Grava(f, backup.data() + i, n, consumidos, false), 0u) << pedaco;
            ASSERT_EQ(consumidos, n) << pedaco;
        }
        EXPECT_TRUE(ctx.Completo());
        ctx.Aborta();
        f.Fecha();
        EXPECT_EQ(LeArquivoInteiro(pasta / ("b" + std::to_string(pedaco))), dados) << pedaco;
    }
    if (!SistemaTemBackupWrite(pasta.Programa())) {
        GTEST_SKIP() << "o sistema não tem BackupWrite (o Wine responde 50): fluxos alternativos "
                        "e segurança não têm onde ir; os bytes do arquivo foram conferidos";
    }
    // Com a chamada do sistema, o fluxo alternativo vai para o próprio arquivo.
    EXPECT_EQ(LeArquivoInteiro(pasta / "b31:resumo"), "oi");
}

// Os blocos esparsos aplicados pelo próprio contexto (onde o sistema não tem a
// chamada): o bloco nos seus bytes, o buraco em zeros, o bloco vazio estendendo.
TEST(BackupWriteWindows, BlocoEsparsoAplicadoPeloContexto) {
    PastaDeTeste pasta;
    if (SistemaTemBackupWrite(pasta.Programa())) {
        GTEST_SKIP() << "com a BackupWrite do sistema, os blocos esparsos são aplicados por ele "
                        "(este teste confere a aplicação do próprio contexto)";
    }
    const WideString nome = pasta.Programa() + u"\\e";
    Arquivo f;
    ASSERT_EQ(Arquivo::Abre(nome, Acesso::Escrita, Compartilhamento::Nenhum, Criacao::CriaSempre, f,
                            true),
              0u);
    const std::string backup = Registro(fluxo::kDados, u"", "ab") +
                               Registro(fluxo::kEsparso, u"", U64(10) + "XY") +
                               Registro(fluxo::kEsparso, u"", U64(20));
    ContextoBackupWrite ctx;
    uint32_t consumidos = 0;
    ASSERT_EQ(ctx.Grava(f, backup.data(), static_cast<uint32_t>(backup.size()), consumidos, false),
              0u);
    ctx.Aborta();
    f.Fecha();
    const std::string conteudo = LeArquivoInteiro(pasta / "e");
    ASSERT_EQ(conteudo.size(), 20u);  // o bloco vazio estende até 20
    EXPECT_EQ(conteudo.substr(0, 2), "ab");
    EXPECT_EQ(conteudo.substr(10, 2), "XY");
    EXPECT_EQ(conteudo.substr(2, 8), std::string(8, '\0'));
}

TEST(BackupWriteWindows, ConferenciasComunsAosDoisCaminhos) {
    PastaDeTeste pasta;
    struct Caso {
        const char* nome;
        std::string backup;
        uint64_t limite;
    };
    std::string nomeImpar = Registro(fluxo::kDados, u"", "abc");
    nomeImpar[16] = 3;  // tamanho do nome ímpar
    const Caso casos[] = {
        {"nome ímpar", nomeImpar, UINT64_MAX},
        {"esparso sem deslocamento", Registro(fluxo::kEsparso, u"", "1234"), UINT64_MAX},
        {"dados além do limite", Registro(fluxo::kDados, u"", "abcdef"), 4},
        {"esparso além do limite", Registro(fluxo::kEsparso, u"", U64(3) + "xy"), 4},
    };
    for (const auto& c : casos) {
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\m", Acesso::Escrita,
                                Compartilhamento::Nenhum, Criacao::CriaSempre, f, true),
                  0u);
        ContextoBackupWrite ctx;
        ctx.DefineLimiteDoArquivo(c.limite);
        uint32_t consumidos = 0;
        EXPECT_EQ(ctx.Grava(f, c.backup.data(), static_cast<uint32_t>(c.backup.size()), consumidos,
                            false),
                  erro::kDadosInvalidos)
            << c.nome;
        // O erro fica até o contexto ser descartado.
        const std::string mais = Registro(fluxo::kDados, u"", "ok");
        EXPECT_EQ(ctx.Grava(f, mais.data(), static_cast<uint32_t>(mais.size()), consumidos, false),
                  erro::kDadosInvalidos)
            << c.nome;
    }
    Arquivo fechado;
    ContextoBackupWrite ctx;
    uint32_t consumidos = 0;
    EXPECT_EQ(ctx.Grava(fechado, "x", 1, consumidos, false), erro::kIdentificadorInvalido);
}

}  // namespace
