// O núcleo de inflate pela ISA-L (isal_inflate em fluxo, deflate cru). Sem a
// ISA-L na construção, não há núcleo.
#include <algorithm>
#include <limits>

#include "nucleo/InflateNucleo.h"

#ifdef KAP_COM_ISAL
#include <isa-l/igzip_lib.h>

namespace {

class TNucleoIsal final : public TNucleoInflate {
  public:
    // O estado tem ~50 KiB (tabelas e a janela): no heap, com o núcleo.
    TNucleoIsal() {
        isal_inflate_init(&pEstado);
        pEstado.crc_flag = ISAL_DEFLATE;
    }

    void Entrada(const uint8_t* dados, size_t n) override {
        pEstado.next_in = const_cast<uint8_t*>(dados);
        pEstado.avail_in =
            static_cast<uint32_t>(std::min<size_t>(n, std::numeric_limits<uint32_t>::max()));
    }
    size_t EntradaPendente() const override { return pEstado.avail_in; }

    TPassoInflate Passo(uint8_t* saida, size_t capacidade, size_t& produzidos) override {
        if (pInvalido) {
            produzidos = 0;
            return TPassoInflate::Invalido;
        }
        pEstado.next_out = saida;
        pEstado.avail_out = static_cast<uint32_t>(
            std::min<size_t>(capacidade, std::numeric_limits<uint32_t>::max()));
        const uint32_t antes = pEstado.avail_out;
        const int codigo = isal_inflate(&pEstado);
        produzidos = antes - pEstado.avail_out;
        if (codigo < 0) {
            pInvalido = true;  // a ISA-L não promete repetir o erro: guardado aqui
            return TPassoInflate::Invalido;
        }
        return pEstado.block_state == ISAL_BLOCK_FINISH ? TPassoInflate::Fim
                                                        : TPassoInflate::Continua;
    }

  private:
    // Sem zerar os ~50 KiB a cada arquivo: isal_inflate_init prepara o que é lido.
    inflate_state pEstado;
    bool pInvalido = false;
};

}  // namespace

std::unique_ptr<TNucleoInflate> NovoNucleoIsal() {
    return std::make_unique<TNucleoIsal>();
}

bool TemNucleoIsal() {
    return true;
}
#else
bool TemNucleoIsal() {
    return false;
}

std::unique_ptr<TNucleoInflate> NovoNucleoIsal() {
    return nullptr;
}
#endif
