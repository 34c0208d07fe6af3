#include "platform/Processos.h"

namespace plataforma {

namespace {

bool Branco(char16_t c) {
    return c == u' ' || c == u'\t';
}

// O nome do programa: entre aspas (sem escapes) ou até o próximo branco.
size_t LeNomeDoPrograma(WideStringView linha, WideString& nome) {
    size_t i = 0;
    bool aspas = false;
    while (i < linha.size() && (aspas || !Branco(linha[i]))) {
        if (linha[i] == u'"') {
            aspas = !aspas;
        } else {
            nome.push_back(linha[i]);
        }
        ++i;
    }
    return i;
}

// Um argumento depois do nome, a partir de i (já sem brancos antes).
size_t LeArgumento(WideStringView linha, size_t i, WideString& arg) {
    bool aspas = false;
    while (i < linha.size()) {
        char16_t c = linha[i];
        if (c == u'\\') {
            size_t n = 0;
            while (i < linha.size() && linha[i] == u'\\') {
                ++n;
                ++i;
            }
            if (i < linha.size() && linha[i] == u'"') {
                arg.append(n / 2, u'\\');
                if (n % 2 == 1) {
                    arg.push_back(u'"');
                    ++i;
                }
            } else {
                arg.append(n, u'\\');
            }
            continue;
        }
        if (c == u'"') {
            if (aspas && i + 1 < linha.size() && linha[i + 1] == u'"') {
                arg.push_back(u'"');
                i += 2;
                continue;
            }
            aspas = !aspas;
            ++i;
            continue;
        }
        if (!aspas && Branco(c)) {
            break;
        }
        arg.push_back(c);
        ++i;
    }
    return i;
}

}  // namespace

std::vector<WideString> DivideLinhaDeComando(WideStringView linha) {
    std::vector<WideString> args;
    size_t i = 0;
    while (i < linha.size() && Branco(linha[i])) {
        ++i;
    }
    if (i == linha.size()) {
        return args;
    }
    WideString nome;
    i += LeNomeDoPrograma(linha.substr(i), nome);
    args.push_back(std::move(nome));
    for (;;) {
        while (i < linha.size() && Branco(linha[i])) {
            ++i;
        }
        if (i >= linha.size()) {
            break;
        }
        WideString arg;
        i = LeArgumento(linha, i, arg);
        args.push_back(std::move(arg));
    }
    return args;
}

WideString ArgumentoEntreAspas(WideStringView argumento) {
    WideString r = u"\"";
    size_t barras = 0;
    for (char16_t c : argumento) {
        if (c == u'\\') {
            ++barras;
            continue;
        }
        // Barras antes de aspas dobram, e a aspa leva a sua.
        r.append(c == u'"' ? 2 * barras + 1 : barras, u'\\');
        barras = 0;
        r.push_back(c);
    }
    r.append(2 * barras, u'\\');  // antes das aspas que fecham
    r.push_back(u'"');
    return r;
}

namespace {

// Um argumento depois do programa, entre aspas quando precisa.
WideString Cita(const WideString& arg) {
    if (!arg.empty() && arg.find_first_of(u" \t\"") == WideString::npos) {
        return arg;
    }
    return ArgumentoEntreAspas(arg);
}

}  // namespace

WideString JuntaLinhaDeComando(const std::vector<WideString>& argumentos) {
    WideString linha;
    for (size_t i = 0; i < argumentos.size(); ++i) {
        const WideString& a = argumentos[i];
        if (i == 0) {
            const bool aspas = a.empty() || a.find_first_of(u" \t") != WideString::npos;
            linha += aspas ? u"\"" + a + u"\"" : a;
        } else {
            linha += u" " + Cita(a);
        }
    }
    return linha;
}

}  // namespace plataforma
