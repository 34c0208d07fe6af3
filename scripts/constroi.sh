#!/usr/bin/env bash
# Configura e constrói tudo em build/ (programas em build/bin).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
. "$raiz/scripts/lancador.sh"
cmake -S "$raiz" -B "$raiz/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${lancador[@]}" >/dev/null
cmake --build "$raiz/build" -j"$(nproc)"
