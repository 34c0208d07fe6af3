#!/bin/sh
# Imagens de todas as janelas do programa, desenhadas na plataforma offscreen.
# Uso: scripts/capturas.sh [PASTA]   (padrão: build-capturas/capturas)
set -e
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${KAP_BUILD:-$raiz/build-capturas}
destino=${1:-$build/capturas}
cmake -S "$raiz" -B "$build" -DKAP_COM_QT=ON >/dev/null
cmake --build "$build" --target kap_testes_qt -j"${KAP_JOBS:-1}" >/dev/null
mkdir -p "$destino"
destino=$(cd "$destino" && pwd)
KAP_CAPTURAS="$destino" QT_QPA_PLATFORM=offscreen \
    "$build/testes/kap_testes_qt" --gtest_filter='Capturas.*'
echo "Capturas em $destino:"
ls "$destino"
