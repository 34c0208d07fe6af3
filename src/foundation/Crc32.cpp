#include "foundation/Crc32.h"

#include <zlib.h>

#ifdef KAP_COM_ISAL
#include <isa-l/crc.h>
#endif

namespace crc32detalhe {

uint32_t PorTabela(uint32_t crc, const void* dados, size_t n) {
    return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(dados), n));
}

bool UsaIsal() {
#ifdef KAP_COM_ISAL
    return true;
#else
    return false;
#endif
}

}  // namespace crc32detalhe

uint32_t Crc32(uint32_t crc, const void* dados, size_t n) {
#ifdef KAP_COM_ISAL
    // A ISA-L escolhe sozinha a versão do processador (com ou sem PCLMULQDQ).
    return crc32_gzip_refl(crc, static_cast<const unsigned char*>(dados), n);
#else
    return crc32detalhe::PorTabela(crc, dados, n);
#endif
}
