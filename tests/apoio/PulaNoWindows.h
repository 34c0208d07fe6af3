// Testes do que só existe no POSIX (links simbólicos sem privilégio, atributos
// estendidos, sinais): no Windows eles pulam dizendo por quê.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#define KAP_PULA_NO_WINDOWS(razao) GTEST_SKIP() << (razao)
#else
#define KAP_PULA_NO_WINDOWS(razao) static_cast<void>(0)
#endif

// As razões que se repetem.
inline constexpr const char* kSemLinksNoWindows =
    "links simbólicos pedem privilégio no Windows (e o Wine não os cria)";
inline constexpr const char* kSemXattrNoWindows =
    "atributos estendidos são a forma do POSIX; no Windows os fluxos e a segurança vão "
    "para o próprio arquivo";
