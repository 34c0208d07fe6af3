#include "gera/ZipNome.h"

namespace gera {

namespace {

constexpr char16_t kLetrasOem[] = u"àáäâãåèéëêìíïîòóöôõùúüûýÿçñÀÁÄÂÃÅÈÉËÊÌÍÏÎÒÓÖÔÕÙÚÜÛÝŸÇÑ";

bool ByteOem(char16_t c, uint8_t& byte) {
    for (const char16_t* l = kLetrasOem; *l; ++l) {
        if (*l != c) {
            continue;
        }
        if (c == u'Ÿ') {
            byte = 0x98;
            return true;
        }
        for (int b = 0x80; b < 0x100; ++b) {
            if (texto::CaractereOem850(static_cast<uint8_t>(b)) == c) {
                byte = static_cast<uint8_t>(b);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::string CodificaNomeZip(WideStringView nome, bool unicode) {
    std::string r;
    if (unicode) {
        for (char16_t c : nome) {
            r.push_back(static_cast<char>(c & 0xFF));
            r.push_back(static_cast<char>(c >> 8));
        }
        return r;
    }
    for (char16_t c : nome) {
        uint8_t b;
        if (ByteOem(c, b)) {
            r.push_back(static_cast<char>(b));
        } else {
            r += texto::ParaAnsi(WideStringView(&c, 1));
        }
    }
    return r;
}

}  // namespace gera
