/*
 * Decodes a DCL implode stream in steps, as a state machine that can stop when input or output
 * runs out and resume on the next call. Descomprime loads the position and pending bits into a
 * TLocal, runs the modes from the two header bytes through literals and copies to the end code,
 * then writes everything back. While both buffers have ample room, TokensRapidos decodes whole
 * tokens without checking for shortages; near the buffer edges the slower modes take over. Both
 * paths share the circular window, which holds the recent output that copies read from.
 */
#include "nucleo/Explode.h"

#include "nucleo/ExplodeEstado.h"
#include "nucleo/ExplodeTabelas.h"

namespace {

using namespace explode;

// The mask replaces a modulo on window positions, which works only while kTamanhoJanela is a power
// of two.
constexpr uint64_t kMascaraJanela = TEstadoExplode::kTamanhoJanela - 1;

const char* const kTipoInvalido = "cabeçalho do implode: tipo de literais diferente de 0 e 1";
const char* const kDicionarioInvalido = "cabeçalho do implode: dicionário diferente de 4, 5 e 6";
const char* const kDistanciaInvalida = "implode: distância aponta antes do início dos dados";

// Cópias locais do que muda no laço; voltam ao fluxo e ao estado na saída.
// Bytes só entram no acumulador quando um campo precisa de bits deles: no fim do
// fluxo sobram nele menos de 8 bits, e todo byte inteiro não usado fica na entrada.
struct TLocal {
    const uint8_t* in;
    size_t nIn;
    uint8_t* out;
    size_t nOut;
    uint64_t acumulador;  // bits acima de 'bits' são sempre zero
    unsigned bits;
    uint64_t consumidos;

    bool PuxaByte() {
        if (nIn == 0) {
            return false;
        }
        acumulador |= static_cast<uint64_t>(*in++) << bits;
        --nIn;
        bits += 8;
        ++consumidos;
        return true;
    }

    // On false, the bytes already pulled stay in the accumulator and count as consumed, so the
    // same step can be repeated when the next buffer arrives.
    bool Garante(unsigned n) {
        while (bits < n) {
            if (!PuxaByte()) {
                return false;
            }
        }
        return true;
    }

    // Takes the lowest n bits, which are the oldest; the caller must already have them. With 1101
    // in the accumulator, Tira(2) returns 1 and leaves 11. Tira(0) returns 0 and changes nothing,
    // which suits lengths without extra bits.
    unsigned Tira(unsigned n) {
        const unsigned valor = static_cast<unsigned>(acumulador & ((1u << n) - 1));
        acumulador >>= n;
        bits -= n;
        return valor;
    }

    // Devolve à entrada os bytes inteiros que o caminho rápido puxou adiantado (vieram
    // todos do buffer desta chamada).
    void DevolveBytesInteiros() {
        // With 29 bits left, n is 3: three bytes go back to the input and 5 bits remain.
        const unsigned n = bits / 8;
        in -= n;
        nIn += n;
        consumidos -= n;
        bits -= 8 * n;
        // Clearing the returned bits restores the rule that everything above 'bits' is zero, which
        // PuxaByte needs because it merges new bytes with OR.
        acumulador &= (uint64_t{1} << bits) - 1;
    }

