#include "cli/Json.h"

#include <cstdio>

std::string JsonTexto(const std::string& utf8) {
    std::string r = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
            case '"':
                r += "\\\"";
                break;
            case '\\':
                r += "\\\\";
                break;
            case '\n':
                r += "\\n";
                break;
            case '\r':
                r += "\\r";
                break;
            case '\t':
                r += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    r += buf;
                } else {
                    r += static_cast<char>(c);
                }
        }
    }
    return r + "\"";
}

std::string JsonTexto(const WideString& texto) {
    return JsonTexto(texto::ParaUtf8(texto));
}
