// Apoio dos testes do dispositivo de fita: unidades virtuais sobre imagens
// escritas pelos geradores, e uma unidade que injeta respostas.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/BlocosDeFita.h"
#include "gera/VolumeFita.h"
#include "interacao/InteracaoRoteirizada.h"
#include "platform/CodigosErro.h"
#include "platform/FitaVirtual.h"
#include "platform/UnidadesDeFita.h"

// Unidade virtual que conta chamadas e responde, antes da própria unidade, os
// códigos que o teste enfileirar.
class FitaFalsa : public plataforma::FitaVirtual {
  public:
    using FitaVirtual::FitaVirtual;

    std::deque<uint32_t> respostasDeParametros;  // antes de LeParametrosDoDrive
    std::deque<uint32_t> respostasDeLeitura;     // antes de LeBloco
    int consultasDeParametros = 0;
    int descargas = 0;

    uint32_t LeParametrosDoDrive(plataforma::ParametrosDoDrive& saida) override {
        ++consultasDeParametros;
        if (!respostasDeParametros.empty()) {
            const uint32_t r = respostasDeParametros.front();
            respostasDeParametros.pop_front();
            if (r != 0) {
                return r;
            }
        }
        return FitaVirtual::LeParametrosDoDrive(saida);
    }
    uint32_t LeBloco(void* destino, uint32_t n, uint32_t& lidos) override {
        if (!respostasDeLeitura.empty()) {
            const uint32_t r = respostasDeLeitura.front();
            respostasDeLeitura.pop_front();
            lidos = 0;
            return r;
        }
        return FitaVirtual::LeBloco(destino, n, lidos);
    }
    // Os argumentos do último DefinePosicao.
    plataforma::MetodoDePosicao ultimoMetodo{};
    uint32_t ultimoBaixo = 0, ultimoAlto = 0;

    uint32_t DefinePosicao(plataforma::MetodoDePosicao metodo, uint32_t particao, uint32_t baixo,
                           uint32_t alto, bool imediato) override {
        ultimoMetodo = metodo;
        ultimoBaixo = baixo;
        ultimoAlto = alto;
        return FitaVirtual::DefinePosicao(metodo, particao, baixo, alto, imediato);
    }
    uint32_t Prepara(plataforma::Preparo operacao, bool imediato) override {
        if (operacao == plataforma::Preparo::Descarrega) {
            ++descargas;
        }
        return FitaVirtual::Prepara(operacao, imediato);
    }
};

// Estado do processo limpo, tabela de unidades sem reserva (nenhum drive real) e
// logs numa pasta do teste.
class TesteDeDispositivo : public ::testing::Test {
  public:
    void SetUp() override {
        Reinicia();
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\");
    }
    void TearDown() override { Reinicia(); }

    static void Reinicia() {
        estado::ReiniciaTudo();
        plataforma::UnidadesDeFita::Global().DefineReserva(nullptr);
    }

    std::string GravaFita(const std::string& nome, const gera::FitaGerada& fita) {
        const auto caminho = pasta / nome;
        gera::GravaImagemSimh(fita, caminho);
        return caminho.string();
    }

    // Fita com o bloco de validação dado e nada mais.
    std::string FitaComValidacao(const std::string& nome, const gera::ValidacaoGerada& v,
                                 int32_t bloco = 16384) {
        gera::FitaGerada fita(bloco);
        fita.Blocos(gera::BlocoDeValidacao(v, bloco));
        return GravaFita(nome, fita);
    }

    plataforma::ConfiguracaoFitaVirtual Configuracao(std::vector<std::string> imagens) {
        plataforma::ConfiguracaoFitaVirtual cfg;
        cfg.imagens = std::move(imagens);
        cfg.grava = true;  // os testes do objeto de fita gravam (bloco de validação, marcas)
        return cfg;
    }

    // Registra a unidade falsa no número e a devolve para o teste mexer.
    std::shared_ptr<FitaFalsa> RegistraFalsa(uint32_t numero,
                                             plataforma::ConfiguracaoFitaVirtual cfg) {
        auto fita = std::make_shared<FitaFalsa>(std::move(cfg));
        plataforma::UnidadesDeFita::Global().Registra(
            numero, u"Fita falsa", [fita](std::shared_ptr<plataforma::Fita>& saida) {
                saida = fita;
                return plataforma::erro::kSucesso;
            });
        return fita;
    }

    std::string LogKAP() const { return LeArquivoInteiro(pasta / "KAP.log"); }

    PastaDeTeste pasta;
};
