#!/usr/bin/env bash
# Constrói o pacote Debian (build-pacote/kap-restaura_VERSÃO_ARQ.deb): instala o que
# falta, configura uma construção Release sem os testes e roda o cpack.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instala-dependencias.sh"
pasta="$raiz/build-pacote"
cmake -S "$raiz" -B "$pasta" -DCMAKE_BUILD_TYPE=Release -DKAP_TESTES=OFF >/dev/null
cmake --build "$pasta" -j"$(nproc)"
(cd "$pasta" && cpack -G DEB)
ls "$pasta"/kap-restaura_*.deb
