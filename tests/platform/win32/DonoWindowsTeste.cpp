// O arquivo novo que substitui um existente fica com a segurança dele: uma DACL
// protegida (sem herança da pasta) passa para o novo, que continua intacto.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <string>

#include "PastaTemporaria.h"
#include "SobOWine.h"
#include "platform/Arquivos.h"
#include "platform/CodigosErro.h"

namespace {

using namespace plataforma;

// A DACL do arquivo: protegida? e quantas entradas.
bool DaclProtegida(const std::wstring& caminho, DWORD& entradas) {
    // dacl will point inside the block that sd owns, so sd is the one released, and only after
    // AceCount has been read.
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (::GetNamedSecurityInfoW(caminho.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &dacl, nullptr, &sd) != ERROR_SUCCESS) {
        // On failure entradas is left untouched, so the caller initialises it.
        return false;
    }
    SECURITY_DESCRIPTOR_CONTROL c = 0;
    DWORD rev = 0;
    ::GetSecurityDescriptorControl(sd, &c, &rev);
    // A null DACL counts as 0 entries, the same as an empty one.
    entradas = dacl ? dacl->AceCount : 0;
    ::LocalFree(sd);
    return (c & SE_DACL_PROTECTED) != 0;
}

TEST(DonoWindows, SubstitutoFicaComADaclDoAntigo) {
    PastaDeTeste pasta;
    GravaArquivoInteiro(pasta / "antigo.txt", "antigo");
    const std::wstring antigo = (pasta / "antigo.txt").wstring();
    // O antigo: só o dono com acesso total, protegida.
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The P after D: marks the DACL as protected. The two entries, full access for the owner and
    // read for everyone, are the 2 counted at the end.
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;FA;;;OW)(A;;FR;;;WD)", SDDL_REVISION_1, &sd, nullptr));
    BOOL presente = FALSE, padrao = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(::GetSecurityDescriptorDacl(sd, &presente, &dacl, &padrao));
    // A bare ACL does not carry the protected flag, so PROTECTED_DACL_SECURITY_INFORMATION asks
    // for it separately. The result is kept in a variable so that sd, which holds dacl, is freed
    // before the ASSERT can leave the test.
    const DWORD definido =
        ::SetNamedSecurityInfoW(const_cast<LPWSTR>(antigo.c_str()), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, dacl, nullptr);
    ::LocalFree(sd);
    ASSERT_EQ(definido, 0u);

    Arquivo novo;
    ASSERT_EQ(Arquivo::Abre(pasta.Programa() + u"\\~kap00000001.tmp", Acesso::Escrita,
                            Compartilhamento::Nenhum, Criacao::CriaNovo, novo, true),
              0u);
    uint32_t gravados = 0;
    ASSERT_EQ(novo.Grava(reinterpret_cast<const uint8_t*>("novo"), 4, gravados), 0u);
    // Applied while novo is still open and already written; the content check after Fecha shows
    // the four bytes survived.
    EXPECT_EQ(novo.HerdaDonoEModo(pasta.Programa() + u"\\antigo.txt"), 0u);
    // Uma pasta não empresta nada.
    ASSERT_EQ(CriaPastaDoSistema(pasta.Programa() + u"\\sub"), 0u);
    // The refusal must also leave novo's security alone: the final checks still expect the DACL
    // taken from antigo.txt.
    EXPECT_EQ(novo.HerdaDonoEModo(pasta.Programa() + u"\\sub"), erro::kAcessoNegado);
    novo.Fecha();
    EXPECT_EQ(LeArquivoInteiro(pasta / "~kap00000001.tmp"), "novo");
    if (SobOWine()) {
        GTEST_SKIP() << "o Wine guarda as ACLs só em parte (a herança da pasta não existe ali)";
    }
    DWORD entradas = 0;
    EXPECT_TRUE(DaclProtegida((pasta / "~kap00000001.tmp").wstring(), entradas));
    EXPECT_EQ(entradas, 2u);
}

}  // namespace
