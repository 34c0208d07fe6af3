#include "zip/RegistrosLeitura.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/Erros.h"
#include "foundation/Log.h"
#include "foundation/RegrasDeCaminho.h"

namespace {
constexpr uint32_t kErroHandleInvalido = 6;
constexpr uint32_t kErroPosicaoNegativa = 131;
// Leitura curta: o log guarda bytes pedidos, lidos, o erro e onde a leitura parou.
// Falha do próprio log não troca o erro que importa.
[[noreturn]] void FalhaDeLeitura(TFonteZip& fonte, uint32_t pedidos, uint32_t lidos, uint32_t erro,
                                 const WideString& nomeArquivo) {
    if (logger.Existe()) {
        uint64_t posicao = 0;
        fonte.Posiciona(0, plataforma::Origem::Atual, &posicao);
        try {
            logger->LogMessage(
                _WARNING, u"LeituraZip",
                W("Leitura curta em ") + nomeArquivo + u": " + texto::Decimal(pedidos) +
                    W(" bytes pedidos, ") + texto::Decimal(lidos) + W(" lidos, erro ") +
                    texto::Decimal(erro) + W(", parou na posição ") + texto::Decimal(posicao));
        } catch (const EFile&) {
        }
    }
    throw EFileRead(nomeArquivo);
}

}  // namespace

uint32_t TFonteArquivo::Le(void* destino, uint32_t n, uint32_t& lidos) {
    lidos = 0;
    if (!pArquivo.Aberto()) {
        return kErroHandleInvalido;
    }
    return pBuffer ? LeComBuffer(*pBuffer, destino, n, lidos) : pArquivo.Le(destino, n, lidos);
}

uint32_t TFonteArquivo::LeComBuffer(TBufferDeLeitura& b, void* destino, uint32_t n,
                                    uint32_t& lidos) {
    if (b.pInicio == b.pFim) {
        b.pInicio = b.pFim = 0;
        if (n >= TBufferDeLeitura::kLeituraDireta) {
            const uint32_t erro = pArquivo.Le(destino, n, lidos);
            if (erro != 0) {
                b.Descarta();
            }
            b.pPosicaoDoFim += lidos;
            return erro;
        }
        if (b.pDados.empty()) {
            b.pDados.resize(TBufferDeLeitura::kTamanho);
        }
        uint32_t veio = 0;
        if (const uint32_t erro = pArquivo.Le(b.pDados.data(), TBufferDeLeitura::kTamanho, veio)) {
            b.Descarta();  // a posição do sistema avançou o que veio antes do erro
            return erro;
        }
        b.pFim = veio;
        b.pPosicaoDoFim += veio;
    }
    // Entrega só o que está no buffer: uma fonte pode devolver menos que o pedido.
    lidos = std::min(n, b.pFim - b.pInicio);
    if (lidos) {
        std::memcpy(destino, b.pDados.data() + b.pInicio, lidos);
    }
    b.pInicio += lidos;
    return 0;
}

uint32_t TFonteArquivo::Posiciona(int64_t deslocamento, plataforma::Origem origem,
                                  uint64_t* novaPosicao) {
    if (!pArquivo.Aberto()) {
        return kErroHandleInvalido;
    }
    if (pBuffer) {
        return PosicionaComBuffer(*pBuffer, deslocamento, origem, novaPosicao);
    }
    return pArquivo.Posiciona(deslocamento, origem, novaPosicao);
}

uint32_t TFonteArquivo::PosicionaComBuffer(TBufferDeLeitura& b, int64_t deslocamento,
                                           plataforma::Origem origem, uint64_t* novaPosicao) {
    const uint32_t pendentes = b.pFim - b.pInicio;
    if (b.pPosicaoConhecida && origem != plataforma::Origem::Fim) {
        // A posição lógica é a do sistema menos o que ainda não foi entregue.
        const int64_t atual = static_cast<int64_t>(b.pPosicaoDoFim) - pendentes;
        const int64_t alvo =
            origem == plataforma::Origem::Inicio ? deslocamento : atual + deslocamento;
        const int64_t inicioDoBuffer = static_cast<int64_t>(b.pPosicaoDoFim) - b.pFim;
        if (alvo >= inicioDoBuffer && alvo <= static_cast<int64_t>(b.pPosicaoDoFim)) {
            b.pInicio = static_cast<uint32_t>(alvo - inicioDoBuffer);
            if (novaPosicao) {
                *novaPosicao = static_cast<uint64_t>(alvo);
            }
            return 0;
        }
        deslocamento = alvo;
        origem = plataforma::Origem::Inicio;
    } else if (origem == plataforma::Origem::Atual) {
        deslocamento -= pendentes;  // o sistema está adiante do que foi entregue
    }
    uint64_t posicao = 0;
    const uint32_t erro = pArquivo.Posiciona(deslocamento, origem, &posicao);
    if (erro != 0) {
        return erro;  // nada mudou: o buffer continua valendo
    }
    b.pInicio = b.pFim = 0;
    b.pPosicaoDoFim = posicao;
    b.pPosicaoConhecida = true;
    if (novaPosicao) {
        *novaPosicao = posicao;
    }
    return 0;
}

