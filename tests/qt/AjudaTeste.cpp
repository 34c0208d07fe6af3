// O lançador da ajuda: página, navegador registrado e a linha de comando, com o
// caminho da página como um argumento só (apóstrofos e brancos incluídos).
#include "qt/Ajuda.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "platform/Processos.h"
#include "platform/Registro.h"

namespace {

using plataforma::DivideLinhaDeComando;

const WideString kPasta = u"Z:\\opt\\kap\\";
const WideString kPaginaBackup =
    W("Z:\\opt\\kap\\WebHelp\\Help_KAP___sensível_ao_contexto\\SAC_RESTAURANDO_ESCOLHA_BACKUP.htm");

class Ajuda : public ::testing::Test {
  protected:
    void TearDown() override { estado::ReiniciaTudo(); }
    static void RegistraNavegador(const WideString& comando) {
        auto registro = std::make_shared<plataforma::RegistroNaMemoria>();
        registro->Arvore(plataforma::RaizDoRegistro::HKEY_CLASSES_ROOT)
            .Caminho(u"http\\shell\\open\\command")
            .DefineTexto(WideString(), comando);
        plataforma::DefineFonteDoRegistro(registro);
    }
};

TEST_F(Ajuda, PaginasPorTipoEContexto) {
    struct Caso {
        int32_t tipo;
        WideString contexto, pagina;
    };
    const Caso casos[] = {
        {1, u"SAC_RESTAURANDO_ESCOLHA_BACKUP",
         W("WebHelp\\Help_KAP___sensível_ao_contexto\\SAC_RESTAURANDO_ESCOLHA_BACKUP.htm")},
        {3, u"SAC_RESTAURANDO_ESCOLHA_BACKUP", u"WebHelp\\kap.htm"},
        {11, u"qualquer", u"WebHelp\\kap.htm"},
        {1, u"SAC_SEM_HELP_DE_CONTEXT", u""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(PaginaDaAjuda(c.tipo, c.contexto), c.pagina) << c.tipo;
    }
}

TEST_F(Ajuda, LinhaDeComandoSeparaEmNavegadorEPagina) {
    struct Caso {
        WideString navegador, pasta, contexto;
        std::vector<WideString> argumentos;
    };
    const WideString chrome = u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe";
    const Caso casos[] = {
        {u"xdg-open", kPasta, u"SAC_RESTAURANDO_ESCOLHA_BACKUP", {u"xdg-open", kPaginaBackup}},
        {chrome,
         kPasta,
         u"SAC_RESTAURANDO_ESCOLHA_BACKUP",
         {chrome, u"--allow-file-access-from-files", kPaginaBackup}},
        {u"C:\\firefox\\firefox.exe",
         kPasta,
         u"SAC_RESTAURANDO_ESCOLHA_BACKUP",
         {u"C:\\firefox\\firefox.exe", kPaginaBackup}},
        // só "chrome" minúsculo: sem o parâmetro
        {u"C:\\x\\chrome.exe",
         kPasta,
         u"SAC_RESTAURANDO_ESCOLHA_BACKUP",
         {u"C:\\x\\chrome.exe", kPaginaBackup}},
        // apóstrofo e branco no caminho: o argumento chega inteiro
        {u"xdg-open",
         u"Z:\\home\\d'avila\\meus programas\\",
         u"SAC_RESTAURANDO_ESCOLHA_DESTINO",
         {u"xdg-open",
          W("Z:\\home\\d'avila\\meus programas\\WebHelp\\Help_KAP___sensível_ao_contexto\\"
            "SAC_RESTAURANDO_ESCOLHA_DESTINO.htm")}},
        // sem página: a pasta, com a barra final que não pode escapar a aspa
        {u"xdg-open", kPasta, u"SAC_SEM_HELP_DE_CONTEXT", {u"xdg-open", kPasta}},
    };
    for (const auto& c : casos) {
        const WideString linha = LinhaDeComandoDaAjuda(1, c.contexto, c.pasta, c.navegador);
        EXPECT_EQ(DivideLinhaDeComando(linha), c.argumentos) << texto::ParaUtf8(linha);
    }
}

TEST_F(Ajuda, NavegadorPadraoDoRegistro) {
    struct Caso {
        WideString comando, navegador;
    };
    const Caso casos[] = {
        {u"\"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe\" -- \"%1\"",
         u"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"},
        {u"C:\\FF\\FIREFOX.EXE -osint -url %1", u"C:\\FF\\FIREFOX.EXE"},
        {u"xdg-open", u"xdg-open"},
    };
    for (const auto& c : casos) {
        RegistraNavegador(c.comando);
        EXPECT_EQ(NavegadorPadrao(), c.navegador);
    }
    plataforma::DefineFonteDoRegistro(nullptr);
    EXPECT_EQ(NavegadorPadrao(), u"xdg-open");  // o abridor da área de trabalho
}

// Um "navegador" de verdade, numa pasta com apóstrofo e branco, recebe a página
// com apóstrofo e branco como um único argumento.
TEST_F(Ajuda, NavegadorRecebeOCaminhoInteiro) {
    PastaDeTeste pasta;
    const auto programas = pasta / "pasta d'ajuda x";
    std::filesystem::create_directories(programas);
    const auto script = programas / "navegador.sh";
    const auto saida = pasta / "argumentos.txt";
    GravaArquivoInteiro(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                    saida.string() + "'\n");
    chmod(script.c_str(), 0755);
    const WideString pastaDoPrograma = pasta.Programa() + W("\\pasta d'ajuda x\\");
    const WideString linha = LinhaDeComandoDaAjuda(
        1, u"SAC_RESTAURANDO_ESCOLHA_BACKUP", pastaDoPrograma, pastaDoPrograma + u"navegador.sh");
    TInformacaoProcesso info = CriaProcesso(linha, WideString());
    ASSERT_TRUE(info.Iniciado());
    uint32_t codigo = 1;
    ASSERT_EQ(info.EsperaTermino(codigo), 0u);
    EXPECT_EQ(codigo, 0u);
    EXPECT_EQ(LeArquivoInteiro(saida), (programas / "WebHelp" / "Help_KAP___sensível_ao_contexto" /
                                        "SAC_RESTAURANDO_ESCOLHA_BACKUP.htm")
                                               .string() +
                                           "\n");
}

}  // namespace
