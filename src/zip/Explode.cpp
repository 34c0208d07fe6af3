#include "zip/Explode.h"

#include "zip/ExplodeEstado.h"
#include "zip/ExplodeTabelas.h"

namespace {

using namespace explode;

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
    uint32_t acumulador;  // bits acima de 'bits' são sempre zero
    unsigned bits;
    uint64_t consumidos;

    bool PuxaByte() {
        if (nIn == 0) {
            return false;
        }
        acumulador |= static_cast<uint32_t>(*in++) << bits;
        --nIn;
        bits += 8;
        ++consumidos;
        return true;
    }

    bool Garante(unsigned n) {
        while (bits < n) {
            if (!PuxaByte()) {
                return false;
            }
        }
        return true;
    }

    unsigned Tira(unsigned n) {
        unsigned valor = acumulador & ((1u << n) - 1);
        acumulador >>= n;
        bits -= n;
        return valor;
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

}  // namespace

TNucleoExplode::TNucleoExplode() : pEstado(std::make_unique<TEstadoExplode>()) {}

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

TResultadoExplode TNucleoExplode::Descomprime(TFluxoExplode& fluxo) {
    TEstadoExplode& e = *pEstado;
    TLocal l{fluxo.next_in, fluxo.avail_in, fluxo.next_out, fluxo.avail_out,
             e.pAcumulador, e.pBits,        e.pConsumidos};
    bool faltouSaida = false;
    bool parar = false;

    auto falha = [&](const char* mensagem) {
        e.pModo = TModoExplode::Erro;
        e.pMensagem = mensagem;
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
                if (!l.Garante(1)) {
                    parar = true;
                } else {
                    e.pModo = l.Tira(1) ? TModoExplode::Comprimento : TModoExplode::Literal;
                }
                break;

            case TModoExplode::Literal:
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
    if (consumidos > 0 || produzidos > 0) {
        return TResultadoExplode::Ok;
    }
    return faltouSaida ? TResultadoExplode::FaltaSaida : TResultadoExplode::FaltaEntrada;
}
