// Se o teste roda sob o Wine, e as razões dos casos que pulam ali: o que o Wine
// não faz como o Windows (os testes pulam dizendo por quê; no Windows de verdade
// e no POSIX eles rodam).
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

inline bool SobOWine() {
#ifdef _WIN32
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

inline constexpr const char* kWineSemCuringasDos =
    "o Wine não tem os curingas do DOS da busca do Windows (\"?\" que some diante do ponto e "
    "do fim, \"*.\" só para nomes sem ponto)";
inline constexpr const char* kWineSemCriacao =
    "o Wine não grava o tempo de criação (o sistema de arquivos do Linux não deixa)";
inline constexpr const char* kWineSemNormal =
    "o Wine informa o atributo arquivo em todo arquivo, nunca o normal, e não guarda o "
    "temporário";
inline constexpr const char* kWineSomenteLeituraNoUnix =
    "o Wine guarda o somente leitura nos bits do Unix, que o superusuário não respeita";