uint32_t TFonteArquivo::Tamanho(uint64_t& tamanho) {
    tamanho = 0;
    if (!pArquivo.Aberto()) {
        return kErroHandleInvalido;
    }
    return pArquivo.Tamanho(tamanho);
}

TFonteMemoria::TFonteMemoria(std::vector<uint8_t> bytes, uint32_t pedaco)
    : pBytes(std::move(bytes)), pPedaco(pedaco) {}

uint32_t TFonteMemoria::Le(void* destino, uint32_t n, uint32_t& lidos) {
    uint64_t resta = pPosicao < pBytes.size() ? pBytes.size() - pPosicao : 0;
    uint64_t conta = std::min<uint64_t>(n, resta);
    if (pPedaco) {
        conta = std::min<uint64_t>(conta, pPedaco);
    }
    if (conta) {
        std::memcpy(destino, pBytes.data() + pPosicao, conta);
    }
    pPosicao += conta;
    lidos = static_cast<uint32_t>(conta);
    return 0;
}

uint32_t TFonteMemoria::Posiciona(int64_t deslocamento, plataforma::Origem origem,
                                  uint64_t* novaPosicao) {
    int64_t base = 0;
    if (origem == plataforma::Origem::Atual) {
        base = static_cast<int64_t>(pPosicao);
    } else if (origem == plataforma::Origem::Fim) {
        base = static_cast<int64_t>(pBytes.size());
    }
    int64_t nova = base + deslocamento;
    if (nova < 0) {
        return kErroPosicaoNegativa;
    }
    pPosicao = static_cast<uint64_t>(nova);
    if (novaPosicao) {
        *novaPosicao = pPosicao;
    }
    return 0;
}

uint32_t TFonteMemoria::Tamanho(uint64_t& tamanho) {
    tamanho = pBytes.size();
    return 0;
}

uint32_t LeAteOFim(TFonteZip& fonte, void* destino, uint32_t n, uint32_t& erro) {
    auto* p = static_cast<uint8_t*>(destino);
    uint32_t total = 0;
    erro = 0;
    while (total < n) {
        uint32_t lidos = 0;
        erro = fonte.Le(p + total, n - total, lidos);
        if (erro != 0 || lidos == 0) {
            break;
        }
        total += lidos;
    }
    return total;
}

void LeRegistro(TFonteZip& fonte, void* destino, uint32_t n, const WideString& nomeArquivo) {
    uint32_t erro = 0;
    uint32_t lidos = LeAteOFim(fonte, destino, n, erro);
    if (lidos == n) {
        return;
    }
    if (lidos == 0 && erro == 0) {
        throw EDCLEOD(WideString());
    }
    FalhaDeLeitura(fonte, n, lidos, erro, nomeArquivo);
}

void LeCampo(TFonteZip& fonte, void* destino, uint32_t n, const WideString& nomeArquivo) {
    uint32_t erro = 0;
    const uint32_t lidos = LeAteOFim(fonte, destino, n, erro);
    if (lidos != n) {
        FalhaDeLeitura(fonte, n, lidos, erro, nomeArquivo);
    }
}

WideString DecodificaNomeRegistro(std::string_view bytes, bool unicode) {
    if (!unicode) {
        return DecodificaNomeZip(bytes.substr(0, bytes.find('\0')));
    }
    WideString nome;
    nome.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t c = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                           (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (c == 0) {
            break;
        }
        nome.push_back(c);
    }
    return nome;
}

TBytesDoCampo::TBytesDoCampo(TFonteZip& fonte, uint32_t n, const WideString& nomeArquivo)
    : pDados(pPilha), pTamanho(n) {
    if (n > kNaPilha) {
        pGrande.resize(n);
        pDados = pGrande.data();
    }
    LeCampo(fonte, pDados, n, nomeArquivo);
}

WideString LeNomeRegistro(TFonteZip& fonte, uint16_t n, bool unicode,
                          const WideString& nomeArquivo) {
    const TBytesDoCampo bytes(fonte, n, nomeArquivo);
    return DecodificaNomeRegistro(bytes.Bytes(), unicode);
}
