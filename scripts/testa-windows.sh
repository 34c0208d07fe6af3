#!/usr/bin/env bash
# Constrói para o Windows (scripts/constroi-windows.sh) e roda os testes dessa
# construção sob o Wine (o CTest os roda pelo emulador que o arquivo de toolchain
# define). Os argumentos vão para o ctest (-R, -E...).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/constroi-windows.sh"
. "$raiz/scripts/wine.sh"
prepara_wine "$raiz/build-windows/wine"
cd "$raiz/build-windows"
ctest --output-on-failure -j"$(nproc)" "$@"
