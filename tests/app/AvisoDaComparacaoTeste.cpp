// O aviso final da comparação: nada diferente, as entradas diferentes pelo nome
// dentro da pasta com o que difere, o limite da lista e as falhas de leitura.
#include <gtest/gtest.h>

#include "app/AvisoDaComparacao.h"

namespace {

TEST(AvisoDaComparacao, Texto) {
    const WideString pasta = u"Z:\\dados\\";
    struct Caso {
        std::vector<TEntradaComparada> comparadas;
        int64_t falhas;
        const char* aviso;
    };
    const Caso casos[] = {
        {{{u"Z:\\dados\\a.txt", 0}}, 0, "Comparação concluída: nenhuma diferença encontrada."},
        {{{u"Z:\\dados\\a.txt", 0},
          {u"Z:\\dados\\docs\\b.txt", diferenca::kConteudo | diferenca::kData}},
         0,
         "Comparação concluída: 1 entrada diferente:\ndocs\\b.txt (conteúdo, data)"},
        {{{u"Z:\\dados\\a.txt", diferenca::kAusente}, {u"Z:\\dados\\c", diferenca::kAtributos}},
         1,
         "Comparação concluída: 2 entradas diferentes:\na.txt (ausente na pasta)\nc "
         "(atributos)\n1 item falhou na leitura."},
        {{}, 3, "Comparação concluída: nenhuma entrada diferente.\n3 itens falharam na leitura."},
    };
    for (const Caso& c : casos) {
        TResumoRestauracao r;
        r.falhas = c.falhas;
        EXPECT_EQ(texto::ParaUtf8(TextoDoAvisoDaComparacao(r, c.comparadas, pasta)), c.aviso);
    }
}

// Além do limite, só a conta das que ficaram de fora.
TEST(AvisoDaComparacao, ListaLimitada) {
    std::vector<TEntradaComparada> comparadas;
    for (size_t i = 0; i < kDiferencasNoAviso + 3; ++i) {
        comparadas.push_back(
            {u"Z:\\d\\" + texto::Decimal(static_cast<uint64_t>(i)), diferenca::kTamanho});
    }
    const std::string aviso =
        texto::ParaUtf8(TextoDoAvisoDaComparacao(TResumoRestauracao(), comparadas, u"Z:\\d\\"));
    EXPECT_NE(aviso.find("23 entradas diferentes:\n0 (tamanho)\n"), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("\n19 (tamanho)\n... e mais 3."), std::string::npos) << aviso;
    EXPECT_EQ(aviso.find("\n20 (tamanho)"), std::string::npos) << aviso;
}

}  // namespace
