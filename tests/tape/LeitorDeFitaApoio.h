// Apoio dos testes do leitor de fita: fitas do gerador gravadas como imagens SIMH
// no magazine de uma unidade virtual, porta de interação roteirizada instalada,
// estado do processo reiniciado antes e depois.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PastaTemporaria.h"
#include "base/EstadoGlobal.h"
#include "foundation/Log.h"
#include "gera/ImagemDeFita.h"
#include "gera/VolumeFita.h"
#include "gera/VolumeMultiFita.h"
#include "interacao/InteracaoRoteirizada.h"
#include "nucleo/EstadoDaRestauracao.h"
#include "platform/UnidadesDeFita.h"
#include "tape/format/ArquivoARestaurar.h"
#include "tape/format/KAPTapeReader.h"

// Reinicia o estado do processo antes de todos os outros membros (a porta instalada
// também é estado do processo).
struct EstadoReiniciado {
    EstadoReiniciado() { estado::ReiniciaTudo(); }
};

class UnidadeDeTeste : private EstadoReiniciado {
  public:
    static constexpr uint32_t kNumero = 7;

    // copiaNaMesmaThreadAte: o caminho da cópia dos arquivos guardados que os
    // leitores abertos aqui usam (um de kCaminhosDaCopia; -1: o do programa).
    explicit UnidadeDeTeste(int64_t copiaNaMesmaThreadAte = -1)
        : pCopiaNaMesmaThreadAte(copiaNaMesmaThreadAte) {
        std::filesystem::create_directories(pasta / "logs");
        DefinePastaDeLogsEConfiguracao(pasta.Programa() + u"\\logs\\");
    }
    ~UnidadeDeTeste() { estado::ReiniciaTudo(); }

    // Grava as fitas como imagens e as põe no magazine, na ordem dada (a primeira
    // fica carregada). ilegiveis: endereços de blocos gravados como ilegíveis (só na
    // primeira fita).
    void Carrega(const std::vector<gera::FitaGerada>& fitas, bool setmarks = true,
                 const std::vector<int64_t>& ilegiveis = {}) {
        plataforma::ConfiguracaoFitaVirtual cfg;
        for (size_t i = 0; i < fitas.size(); ++i) {
            const auto caminho = pasta / ("fita" + std::to_string(i + 1) + ".tap");
            if (i == 0 && !ilegiveis.empty()) {
                GravaComIlegiveis(fitas[i], caminho, ilegiveis);
            } else {
                gera::GravaImagemSimh(fitas[i], caminho);
            }
            cfg.imagens.push_back(caminho.string());
        }
        cfg.setmarks = setmarks;
        plataforma::UnidadesDeFita::Global().RegistraVirtual(kNumero, cfg);
    }
    void Carrega(const gera::FitaGerada& fita, bool setmarks = true) {
        Carrega(std::vector<gera::FitaGerada>{fita}, setmarks);
    }

    // Os arquivos guardados copiados pelas duas threads (0: só os vazios não) ou todos
    // pela thread principal (kTodosNaThreadPrincipal), para os testes dos dois caminhos.
    static constexpr int64_t kTodosNaThreadPrincipal = INT64_MAX;
    static constexpr int64_t kCaminhosDaCopia[] = {0, kTodosNaThreadPrincipal};

    std::unique_ptr<TKAPTapeReader> Abre(int32_t bloco) { return Abre(bloco, porta); }
    std::unique_ptr<TKAPTapeReader> Abre(int32_t bloco, TInteracao& outra) {
        auto leitor = std::make_unique<TKAPTapeReader>(u"Fita virtual", 0, kNumero,
                                                       static_cast<uint32_t>(bloco), outra);
        leitor->DefineCopiaNaMesmaThreadAte(pCopiaNaMesmaThreadAte);
        return leitor;
    }

    WideString Destino() const { return pasta.Programa() + u"\\destino\\"; }
    std::filesystem::path DestinoNativo(const std::string& nome) const {
        return pasta / "destino" / nome;
    }

    PastaDeTeste pasta;
    TInteracaoRoteirizada porta;

  private:
    int64_t pCopiaNaMesmaThreadAte;

    static void GravaComIlegiveis(const gera::FitaGerada& fita, const std::filesystem::path& p,
                                  const std::vector<int64_t>& ilegiveis) {
        std::ostringstream saida;
        gera::ImagemDeFita imagem(saida);
        int64_t endereco = 0;
        for (const auto& o : fita.Objetos()) {
            if (o.tipo == gera::ObjetoDeFita::Tipo::Filemark) {
                imagem.Filemark();
            } else if (o.tipo == gera::ObjetoDeFita::Tipo::Setmark) {
                imagem.Setmark();
            } else if (std::find(ilegiveis.begin(), ilegiveis.end(), endereco) != ilegiveis.end()) {
                imagem.RegistroIlegivel(o.bytes);
            } else {
                imagem.Registro(o.bytes);
            }
            ++endereco;
        }
        gera::GravaImagem(p, saida.str());
    }
};

// Conteúdo previsível de n bytes.
inline std::vector<uint8_t> ConteudoDeTeste(size_t n, uint8_t semente = 1) {
    std::vector<uint8_t> v(n);
    uint32_t x = semente * 2654435761u + 12345u;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        v[i] = static_cast<uint8_t>(x >> 16);
    }
    return v;
}

inline gera::ItemDoVolume Item(std::u16string nome, std::vector<uint8_t> dados,
                               uint32_t atributos = 0x20) {
    gera::ItemDoVolume i;
    i.nome = std::move(nome);
    i.dados = std::move(dados);
    i.atributos = atributos;
    i.criacao = 132000000000000000ull;
    i.ultimoAcesso = 132100000000000000ull;
    i.ultimaGravacao = 132200000000000000ull;
    return i;
}

inline std::string Texto(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Lista, ordena (fita no drive primeiro) e restaura todos os arquivos do volume.
inline void RestauraVolume(TKAPTapeReader& leitor, size_t bvIndex, const WideString& destino,
                           bool restaurarPastas = true) {
    if (leitor.BVHeaderEntry(bvIndex).pStatus == _BVParticionado) {
        bool leu = false;
        leitor.ReadPartitionedBVDirEntry(bvIndex, leu);
        if (!leu && leitor.BVDirEntry(bvIndex).EntryCount() == 0) {
            leitor.ReadBVDirEntries(bvIndex);
        }
    } else {
        leitor.ReadBVDirEntries(bvIndex);
    }
    leitor.BeginRestoring(bvIndex);
    int64_t total = 0;
    TListaDeArquivosARestaurar lista = leitor.BVDirEntry(bvIndex).ListFiles(total);
    CurrentTapeNumber = static_cast<uint16_t>(leitor.NumeroDaFitaCorrente());
    OrdenaArquivosARestaurar(lista);
    for (const auto& item : lista) {
        restauracao.bytesRestaurados +=
            leitor.RestoreFile(item->pFileName, destino, false, restaurarPastas, false);
    }
    leitor.EndRestoring();
}
