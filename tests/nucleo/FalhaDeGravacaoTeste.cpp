// Cada código de uma gravação recusada vira a exceção que diz a causa: o disco
// cheio, o destino que não guarda arquivos esparsos (que não é dado danificado) e,
// para o resto, a falha de gravação; sempre com o destino.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/Erros.h"
#include "nucleo/FalhaDeGravacao.h"
#include "platform/CodigosErro.h"

namespace {

using namespace plataforma;

TEST(FalhaDeGravacao, CadaCodigoComASuaExcecao) {
    struct Caso {
        uint32_t codigo;
        std::function<bool(const EFile&)> tipo;
    };
    const Caso casos[] = {
        {erro::kDiscoCheio, [](const EFile& e) { return dynamic_cast<const EDiskFull*>(&e); }},
        {erro::kDiscoCheio2, [](const EFile& e) { return dynamic_cast<const EDiskFull*>(&e); }},
        {erro::kSemArquivosEsparsos,
         [](const EFile& e) { return dynamic_cast<const EDestinoSemEsparsos*>(&e); }},
        {erro::kFalhaDeGravacao,
         [](const EFile& e) {
             return dynamic_cast<const EFileWrite*>(&e) &&
                    !dynamic_cast<const EDestinoSemEsparsos*>(&e);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        try {
            LancaErroDeGravacao(c.codigo, u"Z:\\r\\a.bin");
        } catch (const EFile& e) {
            EXPECT_TRUE(c.tipo(e));
            EXPECT_EQ(e.FileName(), u"Z:\\r\\a.bin");
        }
    }
}

}  // namespace
