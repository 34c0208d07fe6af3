// Registro no Windows: a cópia de uma subárvore do registro do sistema para a
// árvore do programa (numa chave de teste em HKCU, apagada no fim) e a fonte
// padrão, que junta as unidades virtuais ao mapa SCSI do sistema.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/EstadoGlobal.h"
#include "platform/CodigosErro.h"
#include "platform/Registro.h"
#include "platform/UnidadesDeFita.h"
#include "platform/win32/RegistroWindows.h"

namespace {

using namespace plataforma;

// HKCU\Software\KAP-Teste-N, apagada com tudo embaixo no fim (RAII).
class ChaveDeTeste {
  public:
    // The random suffix, 0 to 99999999, keeps runs under the same user from sharing a key. Nothing
    // is created in the registry until the first value is written.
    ChaveDeTeste() {
        std::random_device aleatorio;
        pCaminho = u"Software\\KAP-Teste-" + texto::Decimal(aleatorio() % 100000000u);
    }
    // Takes the key and its subkeys together. The result is ignored, so an object that never wrote
    // a value is destroyed without trouble.
    ~ChaveDeTeste() { ::RegDeleteTreeW(HKEY_CURRENT_USER, Largo(pCaminho).c_str()); }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // tree under the other.
    ChaveDeTeste(const ChaveDeTeste&) = delete;
    ChaveDeTeste& operator=(const ChaveDeTeste&) = delete;

