#!/usr/bin/env bash
# Constrói o pacote Debian (build-pacote/kap-restaura_VERSÃO_ARQ.deb): instala o que
# falta, configura uma construção sem os testes, com a otimização da construção que
# os testes conferem (RelWithDebInfo; o cpack tira os símbolos), e roda o cpack.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instala-dependencias.sh"
pasta="$raiz/build-pacote"
# O pacote sempre com a ISA-L (e a dependência de libisal2, que o dpkg-shlibdeps acha).
cmake -S "$raiz" -B "$pasta" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAP_TESTES=OFF -DKAP_ISAL=EXIGIR >/dev/null
cmake --build "$pasta" -j"$(nproc)"
(cd "$pasta" && cpack -G DEB)
ls "$pasta"/kap-restaura_*.deb
