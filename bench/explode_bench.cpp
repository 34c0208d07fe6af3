// Velocidade do explode: o nosso núcleo contra a libdynamite, no mesmo fluxo (modo de
// literais crus, o único que a libdynamite tem). Não é teste: só imprime MB/s.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ExplodeDynamite.h"
#include "gera/Implode.h"
#include "nucleo/Explode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The generator starts from a fixed seed, so repeated runs measure the same bytes. One draw in 16
// on average appends 64 random bytes and the others append a word. With words averaging 6.5 bytes
// in UTF-8, that is about 4 random bytes against 6.1 of text per draw, so roughly 40% of the
// sample barely compresses.
Bytes Amostra(size_t n) {
    static const char* const palavras[] = {"restauração ", "backup ", "arquivo ", "fita ",
                                           "de ",          "volume ", "\r\n",     "pasta "};
    std::mt19937 g(42);
    Bytes b;
    while (b.size() < n) {
        if (g() % 16 == 0) {
            for (int i = 0; i < 64; ++i) {
                b.push_back(static_cast<uint8_t>(g()));
            }
        } else {
            const char* p = palavras[g() % std::size(palavras)];
            b.insert(b.end(), p, p + std::strlen(p));
        }
    }
    // The last append can pass n by up to 63 bytes; the cut keeps the size exact.
    b.resize(n);
    return b;
}

// Divides the full byte count by the time of one call, so f has to redo the whole job on every
// call. MB here means 10^6 bytes: 33,554,432 bytes in 0.1 s give 335.5 MB/s.
template <typename F>
double MelhorMBs(size_t bytes, F&& f) {
    double melhor = 0;
    for (int r = 0; r < 5; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> dt = std::chrono::steady_clock::now() - t0;
        melhor = std::max(melhor, bytes / 1e6 / dt.count());
    }
    return melhor;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const bool ajuda = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fputs(
            "uso: explode_bench\n"
            "Mede o explode (MB/s) contra a libdynamite sobre 32 MiB de amostra; sem opções.\n",
            ajuda ? stdout : stderr);
        return ajuda ? 0 : 2;
    }
    const Bytes original = Amostra(32u << 20);
    const Bytes comprimido = gera::Implode(original.data(), original.size(), false, 6);
    std::printf("amostra: %zu bytes, comprimida: %zu bytes\n", original.size(), comprimido.size());

    Bytes saida(original.size());
    const double nosso = MelhorMBs(original.size(), [&] {
        // A new core and a new stream for each repetition, so no decoder state passes from one to
        // the next.
        TNucleoExplode nucleo;
        // Entrada e saída em pedaços do tamanho usado pelo adaptador.
        const size_t kPedaco = 12596;
        TFluxoExplode f;
        size_t posicao = 0;
        uint8_t* out = saida.data();
        for (;;) {
            if (f.avail_in == 0) {
                f.next_in = comprimido.data() + posicao;
                f.avail_in = std::min(kPedaco, comprimido.size() - posicao);
                posicao += f.avail_in;
            }
            f.next_out = out;
            // The window is clipped at the end of saida. If the calls fill their windows, 2,663
            // full pieces leave a last one of 11,284 bytes.
            f.avail_out = std::min<size_t>(kPedaco, saida.data() + saida.size() - out);
            const TResultadoExplode r = nucleo.Descomprime(f);
            out = f.next_out;
            // Lack of input ends the loop only once posicao has reached the end; before that, the
            // next turn refills the stream.
            if (r == TResultadoExplode::Fim || r == TResultadoExplode::DadosInvalidos ||
                (r == TResultadoExplode::FaltaEntrada && posicao == comprimido.size())) {
                break;
            }
        }
    });
    const bool nossoCerto = saida == original;

    Bytes saidaDynamite;
    const double dynamite = MelhorMBs(original.size(), [&] {
        // clear keeps the capacity, so the reserve below allocates just in the first repetition.
        saidaDynamite.clear();
        saidaDynamite.reserve(original.size());
        explode_teste::ExplodeDynamite(comprimido, saidaDynamite);
    });
    const bool dynamiteCerto = saidaDynamite == original;

    std::printf("explode nosso:     %8.1f MB/s%s\n", nosso, nossoCerto ? "" : "  (SAÍDA ERRADA)");
    std::printf("libdynamite:       %8.1f MB/s%s\n", dynamite,
                dynamiteCerto ? "" : "  (SAÍDA ERRADA)");
    // Exit code 0 means both outputs matched the sample and 1 that one differed; 2 is kept for
    // wrong usage.
    return nossoCerto && dynamiteCerto ? 0 : 1;
}
