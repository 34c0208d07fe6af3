#include "platform/Registro.h"

#include <gtest/gtest.h>

#include "platform/CodigosErro.h"

namespace {

using plataforma::ChaveDoRegistro;
using plataforma::RaizDoRegistro;

class Registro : public ::testing::Test {
  protected:
    void SetUp() override {
        memoria = std::make_shared<plataforma::RegistroNaMemoria>();
        plataforma::DefineFonteDoRegistro(memoria);
    }
    void TearDown() override { plataforma::DefineFonteDoRegistro(nullptr); }

    std::shared_ptr<plataforma::RegistroNaMemoria> memoria;
};

TEST_F(Registro, ArvoreNaMemoria) {
    auto& alvo = memoria->Arvore(RaizDoRegistro::HKEY_LOCAL_MACHINE)
                     .Caminho(
                         u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 2\\Scsi Bus 0\\Target Id 3"
                         u"\\Logical Unit Id 0");
    alvo.DefineTexto(u"DeviceName", u"Tape0");
    alvo.DefineTexto(u"Identifier", u"HP      Ultrium 5-SCSI  Z6ED");
    alvo.DefineDWord(u"InitiatorId", 7);
    auto& scsi =
        memoria->Arvore(RaizDoRegistro::HKEY_LOCAL_MACHINE).Caminho(u"HARDWARE\\DEVICEMAP\\Scsi");
    scsi.Subchave(u"Scsi Port 10");
    scsi.Subchave(u"scsi port 1");

    ChaveDoRegistro chave;
    ASSERT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_LOCAL_MACHINE,
                                              u"\\hardware\\devicemap\\SCSI", chave),
              0u);
    // Ordem alfabética sem caixa, como o sistema enumera; nomes como foram criados.
    EXPECT_EQ(chave.Subchaves(),
              (std::vector<WideString>{u"scsi port 1", u"Scsi Port 10", u"Scsi Port 2"}));

    ChaveDoRegistro unidade;
    ASSERT_EQ(
        chave.AbreSubchave(u"Scsi Port 2\\Scsi Bus 0\\Target Id 3\\Logical Unit Id 0", unidade),
        0u);
    WideString texto;
    uint32_t dword = 0;
    EXPECT_EQ(unidade.LeTexto(u"devicename", texto), 0u);
    EXPECT_EQ(texto, u"Tape0");
    EXPECT_EQ(unidade.LeDWord(u"InitiatorId", dword), 0u);
    EXPECT_EQ(dword, 7u);
    EXPECT_EQ(unidade.LeTexto(u"InitiatorId", texto), plataforma::erro::kDadosInvalidos);
    EXPECT_EQ(unidade.LeDWord(u"DeviceName", dword), plataforma::erro::kDadosInvalidos);
    EXPECT_EQ(unidade.LeTexto(u"Falta", texto), plataforma::erro::kArquivoNaoEncontrado);
    EXPECT_TRUE(unidade.Subchaves().empty());

    ChaveDoRegistro nada;
    EXPECT_EQ(chave.AbreSubchave(u"Scsi Port 3", nada), plataforma::erro::kArquivoNaoEncontrado);
    EXPECT_FALSE(nada.Aberta());
    EXPECT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_LOCAL_MACHINE,
                                              u"SYSTEM\\CurrentControlSet\\Enum\\USBSTOR", nada),
              plataforma::erro::kArquivoNaoEncontrado);
    // As raízes são árvores separadas.
    EXPECT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_CLASSES_ROOT, u"HARDWARE", nada),
              plataforma::erro::kArquivoNaoEncontrado);
}

TEST_F(Registro, ChaveAbertaSobreviveATrocaDaFonte) {
    memoria->Arvore(RaizDoRegistro::HKEY_CLASSES_ROOT).Caminho(u"x").DefineTexto(u"", u"valor");
    ChaveDoRegistro chave;
    ASSERT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_CLASSES_ROOT, u"x", chave), 0u);
    plataforma::DefineFonteDoRegistro(nullptr);
    memoria.reset();
    WideString v;
    EXPECT_EQ(chave.LeTexto(u"", v), 0u);
    EXPECT_EQ(v, u"valor");
}

// A fonte do POSIX (no Windows a padrão lê o registro do sistema: win32/).
#ifndef _WIN32
TEST_F(Registro, FontePadraoDoPosix) {
    plataforma::DefineFonteDoRegistro(nullptr);
    ChaveDoRegistro chave;
    ASSERT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_CLASSES_ROOT,
                                              u"\\http\\shell\\open\\command", chave),
              0u);
    WideString comando;
    EXPECT_EQ(chave.LeTexto(u"", comando), 0u);
    EXPECT_EQ(comando, u"xdg-open");
    // Sem montador de hardware, HKLM é vazia: não há mapa SCSI.
    EXPECT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_LOCAL_MACHINE,
                                              u"HARDWARE\\DEVICEMAP\\Scsi", chave),
              plataforma::erro::kArquivoNaoEncontrado);
}

TEST_F(Registro, MontadorDeHardwareEntraNaFontePosix) {
    int montagens = 0;
    plataforma::DefineFonteDoRegistro(
        plataforma::FontePosixDoRegistro([&](plataforma::NoDoRegistro& hklm) {
            ++montagens;
            hklm.Caminho(u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0").DefineDWord(u"n", montagens);
        }));
    ChaveDoRegistro a, b;
    ASSERT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_LOCAL_MACHINE,
                                              u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0", a),
              0u);
    ASSERT_EQ(plataforma::AbreChaveDoRegistro(RaizDoRegistro::HKEY_LOCAL_MACHINE,
                                              u"HARDWARE\\DEVICEMAP\\Scsi\\Scsi Port 0", b),
              0u);
    uint32_t na = 0, nb = 0;
    a.LeDWord(u"n", na);
    b.LeDWord(u"n", nb);
    // Refeita a cada abertura: drives que aparecem depois são vistos.
    EXPECT_EQ(na, 1u);
    EXPECT_EQ(nb, 2u);
}
#endif

}  // namespace
