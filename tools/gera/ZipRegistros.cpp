#include "gera/ZipRegistros.h"

#include "foundation/Erros.h"
#include "gera/ZipBytes.h"

namespace gera {

namespace {

uint16_t Tamanho16(size_t n) {
    if (n > 0xFFFF) {
        throw WideException(W("Campo longo demais para um registro ZIP."));
    }
    return static_cast<uint16_t>(n);
}

uint32_t Ou32(uint64_t v, bool satura) {
    return satura || v >= kSatura32 ? kSatura32 : static_cast<uint32_t>(v);
}

uint16_t Ou16(uint64_t v, bool satura) {
    return satura || v >= kSatura16 ? kSatura16 : static_cast<uint16_t>(v);
}

}  // namespace

std::vector<uint8_t> CabecalhoLocal(const CamposLocal& c) {
    uint32_t tamanho = c.zip64 ? kSatura32 : 0;
    BytesLE b;
    b.U32(kAssinaturaLocal).U16(c.versao).U16(c.flags).U16(c.metodo);
    b.U16(static_cast<uint16_t>(c.dataHoraDos)).U16(static_cast<uint16_t>(c.dataHoraDos >> 16));
    b.U32(0).U32(tamanho).U32(tamanho);
    b.U16(Tamanho16(c.nome.size())).U16(0).Texto(c.nome);
    return b.b;
}

std::vector<uint8_t> DescritorDeDados(uint32_t crc, uint64_t compactado, uint64_t original,
                                      bool zip64) {
    BytesLE b;
    b.U32(crc);
    if (zip64) {
        b.U64(compactado).U64(original);
    } else {
        b.U32(static_cast<uint32_t>(compactado)).U32(static_cast<uint32_t>(original));
    }
    return b.b;
}

size_t TamanhoExtraZip64(const CamposCentral& c) {
    size_t n = 0;
    n += c.saturaTamanhos ? 16 : 0;
    n += c.saturaDeslocamento ? 8 : 0;
    n += c.saturaDisco ? 4 : 0;
    return n ? n + 4 : 0;
}

std::vector<uint8_t> EntradaCentral(const CamposCentral& c) {
    size_t extra = TamanhoExtraZip64(c) + (c.ntfs ? 36 : 0);
    BytesLE b;
    b.U32(kAssinaturaCentral).U16(c.versao).U16(c.versao).U16(c.flags).U16(c.metodo);
    b.U16(static_cast<uint16_t>(c.dataHoraDos)).U16(static_cast<uint16_t>(c.dataHoraDos >> 16));
    b.U32(c.crc);
    b.U32(c.saturaTamanhos ? kSatura32 : static_cast<uint32_t>(c.compactado));
    b.U32(c.saturaTamanhos ? kSatura32 : static_cast<uint32_t>(c.original));
    b.U16(Tamanho16(c.nome.size())).U16(Tamanho16(extra)).U16(c.comentario ? 1 : 0);
    b.U16(c.saturaDisco ? kSatura16 : static_cast<uint16_t>(c.disco));
    b.U16(0).U32(c.atributos);
    b.U32(c.saturaDeslocamento ? kSatura32 : static_cast<uint32_t>(c.deslocamento));
    b.Texto(c.nome);
    if (size_t z = TamanhoExtraZip64(c)) {
        b.U16(kTagZip64).U16(static_cast<uint16_t>(z - 4));
        if (c.saturaTamanhos) {
            b.U64(c.original).U64(c.compactado);
        }
        if (c.saturaDeslocamento) {
            b.U64(c.deslocamento);
        }
        if (c.saturaDisco) {
            b.U32(c.disco);
        }
    }
    if (c.ntfs) {
        b.U16(kTagNtfs).U16(32).U32(0).U16(1).U16(24);
        b.U64(c.ntfs->ultimaEscrita).U64(c.ntfs->ultimoAcesso).U64(c.ntfs->criacao);
    }
    if (c.comentario) {
        b.U8(*c.comentario);
    }
    if (c.comBlocoSeguranca) {
        b.U32(static_cast<uint32_t>(c.seguranca.size())).Bytes(c.seguranca);
    }
    return b.b;
}

bool PrecisaZip64(const CamposFim& c) {
    return c.entradasNoDisco >= kSatura16 || c.totalEntradas >= kSatura16 ||
           c.tamanhoDiretorio >= kSatura32 || c.inicioDiretorio >= kSatura32 ||
           c.disco >= kSatura16 || c.discoDoDiretorio >= kSatura16;
}

std::vector<uint8_t> Fim64(const CamposFim& c) {
    BytesLE b;
    b.U32(kAssinaturaFim64).U64(44).U16(45).U16(45).U32(c.disco).U32(c.discoDoDiretorio);
    b.U64(c.entradasNoDisco).U64(c.totalEntradas).U64(c.tamanhoDiretorio).U64(c.inicioDiretorio);
    return b.b;
}

std::vector<uint8_t> Localizador64(uint32_t disco, uint64_t deslocamento, uint32_t totalDiscos) {
    BytesLE b;
    b.U32(kAssinaturaLocalizador64).U32(disco).U64(deslocamento).U32(totalDiscos);
    return b.b;
}

std::vector<uint8_t> Fim(const CamposFim& c, bool saturaTudo, const MarcadorKap& marcador) {
    BytesLE b;
    b.U32(kAssinaturaFim).U16(Ou16(c.disco, false)).U16(Ou16(c.discoDoDiretorio, false));
    b.U16(Ou16(c.entradasNoDisco, saturaTudo)).U16(Ou16(c.totalEntradas, saturaTudo));
    b.U32(Ou32(c.tamanhoDiretorio, saturaTudo)).U32(Ou32(c.inicioDiretorio, saturaTudo));
    if (marcador.presente) {
        b.U16(6).Texto("KAP").U16(marcador.versao).U8(marcador.Switches());
    } else {
        b.U16(0);
    }
    return b.b;
}

}  // namespace gera
