// TSaidaComparacao: a saída da comparação de um backup com uma pasta. Confere os
// bytes recebidos como a saída nula (CRC-32, limites, fluxo de backup registro a
// registro: um backup danificado falha como no teste) e os compara com o arquivo
// de mesmo nome na pasta, aberto só para leitura; no fim compara o tamanho, a data
// da última gravação e os atributos visíveis (somente leitura, oculto, sistema).
// Nada é criado nem mudado na pasta.
//
// Num fluxo de backup o conteúdo comparado são os dados e os blocos esparsos, cada
// um na posição dele (os buracos não; o tamanho original sim); os fluxos
// alternativos e a segurança não são comparados.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "nucleo/SaidaNula.h"

// As diferenças de uma entrada (nenhuma: igual).
namespace diferenca {
inline constexpr uint32_t kAusente = 0x1;  // sem arquivo com o nome na pasta
inline constexpr uint32_t kTamanho = 0x2;
inline constexpr uint32_t kConteudo = 0x4;
inline constexpr uint32_t kData = 0x8;
inline constexpr uint32_t kAtributos = 0x10;
// O arquivo está lá mas não se lê (sem permissão, bloqueado): o resto não se sabe.
inline constexpr uint32_t kIlegivel = 0x20;
}  // namespace diferenca

struct TEntradaComparada {
    WideString destino;  // o arquivo na pasta (caminho do programa)
    uint32_t diferencas = 0;
};

// A fábrica: uma TSaidaComparacao por entrada, e o veredito de cada entrada
// comparada até o fim (a que falhou no backup não tem veredito: é uma falha).
class TSaidasComparadas final : public TFabricaDeSaidas {
  public:
    std::unique_ptr<TSaidaDeEntrada> Cria(const TEntradaDaSaida& entrada) override;
    bool GravaNoDestino() const override { return false; }

    void Registra(TEntradaComparada entrada);
    std::vector<TEntradaComparada> Comparadas() const;

  private:
    mutable std::mutex pTrava;
    std::vector<TEntradaComparada> pComparadas;
};

class TSaidaComparacao final : public TSaidaDeEntrada {
  public:
    TSaidaComparacao(const TEntradaDaSaida& entrada, TSaidasComparadas& vereditos);

    bool Grava(const uint8_t* buffer, size_t tamanho) override {
        return pConferencia.Grava(buffer, tamanho);
    }
    TStatusDecodificacao Motivo() const override { return pConferencia.Motivo(); }
    uint32_t Crc() const override { return pConferencia.Crc(); }
    int64_t Gravados() const override { return pConferencia.Gravados(); }
    const WideString& Destino() const override { return pConferencia.Destino(); }
    void LancaFalhaDeGravacao() const override { pConferencia.LancaFalhaDeGravacao(); }
    // Só a data de gravação conta (a de acesso muda com a leitura). Sem as datas de
    // criação e de acesso a data é a do DOS: vale com 2 s de diferença. A data zero
    // não foi guardada e não é comparada.
    void Conclui(const plataforma::FileTime* criacao, const plataforma::FileTime* acesso,
                 const plataforma::FileTime* gravacao, uint32_t atributos) override;
    using TSaidaDeEntrada::MantemELancaCrc;
    [[noreturn]] void MantemELancaCrc(const WideString& textoDoCrc,
                                      const plataforma::FileTime* criacao,
                                      const plataforma::FileTime* acesso,
                                      const plataforma::FileTime* gravacao) override {
        pConferencia.MantemELancaCrc(textoDoCrc, criacao, acesso, gravacao);
    }
    const plataforma::PerdasDoBackup& Perdas() const override { return pConferencia.Perdas(); }

  private:
    // Um pedaço do conteúdo, na posição dele no arquivo.
    void ComparaBytes(const uint8_t* buffer, uint32_t tamanho, uint64_t posicao);

    TSaidaNula pConferencia;
    TSaidasComparadas& pVereditos;
    const bool pFluxoDeBackup;
    const int64_t pTamanhoOriginal;
    plataforma::Arquivo pArquivo;  // fechado: ausente ou ilegível
    bool pConteudoDifere = false;
    bool pIlegivel = false;  // existe, mas não abriu ou a leitura falhou
    std::vector<uint8_t> pLido;
};
