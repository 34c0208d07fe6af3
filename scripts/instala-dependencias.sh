#!/usr/bin/env bash
# Instala, com apt-get, os pacotes Debian que faltam para construir e testar; com
# argumentos, os pacotes dados no lugar dessa lista (scripts/constroi-windows.sh).
set -euo pipefail

pacotes=(build-essential cmake ccache zlib1g-dev libisal-dev libgtest-dev libgmock-dev qt6-base-dev
         libattr1-dev unzip zip python3 libstorm-dev libdynamite-dev xvfb xauth
         qt6-translations-l10n)
if [ $# -gt 0 ]; then
  pacotes=("$@")
fi
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done
if [ ${#faltam[@]} -eq 0 ]; then
  exit 0
fi
echo "Instalando: ${faltam[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq "${faltam[@]}"