    // Os bits ainda não lidos valem zero no índice; se o código achado cabe nos bits
    // que já temos, ele é o certo (os códigos são livres de prefixo).
    template <size_t N>
    bool Decodifica(const std::array<TEntradaCodigo, N>& tabela, unsigned& simbolo) {
        for (;;) {
            const TEntradaCodigo entrada = tabela[acumulador & (N - 1)];
            if (entrada.bits <= bits) {
                simbolo = entrada.simbolo;
                Tira(entrada.bits);
                return true;
            }
            if (!PuxaByte()) {
                return false;
            }
        }
    }
};

// Entrada e saída folgadas para um token inteiro: um token usa no máximo 30 bits e
// produz no máximo kComprimentoFim - 1 bytes.
constexpr size_t kEntradaRapida = 8;
// One more than the longest copy, so the output room tested before a token covers whatever that
// token writes.
constexpr size_t kSaidaRapida = kComprimentoFim;

// Caminho rápido: tokens inteiros sem paradas no meio. Começa e termina em Token (ou
// Fim, ou com a distância inválida devolvida em 'distanciaRuim' sem consumir a cópia).
void TokensRapidos(TEstadoExplode& e, TLocal& l, unsigned& distanciaRuim) {
    while (l.nIn >= kEntradaRapida && l.nOut >= kSaidaRapida) {
        // Leaves 57 to 64 bits loaded, more than the 30 a token can use, so nothing below has to
        // check for missing bits. Starting from 0 bits this takes eight bytes, exactly the amount
        // the outer condition guarantees.
        while (l.bits <= 56) {
            l.acumulador |= static_cast<uint64_t>(*l.in++) << l.bits;
            --l.nIn;
            ++l.consumidos;
            l.bits += 8;
        }
        if (l.Tira(1) == 0) {
            unsigned literal;
            if (e.pLiteraisCodificados) {
                const TEntradaCodigo c = kTabelaLiteral[l.acumulador & (kTabelaLiteral.size() - 1)];
                l.Tira(c.bits);
                literal = c.simbolo;
            } else {
                literal = l.Tira(8);
            }
            *l.out++ = static_cast<uint8_t>(literal);
            --l.nOut;
            e.pJanela[e.pProduzidos++ & kMascaraJanela] = static_cast<uint8_t>(literal);
            continue;
        }
        const TEntradaCodigo c = kTabelaComprimento[l.acumulador & (kTabelaComprimento.size() - 1)];
        l.Tira(c.bits);
        const unsigned comprimento =
            kBaseComprimento[c.simbolo] + l.Tira(kExtraComprimento[c.simbolo]);
        if (comprimento == kComprimentoFim) {
            e.pModo = TModoExplode::Fim;
            break;
        }
        const TEntradaCodigo d = kTabelaDistancia[l.acumulador & (kTabelaDistancia.size() - 1)];
        l.Tira(d.bits);
        unsigned distancia;
        if (comprimento == 2) {
            distancia = (d.simbolo << 2) + l.Tira(2) + 1;
        } else {
            distancia = (d.simbolo << e.pBitsDicionario) + l.Tira(e.pBitsDicionario) + 1;
        }
        // A distance is at least 1 because of the final + 1, so zero in distanciaRuim can mean
        // that no error occurred. The test comes before the copy because the window holds no valid
        // data from before the first output byte.
        if (distancia > e.pProduzidos) {
            distanciaRuim = distancia;
            break;
        }
        uint64_t p = e.pProduzidos;
        // The copy must go byte by byte, since source and destination may overlap and later bytes
        // then read ones just written. After "ab", distance 2 and length 5 produce "ababa".
        for (unsigned k = 0; k < comprimento; ++k, ++p) {
            const uint8_t byte = e.pJanela[(p - distancia) & kMascaraJanela];
            e.pJanela[p & kMascaraJanela] = byte;
            *l.out++ = byte;
        }
        e.pProduzidos = p;
        l.nOut -= comprimento;
    }
    l.DevolveBytesInteiros();
}

}  // namespace

TNucleoExplode::TNucleoExplode() : pEstado(std::make_unique<TEstadoExplode>()) {}

// Defined here, where TEstadoExplode is a complete type, as std::unique_ptr requires in order to
// delete it.
TNucleoExplode::~TNucleoExplode() = default;

void TNucleoExplode::Reinicia() {
    *pEstado = TEstadoExplode();
}

const char* TNucleoExplode::MensagemDoErro() const {
    return pEstado->pMensagem;
}

uint64_t TNucleoExplode::OffsetDoErro() const {
    return pEstado->pOffsetErro;
}

