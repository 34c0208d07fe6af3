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

// O relato guarda as primeiras entradas; das outras diz só quantas foram.
TEST(RelatoDasFalhas, LimitadoComOResto) {
    struct Caso {
        size_t anotadas;
        size_t guardadas;
        int64_t omitidas;
        WideString ultimaLinha;
    };
    const Caso casos[] = {
        {0, 0, 0, WideString()},
        {1, 1, 0, u"e0: m0"},
        {TRelatoDasFalhas::kMaximo, TRelatoDasFalhas::kMaximo, 0, u"e999: m999"},
        {TRelatoDasFalhas::kMaximo + 7, TRelatoDasFalhas::kMaximo, 7, W("… e mais 7.")},
    };
    for (const Caso& c : casos) {
        TRelatoDasFalhas relato;
        for (size_t i = 0; i < c.anotadas; ++i) {
            const WideString n = texto::Decimal(static_cast<uint64_t>(i));
            relato.Anota(u"e" + n, u"m" + n);
        }
        SCOPED_TRACE(c.anotadas);
        EXPECT_EQ(relato.Entradas().size(), c.guardadas);
        EXPECT_EQ(relato.Omitidas(), c.omitidas);
        const auto linhas = relato.Linhas();
        EXPECT_EQ(linhas.size(), c.guardadas + (c.omitidas > 0 ? 1 : 0));
        EXPECT_EQ(linhas.empty() ? WideString() : linhas.back(), c.ultimaLinha);
    }
}

// A linha do desfecho no log: restaurados (sem os pulados), não sobrescritos, falhas
// (arquivos e pastas), sem dados.
TEST(RelatoDasFalhas, LinhaDoDesfecho) {
    TResumoRestauracao r;
    r.restaurados = 6;
    r.naoSobrescritos = 2;
    r.falhas = 2;
    r.falhasDePasta = 1;
    r.restauradosSemMetadados = 1;
    EXPECT_EQ(LinhaDoDesfecho(r), W("Fim da restauração: 4 restaurado(s), 2 não sobrescrito(s), "
                                    "3 falha(s), 1 sem parte dos dados."));
}

}  // namespace
