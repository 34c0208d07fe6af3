// O texto de cada falha de um arquivo: um destino que não guarda arquivos esparsos
// não é chamado de backup danificado nem de falha de escrita qualquer.
#include <gtest/gtest.h>

#include <functional>

#include "app/Desfecho.h"
#include "foundation/Erros.h"

namespace {

TEST(Desfecho, CadaFalhaDeGravacaoComOSeuTexto) {
    struct Caso {
        const char* nome;
        std::function<void()> lanca;
        WideString detalhe;
    };
    const Caso casos[] = {
        {"sem esparsos", [] { throw EDestinoSemEsparsos(u"Z:\\r\\a.bin"); },
         W("o sistema de arquivos do destino não guarda arquivos esparsos: os buracos de "
           "\"Z:\\r\\a.bin\" ocupariam espaço de verdade.")},
        {"escrita", [] { throw EFileWrite(u"Z:\\r\\a.bin"); },
         W("não foi possível escrever no arquivo.")},
        {"disco cheio", [] { throw EDiskFull(u"Z:\\r\\a.bin"); }, W("unidade de destino cheia.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.lanca();
        } catch (...) {
            const TVeredito v = VereditoDaExcecaoEmCurso(u"b.zip");
            EXPECT_EQ(v.tipo, TVeredito::Tipo::Falha);
            EXPECT_EQ(v.detalhe, c.detalhe);
        }
    }
}

}  // namespace
