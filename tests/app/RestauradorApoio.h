// Apoio dos testes dos coordenadores: estado reiniciado, porta roteirizada
// instalada, pastas de logs e de destino, e respostas prontas para os diálogos.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "dialogs/ModeloArvoreDeArquivos.h"
#include "dialogs/ModeloDestino.h"
#include "dialogs/ModeloListaDeArquivos.h"
#include "foundation/Log.h"
#include "interacao/InteracaoRoteirizada.h"

// Drives a coordinator with a scripted port in place of real dialogs. SetUp resets the global
// state, points logs and configuration at the test folder and creates the port; the test then
// queues its answers on that port, runs the coordinator and reads back what was asked. TearDown
// must run while the port still exists, because it turns what the port recorded as unexpected into
// test failures.
class CoordenadorTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        std::filesystem::create_directories(pasta / "logs");
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\logs\\");
        roteiro = std::make_unique<TInteracaoRoteirizada>();
    }
    void TearDown() override {
        for (const auto& i : Porta().Inesperadas()) {
            ADD_FAILURE() << i;
        }
        roteiro.reset();
        estado::ReiniciaTudo();
    }

    WideString Destino() const { return pasta.Programa() + u"\\rest\\"; }
    std::filesystem::path Restaurado(const std::string& rel) const {
        return pasta / ("rest/" + rel);
    }

    // Respostas de diálogo.
    static std::function<bool(TModeloArvoreDeArquivos&)> Todos() {
        return [](TModeloArvoreDeArquivos& m) {
            m.MarcaTodos(true);
            return true;
        };
    }
    static std::function<bool(TModeloArvoreDeArquivos&)> Cancela() {
        return [](TModeloArvoreDeArquivos&) { return false; };
    }
    // The destination is captured by value because the port calls the answer later, when the
    // argument may already be gone.
    static std::function<bool(TModeloDestino&)> Pasta(const WideString& destino) {
        return [destino](TModeloDestino& m) {
            m.EscolhePasta();
            m.DefineTextoDestino(destino);
            return m.Confirma().ok;
        };
    }

    static std::function<bool(TModeloDestino&)> LocalOriginal() {
        return [](TModeloDestino& m) {
            m.EscolheLocalOriginal();
            return m.Confirma().ok;
        };
    }

    std::vector<TPerguntaRegistrada> Do(TTipoPergunta tipo) const {
        return Porta().PerguntasDoTipo(tipo);
    }

    // Belongs to the fixture object, so its files survive a TearDown and SetUp called inside a
    // test; looped cases must remove leftovers that would affect the next one.
    PastaDeTeste pasta;
    // Nova a cada SetUp (os testes com tabela reiniciam entre os casos).
    TInteracaoRoteirizada& Porta() const { return *roteiro; }
    std::unique_ptr<TInteracaoRoteirizada> roteiro;
};
