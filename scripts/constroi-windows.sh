#!/usr/bin/env bash
# Construção cruzada para o Windows (64 bits) com o mingw-w64, em build-windows/:
# kap-restaura-cli.exe e kap-gera-exemplo.exe em build-windows/bin, os testes em
# build-windows/testes e o pacote ZIP (build-windows/kap-restaura-VERSÃO-windows-x86_64.zip).
# Instala com apt-get o que falta. Os exemplos da construção e a descoberta dos testes
# rodam os programas sob o Wine, num prefixo dentro de build-windows/.
# Rodar os testes: scripts/testa-windows.sh.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
pasta="$raiz/build-windows"

# O compilador, a zlib e as fontes do GoogleTest para o mingw-w64; o Wine roda os
# programas construídos (exemplos, descoberta dos testes, testes).
"$raiz/scripts/instala-dependencias.sh" cmake ccache g++-mingw-w64-x86-64-posix \
  libz-mingw-w64-dev googletest wine wine64

. "$raiz/scripts/wine.sh"
prepara_wine "$pasta/wine"

. "$raiz/scripts/lancador.sh"
cmake -S "$raiz" -B "$pasta" -DCMAKE_TOOLCHAIN_FILE="$raiz/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAP_COM_QT=OFF -DKAP_ISAL=OFF "${lancador[@]}" >/dev/null
cmake --build "$pasta" -j"${KAP_JOBS:-$(nproc)}"
(cd "$pasta" && cpack -G ZIP >/dev/null)
ls "$pasta"/kap-restaura-*-windows-x86_64.zip
