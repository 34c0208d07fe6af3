// O explode retomável contra ele mesmo de uma vez: a mesma entrada dada inteira e
// dada em pedaços de 1 a 7 bytes (com saída também em pedaços de 1 a 7) tem de dar
// os mesmos bytes, o mesmo desfecho e as mesmas sobras; o adaptador da DCL
// (ExplodeDCL), com leituras curtas, também.
#include "ApoioFuzz.h"
#include "foundation/Erros.h"
#include "nucleo/Descompressao.h"
#include "nucleo/Explode.h"

namespace {

constexpr size_t kMaiorSaida = 1 << 20;

struct Desfecho {
    std::vector<uint8_t> saida;
    TResultadoExplode fim = TResultadoExplode::FaltaEntrada;
    size_t sobras = 0;
};

Desfecho DeUmaVez(const std::vector<uint8_t>& entrada) {
    TNucleoExplode nucleo;
    Desfecho d;
    TFluxoExplode f;
    f.next_in = entrada.data();
    f.avail_in = entrada.size();
    std::vector<uint8_t> buffer(kMaiorSaida);
    f.next_out = buffer.data();
    f.avail_out = buffer.size();
    for (;;) {
        const TResultadoExplode r = nucleo.Descomprime(f);
        if (r == TResultadoExplode::Ok) {
            continue;
        }
        d.fim = r;
        d.sobras = f.avail_in;
        break;
    }
    d.saida.assign(buffer.begin(), buffer.end() - static_cast<ptrdiff_t>(f.avail_out));
    return d;
}

Desfecho EmPedacos(const std::vector<uint8_t>& entrada, uint32_t semente) {
    TNucleoExplode nucleo;
    fuzz::Pedacos pedacos(semente);
    Desfecho d;
    TFluxoExplode f;
    size_t dado = 0;
    uint8_t saida[8];
    for (;;) {
        if (f.avail_in == 0 && dado < entrada.size()) {
            const size_t k = std::min(pedacos.Proximo(), entrada.size() - dado);
            f.next_in = entrada.data() + dado;
            f.avail_in = k;
            dado += k;
        }
        const size_t espaco = pedacos.Proximo();
        f.next_out = saida;
        f.avail_out = espaco;
        const TResultadoExplode r = nucleo.Descomprime(f);
        d.saida.insert(d.saida.end(), saida, saida + (espaco - f.avail_out));
        if (d.saida.size() >= kMaiorSaida) {
            d.saida.resize(kMaiorSaida);
            d.fim = TResultadoExplode::FaltaSaida;
            return d;
        }
        if (r == TResultadoExplode::Ok || r == TResultadoExplode::FaltaSaida) {
            continue;
        }
        if (r == TResultadoExplode::FaltaEntrada && dado < entrada.size()) {
            continue;
        }
        d.fim = r;
        d.sobras = f.avail_in + (entrada.size() - dado);
        // Depois de dados inválidos o erro fica até Reinicia.
        if (r == TResultadoExplode::DadosInvalidos && nucleo.Descomprime(f) != r) {
            std::abort();
        }
        return d;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
    const std::vector<uint8_t> entrada(dados, dados + n);
    const Desfecho inteiro = DeUmaVez(entrada);
    const Desfecho pedacos = EmPedacos(entrada, static_cast<uint32_t>(n * 2654435761u));
    if (inteiro.saida.size() >= kMaiorSaida || pedacos.fim == TResultadoExplode::FaltaSaida) {
        return 0;  // saída grande demais para comparar aqui
    }
    if (inteiro.saida != pedacos.saida || inteiro.fim != pedacos.fim ||
        (inteiro.fim == TResultadoExplode::Fim && inteiro.sobras != pedacos.sobras)) {
        std::fprintf(stderr, "inteiro: %zu bytes, fim %d, sobras %zu; pedaços: %zu, %d, %zu\n",
                     inteiro.saida.size(), static_cast<int>(inteiro.fim), inteiro.sobras,
                     pedacos.saida.size(), static_cast<int>(pedacos.fim), pedacos.sobras);
        std::abort();
    }
    // O adaptador da DCL, com leituras de 1 a 7 bytes.
    fuzz::EntradaEmPedacos leitura(entrada, static_cast<uint32_t>(n) + 7);
    fuzz::SaidaColetora saida;
    const TStatusDecodificacao r = ExplodeDCL(leitura, saida);
    const bool completo = inteiro.fim == TResultadoExplode::Fim;
    if (completo != (r == TStatusDecodificacao::Concluida)) {
        std::fprintf(stderr, "ExplodeDCL respondeu %d; o núcleo, %d\n", static_cast<int>(r),
                     static_cast<int>(inteiro.fim));
        std::abort();
    }
    if (completo && saida.bytes != inteiro.saida) {
        std::abort();
    }
    return 0;
}
