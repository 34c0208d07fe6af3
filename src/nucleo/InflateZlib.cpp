// O núcleo de inflate pela zlib (inflate cru, janela de 32 KiB).
#include <zlib.h>

#include <algorithm>
#include <limits>

#include "nucleo/InflateNucleo.h"

namespace {

class TNucleoZlib final : public TNucleoInflate {
  public:
    // Negative window bits select raw deflate, without zlib header or checksum; 15 means 2^15 =
    // 32768 bytes of window.
    TNucleoZlib() { pIniciou = inflateInit2(&pZ, -15) == Z_OK; }
    ~TNucleoZlib() override {
        if (pIniciou) {
            inflateEnd(&pZ);
        }
    }
    // zlib's internal state points back to its z_stream, so a copied object could not go on
    // decoding and would release the same state twice.
    TNucleoZlib(const TNucleoZlib&) = delete;
    TNucleoZlib& operator=(const TNucleoZlib&) = delete;

    bool Iniciou() const { return pIniciou; }

    void Entrada(const uint8_t* dados, size_t n) override {
        pZ.next_in = const_cast<Bytef*>(dados);
        pZ.avail_in = static_cast<uInt>(std::min<size_t>(n, std::numeric_limits<uInt>::max()));
    }
    size_t EntradaPendente() const override { return pZ.avail_in; }

    TPassoInflate Passo(uint8_t* saida, size_t capacidade, size_t& produzidos) override {
        pZ.next_out = saida;
        pZ.avail_out =
            static_cast<uInt>(std::min<size_t>(capacidade, std::numeric_limits<uInt>::max()));
        const uInt antes = pZ.avail_out;
        const int codigo = inflate(&pZ, Z_SYNC_FLUSH);
        // inflate lowers avail_out by what it wrote: 65536 before and 60000 after gives 5536
        // bytes.
        produzidos = antes - pZ.avail_out;
        if (codigo == Z_STREAM_END) {
            return TPassoInflate::Fim;
        }
        // Z_BUF_ERROR: nada a fazer sem mais entrada; o laço decide se é o fim.
        return codigo == Z_OK || codigo == Z_BUF_ERROR ? TPassoInflate::Continua
                                                       : TPassoInflate::Invalido;
    }

  private:
    // Zeroed because inflateInit2 reads zalloc, zfree and opaque; null selects zlib's default
    // allocator.
    z_stream pZ{};
    bool pIniciou = false;
};

}  // namespace

std::unique_ptr<TNucleoInflate> NovoNucleoZlib() {
    auto nucleo = std::make_unique<TNucleoZlib>();
    // On failure the object is destroyed here, and its destructor skips inflateEnd because
    // pIniciou is false.
    if (!nucleo->Iniciou()) {
        return nullptr;
    }
    return nucleo;
}
