#!/usr/bin/env bash
# Instala o que falta, constrói e inicia o programa com janelas. Sem tela gráfica,
# mostra o trabalho do programa com o kap-restaura-cli: restaura o ZIP e a fita de
# exemplo numa pasta temporária e lista o que restaurou.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instala-dependencias.sh"
"$raiz/scripts/constroi.sh"
bin="$raiz/build/bin"
if [ -x "$bin/kap-restaura" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/kap-restaura"
fi
echo "Sem tela gráfica: restaurando os exemplos com o kap-restaura-cli."
destino=$(mktemp -d "${TMPDIR:-/tmp}/kap-restaura-exemplo-XXXXXX")
cli="$bin/kap-restaura-cli"
echo
echo "== Backup ZIP: $bin/exemplos/exemplo.zip"
"$cli" listar "$bin/exemplos/exemplo.zip"
"$cli" restaurar "$bin/exemplos/exemplo.zip" --destino "$destino/zip" --quieto
echo
echo "== Fita (unidade virtual 0 do KAP.ini, sobre $bin/exemplos/exemplo.tap)"
"$cli" fita volumes --unidade 0
"$cli" fita restaurar --unidade 0 --volume 1 --destino "$destino/fita" --quieto
echo
echo "Restaurado em $destino:"
find "$destino" -mindepth 1 | sed "s|^$destino/|  |" | sort
