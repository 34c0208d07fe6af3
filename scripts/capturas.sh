#!/bin/sh
# Imagens de todas as janelas do programa, desenhadas na plataforma offscreen, em
# escala 1 e 2 (subpastas 1x e 2x), com a fonte de 10,5 pontos.
# Uso: scripts/capturas.sh [PASTA]   (padrão: build-capturas/capturas)
# KAP_CAPTURAS_FONTE muda o tamanho da fonte; KAP_BUILD, a pasta de construção.
set -e
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${KAP_BUILD:-$raiz/build-capturas}
destino=${1:-$build/capturas}
cmake -S "$raiz" -B "$build" -DKAP_COM_QT=ON >/dev/null
cmake --build "$build" --target kap_testes_qt -j"${KAP_JOBS:-1}" >/dev/null
mkdir -p "$destino"
destino=$(cd "$destino" && pwd)
for escala in 1 2; do
    KAP_CAPTURAS="$destino/${escala}x" KAP_CAPTURAS_FONTE="${KAP_CAPTURAS_FONTE:-10.5}" \
        QT_SCALE_FACTOR=$escala QT_QPA_PLATFORM=offscreen \
        "$build/testes/kap_testes_qt" --gtest_filter='Capturas.*' >/dev/null
done
echo "Capturas em $destino:"
ls "$destino"/1x "$destino"/2x
