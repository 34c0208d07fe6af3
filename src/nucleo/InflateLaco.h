// O laço de um inflate, o mesmo numa thread só e no trabalhador do par de threads:
// dá entrada ao núcleo quando ele esgota a anterior, passa a saída adiante e
// decide o fim.
//
// Fonte:   size_t Le(const uint8_t*& dados)  bytes novos (0: acabou; Motivo() diz
//                                            por quê: Concluida é o fim dos dados)
//          TStatusDecodificacao Motivo() const
//          bool Troca()                      true: parar aqui, numa fronteira de entrada
// Destino: uint8_t* Buffer(size_t& capacidade)  onde o próximo passo escreve
//          bool Entrega(size_t n)                n > 0 bytes no buffer; false: parar
//          TStatusDecodificacao Motivo() const
#pragma once

#include <optional>

#include "nucleo/InflateNucleo.h"

// O status final, ou nada quando a fonte pediu a troca (o núcleo fica sem entrada
// pendente e pronto para continuar com outra fonte e outro destino).
template <class Fonte, class Destino>
std::optional<TStatusDecodificacao> LacoInflate(TNucleoInflate& nucleo, Fonte& fonte,
                                                Destino& destino) {
    bool fimDaEntrada = false;
    // O último passo andou: sem entrada nova, só vale outro se ele andou (pode
    // haver saída pendente já decodificada).
    bool andou = true;
    for (;;) {
        if (nucleo.EntradaPendente() == 0 && !fimDaEntrada) {
            if (fonte.Troca()) {
                return std::nullopt;
            }
            const uint8_t* dados = nullptr;
            const size_t n = fonte.Le(dados);
            if (n == 0) {
                if (fonte.Motivo() != TStatusDecodificacao::Concluida) {
                    return fonte.Motivo();
                }
                fimDaEntrada = true;
            } else {
                nucleo.Entrada(dados, n);
            }
        }
        const size_t pendente = nucleo.EntradaPendente();
        if (pendente == 0 && fimDaEntrada && !andou) {
            return TStatusDecodificacao::PrecisaEntrada;
        }
        size_t capacidade = 0;
        uint8_t* saida = destino.Buffer(capacidade);
        if (saida == nullptr) {
            return destino.Motivo();
        }
        size_t produzidos = 0;
        const TPassoInflate passo = nucleo.Passo(saida, capacidade, produzidos);
        if (produzidos > 0 && !destino.Entrega(produzidos)) {
            return destino.Motivo();
        }
        if (passo == TPassoInflate::Fim) {
            return TStatusDecodificacao::Concluida;
        }
        if (passo == TPassoInflate::Invalido) {
            return TStatusDecodificacao::DadosInvalidos;
        }
        andou = produzidos > 0 || nucleo.EntradaPendente() < pendente;
        if (!andou && pendente > 0) {
            // Com entrada e saída à vontade, nada andou: o fluxo não segue.
            return TStatusDecodificacao::DadosInvalidos;
        }
    }
}
