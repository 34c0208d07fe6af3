// Caminhos no Windows: o caminho do programa é o nativo (sem [UNIDADES]), com o
// prefixo longo em toda chamada ao sistema, de modo que nada esbarra em MAX_PATH.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "platform/Arquivos.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"

namespace {

using namespace plataforma;

// Runs each row through CaminhoNativo and compares the returned code. Rooted paths (drive, UNC or
// device) are expected to give 0 and a native path; relative, drive-less, drive-relative and empty
// ones give kCaminhoNaoEncontrado.
TEST(CaminhosWindows, NativoEOMesmoCaminhoSemPrefixo) {
    struct Caso {
        const char16_t* programa;
        uint32_t codigo;
        const char* nativo;
    };
    // What the rows pin down: forward slashes become backslashes but the drive letter keeps its
    // case; \\?\UNC\srv\sh turns into \\srv\sh; GLOBALROOT keeps its prefix. "D:" alone gains the
    // root backslash, while "C:relativo", which would depend on that drive's current directory, is
    // refused.
    const Caso casos[] = {
        {u"C:\\dados\\a.txt", 0, "C:\\dados\\a.txt"},
        {u"c:/dados/a.txt", 0, "c:\\dados\\a.txt"},
        {u"\\\\?\\C:\\dados\\a.txt", 0, "C:\\dados\\a.txt"},
        {u"\\\\?\\UNC\\srv\\sh\\a.txt", 0, "\\\\srv\\sh\\a.txt"},
        {u"\\\\srv\\sh\\a.txt", 0, "\\\\srv\\sh\\a.txt"},
        {u"Q:\\nao\\mapeada", 0, "Q:\\nao\\mapeada"},  // nenhuma tabela de unidades
        {u"D:", 0, "D:\\"},
        {u"\\\\?\\GLOBALROOT\\Device\\X", 0, "\\\\?\\GLOBALROOT\\Device\\X"},
        {u"relativo\\a.txt", erro::kCaminhoNaoEncontrado, ""},
        {u"\\sem\\unidade", erro::kCaminhoNaoEncontrado, ""},
        {u"C:relativo", erro::kCaminhoNaoEncontrado, ""},
        {u"", erro::kCaminhoNaoEncontrado, ""},
    };
    // Uma letra mapeada em [UNIDADES] não muda nada aqui.
    MapaDeUnidades::Global().DefineUnidade(u'Q', "/srv/q");
    for (const auto& c : casos) {
        std::string nativo;
        EXPECT_EQ(CaminhoNativo(c.programa, nativo), c.codigo) << texto::ParaUtf8(c.programa);
        // Rows that fail carry an empty string just to fill the field, so the text is compared on
        // success alone.
        if (c.codigo == 0) {
            EXPECT_EQ(nativo, c.nativo) << texto::ParaUtf8(c.programa);
        }
    }
    std::string nativo;
    // The explicit length 6 counts C, :, \, a, the NUL and b. Without it the string would end at
    // the NUL and become the valid path C:\a, and the rejection would not be exercised.
    EXPECT_EQ(CaminhoNativo(WideString(u"C:\\a\0b", 6), nativo), erro::kNomeInvalido);
    // The Q mapping sits in a process-wide object, so state is reset before the next test runs.
    estado::ReiniciaTudo();
}

TEST(CaminhosWindows, DoProgramaResolveRelativosEBarraFinal) {
    PastaDeTeste pasta;
    const WideString base = pasta.Programa();
    ASSERT_TRUE(::SetCurrentDirectoryW(reinterpret_cast<const wchar_t*>(base.c_str())));
    struct Caso {
        const char* nativo;
        WideString programa;
    };
    const Caso casos[] = {
        {"a.txt", base + u"\\a.txt"},        {".\\sub\\..\\b", base + u"\\b"},
        {"sub/c/", base + u"\\sub\\c"},      {"C:\\", u"C:\\"},
        {"C:\\x\\y\\..\\z\\", u"C:\\x\\z"},  {"\\\\srv\\sh\\", u"\\\\srv\\sh"},
        {"\\\\?\\C:\\a\\", u"\\\\?\\C:\\a"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(CaminhoDoPrograma(c.nativo), c.programa) << c.nativo;
    }
    ::SetCurrentDirectoryW(L"C:\\");
}

TEST(CaminhosWindows, CaminhosLongosSemPrefixoDeQuemChama) {
    // Mais de 600 caracteres, sem "\\?\": a camada põe o prefixo.
    PastaDeTeste pasta;
    WideString caminho = pasta.Programa();
    // Each pass adds 57 characters, or 58 for the two-digit indexes 10 and 11, so the twelve
    // levels add 686 whatever the length of the base folder. Levels are created one by one because
    // each needs its parent.
    for (int i = 0; i < 12; ++i) {
        caminho += u"\\pasta-com-um-nome-bem-comprido-para-passar-de-MAX_PATH-" + texto::Decimal(i);
        ASSERT_EQ(CriaPastaDoSistema(caminho), 0u) << caminho.size();
    }
    ASSERT_GT(caminho.size(), 600u);
    const WideString arquivo = caminho + u"\\dados.bin";
    {
        // Opened with no sharing, f would stand in the way of the rename and deletion below, so it
        // lives in a block of its own.
        Arquivo f;
        ASSERT_EQ(Arquivo::Abre(arquivo, Acesso::LeituraEscrita, Compartilhamento::Nenhum,
                                Criacao::CriaNovo, f),
                  0u);
        uint32_t n = 0;
        ASSERT_EQ(f.Grava("conteudo", 8, n), 0u);
    }
    Busca busca;
    DadosDeBusca d;
    ASSERT_EQ(busca.Inicia(caminho + u"\\*.bin", d), 0u);
    EXPECT_EQ(d.nome, u"dados.bin");
    EXPECT_EQ(d.tamanho, 8u);
    uint32_t atributos = 0;
    EXPECT_EQ(LeAtributos(arquivo, atributos), 0u);
    EXPECT_EQ(RenomeiaArquivo(arquivo, caminho + u"\\outro.bin"), 0u);
    EXPECT_EQ(ApagaArquivoDoSistema(caminho + u"\\outro.bin"), 0u);
    // Goes from the deepest folder up, since Windows removes only empty directories. Cutting at
    // the last backslash yields the parent, and after twelve passes caminho is the base folder
    // again.
    for (int i = 11; i >= 0; --i) {
        EXPECT_EQ(RemovePastaDoSistema(caminho), 0u);
        caminho.resize(caminho.rfind(u'\\'));
    }
}

TEST(CaminhosWindows, NomesForaDoAsciiChegamAoSistemaEmUtf16) {
    // Letras acentuadas, fora da página 1252 e fora do plano básico (par substituto).
    PastaDeTeste pasta;
    const WideString nomes[] = {W("ação ç.txt"), W("Ωμέγα"), W("日本語"), W("emoji-😀.bin")};
    for (const WideString& nome : nomes) {
        const WideString caminho = pasta.Programa() + u"\\" + nome;
        Arquivo f;
        ASSERT_EQ(
            Arquivo::Abre(caminho, Acesso::Escrita, Compartilhamento::Nenhum, Criacao::CriaNovo, f),
            0u)
            << texto::ParaUtf8(nome);
        f.Fecha();
        Busca busca;
        DadosDeBusca d;
        // A mask without wildcards matches the file itself, so d.nome is the name as the system
        // stored it; a trip through a code page would show up as a difference.
        ASSERT_EQ(busca.Inicia(caminho, d), 0u) << texto::ParaUtf8(nome);
        EXPECT_EQ(d.nome, nome);
        // O nativo em UTF-8 é o mesmo arquivo para std::filesystem.
        std::string nativo;
        ASSERT_EQ(CaminhoNativo(caminho, nativo), 0u);
        EXPECT_TRUE(std::filesystem::exists(CaminhoUtf8(nativo))) << nativo;
    }
}

}  // namespace