    const WideString& Caminho() const { return pCaminho; }
    void Texto(const WideString& sub, const WideString& nome, const WideString& valor,
               DWORD tipo = REG_SZ) {
        // v must live until Define returns, because it lends its buffer. The size is in bytes and
        // includes the terminating NUL: "Tape2" is (5 + 1) * 2 = 12.
        const std::wstring v = Largo(valor);
        Define(sub, nome, tipo, v.c_str(), static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
    }
    void DWord(const WideString& sub, const WideString& nome, DWORD valor) {
        Define(sub, nome, REG_DWORD, &valor, sizeof valor);
    }
    void Binario(const WideString& sub, const WideString& nome) {
        const BYTE b[3] = {1, 2, 3};
        Define(sub, nome, REG_BINARY, b, sizeof b);
    }

  private:
    // Copies unit by unit; both types are 16 bits on Windows, so the text stays valid UTF-16.
    static std::wstring Largo(const WideString& s) { return std::wstring(s.begin(), s.end()); }
    // RegCreateKeyExW creates the missing keys along the path, so a deep sub needs no preparation.
    // An empty nome writes the key's default value. The method returns void because a gtest ASSERT
    // needs that, and a failed one leaves this method, not the test that called it.
    void Define(const WideString& sub, const WideString& nome, DWORD tipo, const void* dados,
                DWORD tamanho) {
        HKEY chave = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, Largo(pCaminho + u"\\" + sub).c_str(), 0,
                                    nullptr, 0, KEY_WRITE, nullptr, &chave, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExW(chave, Largo(nome).c_str(), 0, tipo, static_cast<const BYTE*>(dados),
                         tamanho);
        ::RegCloseKey(chave);
    }
    // Relative to HKEY_CURRENT_USER, with no leading backslash.
    WideString pCaminho;
};

// Writes a small tree into the real registry, copies it with a limit of 4 levels and looks at what
// arrived: types, texts, numbers, the default value and what must be left out.
TEST(RegistroWindows, CopiaValoresESubchavesAteOsNiveisPedidos) {
    ChaveDeTeste teste;
    const WideString unidade = u"Scsi Port 1\\Scsi Bus 0\\Target Id 4\\Logical Unit Id 0";
    teste.Texto(unidade, u"DeviceName", u"Tape2");
    teste.Texto(unidade, u"Identifier", W("Fabricante Modelo   çé"));
    teste.Texto(unidade, u"Caminho", u"%SystemRoot%\\x", REG_EXPAND_SZ);
    teste.DWord(unidade, u"Numero", 0xCAFE);
    teste.Binario(unidade, u"Bruto");
    teste.Texto(unidade + u"\\Fundo", u"Valor", u"longe demais");
    teste.Texto(u"Scsi Port 1", u"", u"padrão");

    NoDoRegistro arvore;
    // Levels count from below teste.Caminho(): port, bus, target and logical unit make four, so
    // the values of the unit are copied and Fundo, the fifth, is not. The copy lands in arvore
    // under the same full path, which the next lookup uses.
    ASSERT_EQ(win32::CopiaDoRegistro(HKEY_CURRENT_USER, teste.Caminho(), 4, arvore), 0u);
    const NoDoRegistro* raiz = arvore.AchaCaminho(teste.Caminho());
    ASSERT_NE(raiz, nullptr);
    EXPECT_EQ(raiz->NomesDasSubchaves(), std::vector<WideString>{u"Scsi Port 1"});
    const NoDoRegistro* lun = raiz->AchaCaminho(unidade);
    ASSERT_NE(lun, nullptr);
    struct Caso {
        const char16_t* nome;
        const ValorDoRegistro::Tipo tipo;
        WideString texto;
        uint32_t dword;
    };
    const Caso casos[] = {
        {u"DeviceName", ValorDoRegistro::Tipo::Texto, u"Tape2", 0},
        {u"identifier", ValorDoRegistro::Tipo::Texto, W("Fabricante Modelo   çé"), 0},
        {u"Caminho", ValorDoRegistro::Tipo::Texto, u"%SystemRoot%\\x", 0},  // sem expandir
        {u"Numero", ValorDoRegistro::Tipo::DWord, u"", 0xCAFE},
    };
    for (const auto& c : casos) {
        const ValorDoRegistro* v = lun->AchaValor(c.nome);
        ASSERT_NE(v, nullptr) << texto::ParaUtf8(c.nome);
        EXPECT_EQ(v->tipo, c.tipo) << texto::ParaUtf8(c.nome);
        EXPECT_EQ(v->texto, c.texto) << texto::ParaUtf8(c.nome);
        EXPECT_EQ(v->dword, c.dword) << texto::ParaUtf8(c.nome);
    }
    EXPECT_EQ(lun->AchaValor(u"Bruto"), nullptr);    // binário fica fora
    EXPECT_EQ(lun->AchaCaminho(u"Fundo"), nullptr);  // além dos quatro níveis
    const ValorDoRegistro* padrao = raiz->AchaCaminho(u"Scsi Port 1")->AchaValor(u"");
    ASSERT_NE(padrao, nullptr);
    EXPECT_EQ(padrao->texto, W("padrão"));

    NoDoRegistro vazia;
    // A missing source key gives the error and must leave the destination tree untouched, without
    // even the path leading to it.
    EXPECT_EQ(win32::CopiaDoRegistro(HKEY_CURRENT_USER, teste.Caminho() + u"\\Falta", 2, vazia),
              erro::kArquivoNaoEncontrado);
    EXPECT_EQ(vazia.AchaCaminho(teste.Caminho()), nullptr);  // nada criado
}

TEST(RegistroWindows, FontePadraoJuntaAsUnidadesVirtuais) {
    // Units registered by an earlier test would appear under the same port, so the global state is
    // cleared first.
    estado::ReiniciaTudo();
    ConfiguracaoFitaVirtual cfg;
    cfg.identificador = u"Fita de teste";
    UnidadesDeFita::Global().RegistraVirtual(37, cfg);
    ChaveDoRegistro chave;
    // The keys are not in the system registry but come from the registered units: number 37 is
    // expected at target 5, logical unit 1. This path starts with a backslash and the next one
    // does not, and both must open.
    ASSERT_EQ(AbreChaveDoRegistro(kRaizDaMaquina,
                                  u"\\HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 99\\Scsi Bus 0\\Target "
                                  u"Id 5\\Logical Unit Id 1",
                                  chave),
              0u);
    WideString valor;
    // DeviceName is built from the unit's number, while Identifier repeats the text given in the
    // configuration.
    EXPECT_EQ(chave.LeTexto(u"DeviceName", valor), 0u);
    EXPECT_EQ(valor, u"Tape37");
    EXPECT_EQ(chave.LeTexto(u"Identifier", valor), 0u);
    EXPECT_EQ(valor, u"Fita de teste");
    // Uma unidade registrada depois aparece logo, sem esperar a releitura do sistema.
    UnidadesDeFita::Global().RegistraVirtual(38, cfg);
    // Number 38 takes the next target, 6, on the same bus, and must be visible right after
    // RegistraVirtual.
    EXPECT_EQ(AbreChaveDoRegistro(kRaizDaMaquina,
                                  u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 99\\Scsi Bus 0\\Target "
                                  u"Id 6\\Logical Unit Id 1",
                                  chave),
              0u);
    // O que o sistema não tem não existe: nada é inventado fora das chaves lidas.
    EXPECT_EQ(AbreChaveDoRegistro(kRaizDaMaquina, u"SOFTWARE\\Microsoft", chave),
              erro::kArquivoNaoEncontrado);
    estado::ReiniciaTudo();
    // The bus key under port 99 exists through the virtual units, so after the reset even this
    // parent key must be gone, not just the units below it.
    EXPECT_EQ(AbreChaveDoRegistro(kRaizDaMaquina,
                                  u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 99\\Scsi Bus 0", chave),
              erro::kArquivoNaoEncontrado);
}

}  // namespace
