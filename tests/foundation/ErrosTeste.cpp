#include "foundation/Erros.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

// Qual classe cada código produz e se a mensagem é o nome do arquivo.
struct CasoCodigo {
    uint32_t codigo;
    std::function<bool(const std::exception_ptr&)> eDaClasse;
    bool mensagemEONome;
};

template <class E>
bool Eh(const std::exception_ptr& p) {
    try {
        std::rethrow_exception(p);
    } catch (const E& e) {
        return typeid(e) == typeid(E);
    } catch (...) {
        return false;
    }
}

TEST(GeraExcecaoArquivo, CadaCodigoLevaASuaClasse) {
    const CasoCodigo casos[] = {
        {2, Eh<EFileExists>, true},        {3, Eh<EFileExists>, true},
        {53, Eh<EFileExists>, true},       {5, Eh<EFileAccessDenied>, true},
        {6009, Eh<EFileAccessDenied>, true}, {19, Eh<EFileWrite>, true},
        {29, Eh<EFileWrite>, true},        {88, Eh<EFileWrite>, true},
        {21, Eh<EFileRead>, true},         {30, Eh<EFileRead>, true},
        {39, Eh<EDiskFull>, true},         {112, Eh<EDiskFull>, true},
        {183, Eh<EAlreadyExists>, true},   {206, Eh<EFileNameTooLong>, true},
        {1117, Eh<EFile>, false},
    };
    for (const auto& caso : casos) {
        std::exception_ptr p;
        try {
            GeraExcecaoArquivo(caso.codigo, u"C:\\a.txt");
        } catch (...) {
            p = std::current_exception();
        }
        ASSERT_TRUE(p) << caso.codigo;
        EXPECT_TRUE(caso.eDaClasse(p)) << caso.codigo;
        try {
            std::rethrow_exception(p);
        } catch (const WideException& e) {
            if (caso.mensagemEONome) {
                EXPECT_EQ(e.pMsg, u"C:\\a.txt") << caso.codigo;
            } else {
                EXPECT_EQ(e.pMsg.rfind(u" Erro #1117 - ", 0), 0u);
                EXPECT_GT(e.pMsg.size(), 14u);
            }
        }
    }
}

TEST(GeraExcecaoArquivo, PedidoAbortadoEhCancelamentoSemMensagem) {
    try {
        GeraExcecaoArquivo(1235, u"x");
        FAIL();
    } catch (const EUserCancel& e) {
        EXPECT_TRUE(e.pMsg.empty());
    }
}

TEST(TextoErroWindows, ZeroEhVazioEOsOutrosComecamComBranco) {
    EXPECT_EQ(TextoErroWindows(0), u"");
    EXPECT_EQ(EKAPWriteTape(u"Problemas ao gravar.", 0).pMsg, u"Problemas ao gravar.");
    EXPECT_EQ(TextoErroWindows(1104).rfind(u" Erro #1104 - ", 0), 0u);
    EXPECT_EQ(EKAPReadTape(u"Problemas ao ler.", 1101).pError, 1101u);
}

TEST(TextoErroWindows, TextosFixosDasFitas) {
    EXPECT_EQ(EKAPInvalidTape(0).pMsg,
              u"Esta fita não foi gerada pelo K.A.P Backup ou está corrompida.");
    EXPECT_EQ(EKAPInvalidTapeBlockSize(1106).pMsg, u"Tamanho de bloco inválido.");
    EXPECT_EQ(EKAPInvalidTapeBlockSize(1106).pError, 1106u);
    EXPECT_EQ(EBVNewerVersion().pMsg,
              u"Esta fita foi gravada com uma versão mais nova do K.A.P Backup.");
    EXPECT_EQ(EKAPInvalidMediaPool(u"A", u"B").pMsg,
              u"o conjunto de fitas <A> não pode gravar em uma fita que pertence ao "
              u"conjunto <B> ");
}

// A cópia feita para outra thread perde a subclasse onde a tabela manda.
TEST(CreateCopy, ClasseDaCopia) {
    auto copia = [](const WideException& e) { return e.CreateCopy(); };
    EXPECT_TRUE(Eh<EUserCancel>(copia(EUserCancelSobrescricaoDeArquivo())));
    EXPECT_TRUE(Eh<WideException>(copia(EKAPTape(u"m", 3))));
    EXPECT_TRUE(Eh<WideException>(copia(EPathError(u"m"))));
    EXPECT_TRUE(Eh<WideException>(copia(EBVNewerVersion())));
    EXPECT_TRUE(Eh<EDCLCRC>(copia(EDCLCRC(u"m"))));
    EXPECT_TRUE(Eh<EFileOpen>(copia(EFileOpen(u"m"))));

    // Um EUserCancel copiado de sobrescrita não é pego como a subclasse.
    bool pegouSubclasse = false, pegouBase = false;
    try {
        std::rethrow_exception(copia(EUserCancelSobrescricaoDeArquivo()));
    } catch (const EUserCancelSobrescricaoDeArquivo&) {
        pegouSubclasse = true;
    } catch (const EUserCancel&) {
        pegouBase = true;
    }
    EXPECT_FALSE(pegouSubclasse);
    EXPECT_TRUE(pegouBase);

    try {
        std::rethrow_exception(copia(EKAPTape(u"Problemas ao ler", 1)));
    } catch (const WideException& e) {
        EXPECT_EQ(e.pMsg, u"Problemas ao ler");
    }
}

}  // namespace
