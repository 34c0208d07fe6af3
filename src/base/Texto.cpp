#include "base/Texto.h"

#include <array>

namespace texto {

namespace {

// Em s[i]: uma metade baixa de par substituto na forma de 3 bytes (ED B0..BF xx).
bool MetadeBaixaEm3Bytes(std::string_view s, size_t i) {
    return i + 3 <= s.size() && static_cast<uint8_t>(s[i]) == 0xED &&
           (static_cast<uint8_t>(s[i + 1]) & 0xF0) == 0xB0 &&
           (static_cast<uint8_t>(s[i + 2]) & 0xC0) == 0x80;
}

}  // namespace

WideString DeUtf8(std::string_view s) {
    WideString r;
    r.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<uint8_t>(s[i]);
        uint32_t cp;
        size_t n;
        if (b < 0x80) {
            cp = b;
            n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            n = 4;
        } else {
            r.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + n > s.size()) {
            r.push_back(0xFFFD);
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            auto c = static_cast<uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Uma metade solta na forma de 3 bytes (a de ParaNativo) volta a ser a metade.
        static constexpr uint32_t minimo[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimo[n] || cp > 0x10FFFF) {
            r.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && MetadeBaixaEm3Bytes(s, i + n)) {
            // Um par em duas metades de 3 bytes (CESU) não é metade solta: voltaria
            // ao mesmo UTF-16 que o par de 4 bytes, e dois nomes do disco seriam um.
            r.push_back(0xFFFD);
            r.push_back(0xFFFD);
            i += n + 3;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            r.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            r.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            r.push_back(static_cast<char16_t>(cp));
        }
        i += n;
    }
    return r;
}

namespace {

// metadesSoltas: uma metade solta de par substituto sai na sua forma de 3 bytes
// (ED A0 80..ED BF BF); senão vira U+FFFD.
void Codifica(std::string& r, WideStringView s, bool metadesSoltas) {
    r.reserve(r.size() + s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Um trecho ASCII vai de uma vez.
        size_t fim = i;
        while (fim < s.size() && s[fim] < 0x80) {
            ++fim;
        }
        if (fim > i) {
            const size_t antes = r.size();
            r.resize(antes + (fim - i));
            for (size_t k = i; k < fim; ++k) {
                r[antes + (k - i)] = static_cast<char>(s[k]);
            }
            i = fim;
            if (i == s.size()) {
                break;
            }
        }
        uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF && !metadesSoltas) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            r.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            r.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            r.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            r.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            r.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            r.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            r.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
}

}  // namespace

void AcrescentaUtf8(std::string& r, WideStringView s) {
    Codifica(r, s, false);
}

std::string ParaNativo(WideStringView s) {
    std::string r;
    Codifica(r, s, true);
    return r;
}

std::string ParaUtf8(WideStringView s) {
    std::string r;
    AcrescentaUtf8(r, s);
    return r;
}

namespace {

// 0x80..0x9F do Windows-1252; os cinco buracos da tabela ficam com o próprio valor.
constexpr std::array<char16_t, 32> kAnsi80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// 0x80..0xFF da página 850.
constexpr std::array<char16_t, 128> kOem850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

}  // namespace

char16_t CaractereAnsi(uint8_t b) {
    if (b >= 0x80 && b < 0xA0) {
        return kAnsi80[b - 0x80];
    }
    return b;
}

char16_t CaractereOem850(uint8_t b) {
    return b < 0x80 ? b : kOem850[b - 0x80];
}

WideString DeAnsi(std::string_view bytes) {
    WideString r;
    r.reserve(bytes.size());
    for (char c : bytes) {
        r.push_back(CaractereAnsi(static_cast<uint8_t>(c)));
    }
    return r;
}

std::string ParaAnsi(WideStringView s) {
    std::string r;
    r.reserve(s.size());
    for (char16_t c : s) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            r.push_back(static_cast<char>(c));
            continue;
        }
        char saida = '?';
        for (size_t i = 0; i < kAnsi80.size(); ++i) {
            if (kAnsi80[i] == c) {
                saida = static_cast<char>(0x80 + i);
                break;
            }
        }
        r.push_back(saida);
    }
    return r;
}

namespace {
char16_t Maiuscula(char16_t c) {
    if (c >= u'a' && c <= u'z') {
        return c - 32;
    }
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return c - 32;
    }
    if (c == 0xFF) {
        return 0x178;
    }
    if (c == 0x161 || c == 0x153 || c == 0x17E) {
        return c - 1;
    }
    return c;
}
}  // namespace

WideString Maiusculas(WideStringView s) {
    WideString r(s);
    for (auto& c : r) {
        c = Maiuscula(c);
    }
    return r;
}

bool IguaisSemCaixa(WideStringView a, WideStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (Maiuscula(a[i]) != Maiuscula(b[i])) {
            return false;
        }
    }
    return true;
}

WideString Decimal(uint64_t v) {
    std::string s = std::to_string(v);
    return WideString(s.begin(), s.end());
}

WideString Decimal(int64_t v) {
    std::string s = std::to_string(v);
    return WideString(s.begin(), s.end());
}

}  // namespace texto
