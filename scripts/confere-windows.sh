#!/usr/bin/env bash
# Confere a construção para o Windows contra a do Linux nos exemplos: o
# kap-restaura-cli.exe (sob o Wine) lista, testa e restaura o exemplo.zip e a
# exemplo.tap da própria construção, e o que ele restaura tem os mesmos arquivos,
# bytes e datas de modificação que a restauração do kap-restaura-cli do Linux. E o
# console: num pseudoterminal o Wine dá um console ao programa, onde o pedido de disco
# espera a resposta e o Ctrl+C interrompe (scripts/console-windows.py).
# Precisa de build/ (scripts/constroi.sh; outra pasta em KAP_BUILD) e build-windows/
# (scripts/constroi-windows.sh).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
linux="${KAP_BUILD:-$raiz/build}/bin"
windows="$raiz/build-windows/bin"
. "$raiz/scripts/wine.sh"
prepara_wine "$raiz/build-windows/wine"

trabalho=$(mktemp -d "${TMPDIR:-/tmp}/kap-confere-windows-XXXXXX")
trap 'rm -rf "$trabalho"' EXIT
# Caminhos nativos do Windows para o programa sob o Wine (unidade Z:).
win() { winepath -w "$1" 2>/dev/null; }
cli_win() { wine "$windows/kap-restaura-cli.exe" "$@"; }

# As mesmas fontes para os dois programas: os exemplos da construção do Linux.
zip="$linux/exemplos/exemplo.zip"
tap="$linux/exemplos/exemplo.tap"
cmp "$zip" "$raiz/build-windows/bin/exemplos/exemplo.zip"
cmp "$tap" "$raiz/build-windows/bin/exemplos/exemplo.tap"

# Lista de arquivos com tamanho e data de modificação (segundos), para comparar; uma
# data desta execução (pasta que o backup não data) aparece como "agora".
inicio=$(date +%s)
retrato() {
  (cd "$1" && find . -mindepth 1 -printf '%y %s %T@ %p\n' |
    awk -v i="$inicio" '{ t = int($3); $3 = (t >= i - 1 ? "agora" : t); print }' | sort)
}

falhou=0
compara() {  # nome pasta-linux pasta-windows
  if ! diff <(retrato "$2") <(retrato "$3") >"$trabalho/$1.diff" ||
     ! diff -r "$2" "$3" >>"$trabalho/$1.diff"; then
    echo "DIFERENTE: $1"; cat "$trabalho/$1.diff"; falhou=1
  else
    echo "igual: $1 ($(find "$2" -type f | wc -l) arquivos)"
  fi
}

# listar: o mesmo texto (os caminhos não aparecem na lista).
diff <("$linux/kap-restaura-cli" listar "$zip") <(cli_win listar "$(win "$zip")") &&
  echo "igual: listar exemplo.zip" || falhou=1
diff <("$linux/kap-restaura-cli" fita listar --imagem "$tap" --volume 1) \
     <(cli_win fita listar --imagem "$(win "$tap")" --volume 1) &&
  echo "igual: fita listar exemplo.tap" || falhou=1
# testar
cli_win testar "$(win "$zip")" >/dev/null && echo "ok: testar exemplo.zip" || falhou=1
cli_win fita testar --imagem "$(win "$tap")" --volume 1 >/dev/null &&
  echo "ok: fita testar exemplo.tap" || falhou=1
# A unidade virtual 0 do KAP.ini ao lado do programa (sobre a fita de exemplo).
diff <("$linux/kap-restaura-cli" fita volumes --unidade 0) <(cli_win fita volumes --unidade 0) &&
  echo "igual: fita volumes --unidade 0 (KAP.ini ao lado do programa)" || falhou=1
# restaurar
for lado in linux windows; do mkdir -p "$trabalho/$lado"; done
"$linux/kap-restaura-cli" restaurar "$zip" --destino "$trabalho/linux/zip" --quieto >/dev/null
cli_win restaurar "$(win "$zip")" --destino "$(win "$trabalho/windows")\\zip" --quieto >/dev/null
compara "restaurar exemplo.zip" "$trabalho/linux/zip" "$trabalho/windows/zip"
"$linux/kap-restaura-cli" fita restaurar --imagem "$tap" --volume 1 --destino "$trabalho/linux/fita" \
  --quieto >/dev/null
cli_win fita restaurar --imagem "$(win "$tap")" --volume 1 \
  --destino "$(win "$trabalho/windows")\\fita" --quieto >/dev/null
compara "fita restaurar exemplo.tap" "$trabalho/linux/fita" "$trabalho/windows/fita"

# O console do Windows (o Wine dá um ao programa num pseudoterminal): o pedido de
# disco aparece nele e espera; "c" e Enter cancelam (3); Ctrl+C interrompe (3 e
# "interrompido.") em menos de um segundo.
mkdir -p "$trabalho/discos"
wine "$windows/kap-gera-exemplo.exe" zip "$(win "$trabalho/discos")\\b.zip" --grande 300000 \
  --discos 2 >/dev/null
ultimo="$(win "$trabalho/discos")\\disco2\\b.zip"
console() { python3 "$raiz/scripts/console-windows.py" "$windows/kap-restaura-cli.exe" "$@"; }
confere_console() {  # nome teclas padrão-esperado
  local r
  r=$(console "Cancelar:" "$2" testar "$ultimo")
  if [[ "$r" =~ $3 ]]; then
    echo "ok: console, $1 (${r%%$'\n'*})"
  else
    echo "FALHOU: console, $1"; echo "$r"; falhou=1
  fi
}
confere_console "pedido de disco cancelado com c" 'c\r' '^codigo 3 .*Por favor, insira o disco #1'
confere_console "Ctrl+C no pedido de disco" '\x03' \
  '^codigo 3 segundos 0\.[0-9]+.*kap-restaura-cli: interrompido\.'
exit $falhou
