// O destino e a pasta de fora dos testes do confinamento: dest\a\b com x.txt e
// vazia\, dest\ok.txt; fora (e fora\b) com o que um link em a ou em b alcançaria.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "PastaTemporaria.h"
#include "RetratoDeArvore.h"
#include "base/EstadoGlobal.h"
#include "platform/Arquivos.h"

namespace apoio_confinamento {

inline uint32_t Abre(const WideString& c, plataforma::Acesso a, plataforma::Criacao cr,
                     bool backup = false) {
    plataforma::Arquivo f;
    return plataforma::Arquivo::Abre(c, a, plataforma::Compartilhamento::Nenhum, cr, f, backup);
}

inline uint32_t IniciaBusca(const WideString& padrao) {
    plataforma::Busca b;
    plataforma::DadosDeBusca d;
    return b.Inicia(padrao, d);
}

inline const plataforma::FileTime kTempo = 130000000000000000ULL;

class Confinamento : public ::testing::Test {
  protected:
    void SetUp() override {
        estado::ReiniciaTudo();
        // O destino: dest\a\b com x.txt e vazia\, e dest\ok.txt.
        std::filesystem::create_directories(pasta / "dest/a/b/vazia");
        GravaArquivoInteiro(pasta / "dest/a/b/x.txt", "dentro");
        GravaArquivoInteiro(pasta / "dest/ok.txt", "ok");
        // Fora: o que um link em a (a\b -> fora\b) ou em b (a\b -> fora) alcançaria.
        for (const char* p : {"fora", "fora/b"}) {
            std::filesystem::create_directories(pasta / p / "vazia");
            GravaArquivoInteiro(pasta / p / "x.txt", "de fora");
        }
        antes = Retrata(pasta / "fora");
    }
    void TearDown() override { estado::ReiniciaTudo(); }

    WideString Destino() const { return pasta.Programa() + u"\\dest"; }
    WideString AB() const { return Destino() + u"\\a\\b"; }
    // O nível (1: a, 2: a\b) trocado por um link para a pasta de fora.
    void PlantaLink(int nivel) {
        const std::filesystem::path p = pasta / (nivel == 1 ? "dest/a" : "dest/a/b");
        std::filesystem::rename(p, p.string() + ".real");
        std::filesystem::create_directory_symlink(pasta / "fora", p);
    }

    PastaDeTeste pasta;
    RetratoDeArvore antes;
};

}  // namespace apoio_confinamento
