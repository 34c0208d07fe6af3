#!/usr/bin/env bash
# Constrói para o Windows (scripts/constroi-windows.sh) e roda os testes dessa
# construção sob o Wine (o CTest os roda pelo emulador que o arquivo de toolchain
# define). Os argumentos vão para o ctest (-R, -E...); KAP_JOBS limita os processos
# da construção e do ctest (padrão: um por núcleo).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/constroi-windows.sh"
. "$raiz/scripts/wine.sh"
prepara_wine "$raiz/build-windows/wine"
cd "$raiz/build-windows"
# Um caso que falha roda de novo uma vez: sob carga, a partida de um processo do Wine
# às vezes falha antes de o programa começar (sem saída nenhuma). Uma falha do
# programa se repete e continua falhando.
ctest --output-on-failure -j"${KAP_JOBS:-$(nproc)}" --repeat until-pass:2 "$@"
