#include "zip/ListaZip.h"

WideString TZIPEntry::NomeCompleto() const {
    WideString r;
    r.reserve(pPath.size() + pName.size());
    r.append(pPath);
    r.append(pName);
    return r;
}

uint8_t TZIPEntry::Ratio() const {
    if (pUncompressedSize == 0 || pCompressedSize >= pUncompressedSize) {
        return 0;
    }
    const double r = static_cast<double>(pCompressedSize) / static_cast<double>(pUncompressedSize);
    return static_cast<uint8_t>(100 - static_cast<int>(r * 100));
}

TZIPEntry& TListaZIPEntry::Acrescenta(WideStringView pasta, WideStringView nome) {
    TZIPEntry& e = pEntradas.emplace_back();
    e.pPath = pasta;
    e.pName = nome;
    return e;
}
