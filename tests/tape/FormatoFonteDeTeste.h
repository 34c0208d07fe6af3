// Apoio dos testes do formato de fita: uma fonte de blocos que imita o leitor de
// fita sobre fitas montadas pelo gerador (blocos, filemarks, setmarks), com as
// respostas Windows de uma unidade (1101 filemark, 1103 setmark, 1104 sem dados,
// 1106 bloco maior que o pedido) e troca de fita simulada.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "gera/VolumeFita.h"
#include "tape/format/LeitorDeBlocosDaFita.h"

class FonteDeTeste : public TFonteDeBlocosDeFita {
  public:
    FonteDeTeste(int32_t tamanhoBloco, std::vector<std::vector<gera::ObjetoDeFita>> fitas)
        : pTamanho(tamanhoBloco), pFitas(std::move(fitas)) {}

    uint32_t LeBlocoDaFita(uint8_t* buffer, uint32_t length, uint32_t& lidos) override {
        lidos = 0;
        ++leituras;
        if (falhaNaLeitura) {
            return *falhaNaLeitura;
        }
        const auto& fita = pFitas.at(fitaAtual);
        if (posicao >= static_cast<int64_t>(fita.size())) {
            return 1104;
        }
        const auto& objeto = fita[static_cast<size_t>(posicao++)];
        if (objeto.tipo == gera::ObjetoDeFita::Tipo::Filemark) {
            return 1101;
        }
        if (objeto.tipo == gera::ObjetoDeFita::Tipo::Setmark) {
            return 1103;
        }
        if (objeto.bytes.size() > length) {
            return 1106;
        }
        std::copy(objeto.bytes.begin(), objeto.bytes.end(), buffer);
        lidos = static_cast<uint32_t>(objeto.bytes.size());
        return 0;
    }
    int32_t TamanhoDoBloco() override { return pTamanho; }
    int64_t PosicaoCorrente() override { return posicao; }
    int32_t NumeroDaFitaCorrente() override { return numeroDaFita; }
    TBVReaderOperation OperacaoCorrente() override { return operacao; }
    void ProximaFitaParticionamento(TKAPThread*) override {
        ++pedidosDeFita;
        if (cancelaTroca) {
            throw EUserCancel();
        }
        ++fitaAtual;
        ++numeroDaFita;
        posicao = posicaoAposTroca;
    }

    int64_t posicao = 0;
    size_t fitaAtual = 0;
    int32_t numeroDaFita = 1;
    TBVReaderOperation operacao = _ReadingFiles;
    std::optional<uint32_t> falhaNaLeitura;
    bool cancelaTroca = false;
    int64_t posicaoAposTroca = 0;  // primeiro bloco de dados na fita nova
    int pedidosDeFita = 0;
    int leituras = 0;

  private:
    int32_t pTamanho;
    std::vector<std::vector<gera::ObjetoDeFita>> pFitas;
};

// Uma fita só de blocos, a partir de bytes cortados no tamanho do bloco.
inline std::vector<gera::ObjetoDeFita> FitaDeBytes(const std::vector<uint8_t>& bytes,
                                                   int32_t tamanhoBloco) {
    gera::FitaGerada fita(tamanhoBloco);
    fita.Blocos(bytes);
    return fita.Objetos();
}

// A carga deve recusar o registro como danificado (não como versão nova), com a mensagem dada.
template <class Carga>
void EsperaRegistroDanificado(Carga&& carga, const WideString& mensagem) {
    try {
        carga();
        ADD_FAILURE() << "devia recusar";
    } catch (const EBVNewerVersion&) {
        ADD_FAILURE() << "não é versão nova";
    } catch (const EBVException& e) {
        EXPECT_EQ(e.pMsg, mensagem);
    }
}

// Um item de volume do gerador (pasta quando o nome termina em "\").
inline gera::ItemDoVolume ItemDeTeste(std::u16string nome, std::vector<uint8_t> dados = {},
                                      uint32_t atributos = 0x20) {
    gera::ItemDoVolume item;
    item.nome = std::move(nome);
    item.dados = std::move(dados);
    item.atributos = atributos;
    return item;
}
