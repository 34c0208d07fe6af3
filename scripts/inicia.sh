#!/usr/bin/env bash
# Instala o que falta, constrói e inicia o programa.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instala-dependencias.sh"
"$raiz/scripts/constroi.sh"
bin="$raiz/build/bin"
if [ -x "$bin/kap-restaura" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/kap-restaura"
fi
if [ -x "$bin/kap-restaura-cli" ]; then
  echo "Sem tela gráfica: mostrando o programa de linha de comando."
  exec "$bin/kap-restaura-cli" "$@"
fi
echo "Construído em $bin."
ls "$bin"