// Runs until input or output runs out, the end code is read or the data proves invalid. Ok means
// only that some progress was made, so the caller must look at the remaining buffer sizes and call
// again. After Fim or an error, further calls return the same result without consuming anything
// until Reinicia.
TResultadoExplode TNucleoExplode::Descomprime(TFluxoExplode& fluxo) {
    TEstadoExplode& e = *pEstado;
    TLocal l{fluxo.next_in, fluxo.avail_in, fluxo.next_out, fluxo.avail_out,
             e.pAcumulador, e.pBits,        e.pConsumidos};
    bool faltouSaida = false;
    bool parar = false;

    auto falha = [&](const char* mensagem) {
        e.pModo = TModoExplode::Erro;
        e.pMensagem = mensagem;
        // consumidos counts from the start of the stream, so this is the zero-based position of
        // the last byte pulled. A bad first header byte gives 0.
        e.pOffsetErro = l.consumidos - 1;
        parar = true;
    };
    auto emite = [&](uint8_t byte) {
        *l.out++ = byte;
        --l.nOut;
        e.pJanela[e.pProduzidos & kMascaraJanela] = byte;
        ++e.pProduzidos;
    };

    while (!parar) {
        unsigned v = 0;
        switch (e.pModo) {
            case TModoExplode::TipoLiteral:
                if (!l.Garante(8)) {
                    parar = true;
                } else if ((v = l.Tira(8)) > 1) {
                    falha(kTipoInvalido);
                } else {
                    e.pLiteraisCodificados = v == 1;
                    e.pModo = TModoExplode::BitsDicionario;
                }
                break;

            case TModoExplode::BitsDicionario:
                if (!l.Garante(8)) {
                    parar = true;
                } else if ((v = l.Tira(8)) < 4 || v > 6) {
                    falha(kDicionarioInvalido);
                } else {
                    e.pBitsDicionario = v;
                    e.pModo = TModoExplode::Token;
                }
                break;

            case TModoExplode::Token:
                // The same condition guards the loop in TokensRapidos, so a call handles at least
                // one token or reports a bad distance. When the room runs out the mode is still
                // Token, and the next pass continues below with single steps.
                if (l.nIn >= kEntradaRapida && l.nOut >= kSaidaRapida) {
                    unsigned distanciaRuim = 0;
                    TokensRapidos(e, l, distanciaRuim);
                    if (distanciaRuim != 0) {
                        falha(kDistanciaInvalida);
                    }
                } else if (!l.Garante(1)) {
                    parar = true;
                } else {
                    e.pModo = l.Tira(1) ? TModoExplode::Comprimento : TModoExplode::Literal;
                }
                break;

            case TModoExplode::Literal:
                // Output room is checked before any bits of the literal are taken. The flag bit is
                // already gone, but the mode remembers it, so the literal is decoded intact on a
                // later call.
                if (l.nOut == 0) {
                    faltouSaida = parar = true;
                } else if (e.pLiteraisCodificados ? !l.Decodifica(kTabelaLiteral, v)
                                                  : !l.Garante(8)) {
                    parar = true;
                } else {
                    emite(static_cast<uint8_t>(e.pLiteraisCodificados ? v : l.Tira(8)));
                    e.pModo = TModoExplode::Token;
                }
                break;

            case TModoExplode::Comprimento:
                if (!l.Decodifica(kTabelaComprimento, v)) {
                    parar = true;
                } else if (kExtraComprimento[v] == 0) {
                    e.pComprimento = kBaseComprimento[v];
                    e.pModo = TModoExplode::Distancia;
                } else {
                    // The symbol is kept in the state because the extra bits may arrive only in
                    // the next call.
                    e.pSimboloComprimento = v;
                    e.pModo = TModoExplode::ComprimentoExtra;
                }
                break;

            case TModoExplode::ComprimentoExtra: {
                const unsigned extra = kExtraComprimento[e.pSimboloComprimento];
                if (!l.Garante(extra)) {
                    parar = true;
                    break;
                }
                e.pComprimento = kBaseComprimento[e.pSimboloComprimento] + l.Tira(extra);
                // The end marker is an ordinary length code whose value equals kComprimentoFim; no
                // distance follows it.
                if (e.pComprimento == kComprimentoFim) {
                    e.pModo = TModoExplode::Fim;
                    parar = true;
                } else {
                    e.pModo = TModoExplode::Distancia;
                }
                break;
            }

            case TModoExplode::Distancia:
                if (!l.Decodifica(kTabelaDistancia, v)) {
                    parar = true;
                } else {
                    e.pDistanciaAlta = v;
                    e.pModo = TModoExplode::DistanciaBaixa;
                }
                break;

            case TModoExplode::DistanciaBaixa: {
                // Copies of length 2 carry only 2 low distance bits, whatever the dictionary size.
                // With a high part of 3 and low bits of 1, length 2 gives (3 << 2) + 1 + 1 = 14,
                // while 4 dictionary bits give (3 << 4) + 1 + 1 = 50.
                const unsigned baixos = e.pComprimento == 2 ? 2 : e.pBitsDicionario;
                if (!l.Garante(baixos)) {
                    parar = true;
                    break;
                }
                e.pDistancia = (e.pDistanciaAlta << baixos) + l.Tira(baixos) + 1;
                if (e.pDistancia > e.pProduzidos) {
                    falha(kDistanciaInvalida);
                } else {
                    e.pRestante = e.pComprimento;
                    e.pModo = TModoExplode::Copia;
                }
                break;
            }

            case TModoExplode::Copia:
                // pRestante and pDistancia live in the state, so a copy cut short by a full output
                // buffer resumes at the right byte. emite advances pProduzidos, which moves the
                // source along with the destination.
                while (e.pRestante > 0 && l.nOut > 0) {
                    emite(e.pJanela[(e.pProduzidos - e.pDistancia) & kMascaraJanela]);
                    --e.pRestante;
                }
                if (e.pRestante > 0) {
                    faltouSaida = parar = true;
                } else {
                    e.pModo = TModoExplode::Token;
                }
                break;

            case TModoExplode::Fim:
            case TModoExplode::Erro:
                parar = true;
                break;
        }
    }

    // Both differences need the original avail values, so they must be computed before the fields
    // are overwritten.
    const size_t consumidos = fluxo.avail_in - l.nIn;
    const size_t produzidos = fluxo.avail_out - l.nOut;
    fluxo.next_in = l.in;
    fluxo.avail_in = l.nIn;
    fluxo.next_out = l.out;
    fluxo.avail_out = l.nOut;
    fluxo.total_in += consumidos;
    fluxo.total_out += produzidos;
    e.pAcumulador = l.acumulador;
    e.pBits = l.bits;
    e.pConsumidos = l.consumidos;

    if (e.pModo == TModoExplode::Erro) {
        return TResultadoExplode::DadosInvalidos;
    }
    if (e.pModo == TModoExplode::Fim) {
        return TResultadoExplode::Fim;
    }
    // A shortage is reported only when the call moved no bytes at all. If output fills after some
    // progress, this call returns Ok and the next one, given no new room, returns FaltaSaida.
    if (consumidos > 0 || produzidos > 0) {
        return TResultadoExplode::Ok;
    }
    return faltouSaida ? TResultadoExplode::FaltaSaida : TResultadoExplode::FaltaEntrada;
}
