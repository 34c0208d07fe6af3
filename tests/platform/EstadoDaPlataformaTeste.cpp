// As tabelas do processo da camada de plataforma (unidades de fita, unidades e
// compartilhamentos mapeados, fonte do registro) fazem parte do estado
// reiniciável: estado::ReiniciaTudo() as devolve às de partida.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/EstadoGlobal.h"
#include "platform/Caminhos.h"
#include "platform/CodigosErro.h"
#include "platform/Registro.h"
#include "platform/UnidadesDeFita.h"

using namespace plataforma;

namespace {

bool UnidadeRegistrada(uint32_t numero) {
    for (const auto& u : UnidadesDeFita::Global().Registradas()) {
        if (u.numero == numero) {
            return true;
        }
    }
    return false;
}

bool ChaveExiste(const WideString& caminho) {
    ChaveDoRegistro chave;
    return AbreChaveDoRegistro(RaizDoRegistro::HKEY_LOCAL_MACHINE, caminho, chave) ==
           erro::kSucesso;
}

struct CasoDeReinicio {
    const char* nome;
    std::function<void()> muda;   // tira a tabela do estado de partida
    std::function<bool()> mudou;  // a mudança está lá
};

TEST(EstadoDaPlataforma, ReiniciaTudoDevolveAsTabelasAoEstadoDePartida) {
    const CasoDeReinicio casos[] = {
        {"unidade de fita registrada",
         [] {
             UnidadesDeFita::Global().Registra(
                 42, u"Teste", [](std::shared_ptr<Fita>&) { return erro::kArquivoNaoEncontrado; });
         },
         [] { return UnidadeRegistrada(42); }},
        {"unidade mapeada", [] { MapaDeUnidades::Global().DefineUnidade(u'Q', "/srv/q"); },
         [] { return !MapaDeUnidades::Global().PastaDaUnidade(u'Q').empty(); }},
        {"compartilhamento mapeado",
         [] { MapaDeUnidades::Global().DefineCompartilhamento(u"\\\\srv\\sh", "/mnt/sh"); },
         [] { return !MapaDeUnidades::Global().PastaDoCompartilhamento(u"\\\\srv\\sh").empty(); }},
        {"fonte do registro",
         [] {
             auto memoria = std::make_shared<RegistroNaMemoria>();
             memoria->Arvore(RaizDoRegistro::HKEY_LOCAL_MACHINE)
                 .Caminho(u"Teste\\Chave")
                 .DefineTexto(u"", u"valor");
             DefineFonteDoRegistro(memoria);
         },
         [] { return ChaveExiste(u"Teste\\Chave"); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        estado::ReiniciaTudo();
        ASSERT_FALSE(c.mudou());
        c.muda();
        ASSERT_TRUE(c.mudou());
        estado::ReiniciaTudo();
        EXPECT_FALSE(c.mudou());
    }
}

}  // namespace
