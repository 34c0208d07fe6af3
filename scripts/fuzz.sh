#!/usr/bin/env bash
# Constrói os alvos de fuzzing (clang, libFuzzer, AddressSanitizer e
# UndefinedBehaviorSanitizer) e roda cada um por SEGUNDOS sobre as suas sementes,
# os reprodutores guardados em fuzz/regressoes/<alvo> e as pastas extras.
# Uso: scripts/fuzz.sh [SEGUNDOS] [PASTA_DE_CORPUS_EXTRA...]   (padrão: 60 s)
# Sai com 1 e o caminho do reprodutor quando algum alvo acha um defeito.
# KAP_BUILD_FUZZ: pasta da construção (padrão: build-fuzz); KAP_FUZZ_ALVOS: só estes.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-60}
[ $# -gt 0 ] && shift
extras=()
for p in "$@"; do
  extras+=("$(cd "$p" && pwd)")
done
build=${KAP_BUILD_FUZZ:-$raiz/build-fuzz}

# O clang e a biblioteca do libFuzzer (compiler-rt).
precisa=()
command -v clang++ >/dev/null || precisa+=(clang)
if ! command -v clang++ >/dev/null ||
   [ ! -f "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
  precisa+=(libclang-rt-14-dev)
fi
if [ ${#precisa[@]} -gt 0 ]; then
  echo "Instalando: ${precisa[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${precisa[@]}"
fi
"$raiz/scripts/instala-dependencias.sh"

. "$raiz/scripts/lancador.sh"
CC=clang CXX=clang++ cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKAP_FUZZ=ON -DKAP_TESTES=OFF -DKAP_COM_QT=OFF "${lancador[@]}" >/dev/null
cmake --build "$build" --target fuzz -j"${KAP_JOBS:-$(nproc)}"

dic() {
  case "$1" in
    zip_*|cripto) echo "-dict=$raiz/fuzz/dicionarios/zip.dict" ;;
    fita_*) echo "-dict=$raiz/fuzz/dicionarios/fita.dict" ;;
  esac
}

falhou=0
resumo=()
for alvo in "$build"/fuzz/fuzz_*; do
  [ -x "$alvo" ] || continue
  nome=$(basename "$alvo")
  nome=${nome#fuzz_}
  if [ -n "${KAP_FUZZ_ALVOS:-}" ] && [[ " $KAP_FUZZ_ALVOS " != *" $nome "* ]]; then
    continue
  fi
  trabalho="$build/fuzz/trabalho/$nome"
  achados="$build/fuzz/achados/$nome"
  mkdir -p "$trabalho" "$achados"
  cp -n "$build/fuzz/corpus/$nome"/* "$trabalho"/ 2>/dev/null || true
  pastas=("$trabalho")
  [ -d "$raiz/fuzz/regressoes/$nome" ] && pastas+=("$raiz/fuzz/regressoes/$nome")
  pastas+=("${extras[@]}")
  log="$build/fuzz/$nome.log"
  antes=$(find "$achados" -type f | wc -l)
  echo "== $nome: $segundos s"
  set +e
  "$alvo" -max_total_time="$segundos" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$achados/" $(dic "$nome") "${pastas[@]}" >"$log" 2>&1
  rc=$?
  set -e
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  # Reprodutores novos desta rodada (o libFuzzer para no primeiro); saída diferente
  # de zero sem reprodutor também conta como achado.
  novos=$(( $(find "$achados" -type f | wc -l) - antes ))
  [ $rc -ne 0 ] && [ $novos -eq 0 ] && novos=1
  resumo+=("$(printf '%-16s %12s %8s' "$nome" "${execs:-?}" "$novos")")
  if [ $rc -ne 0 ]; then
    falhou=1
    echo "ACHADO em $nome (saída $rc); registro: $log"
    grep -m3 -E 'ERROR|runtime error|gravado fora|link criado|abort' "$log" || true
    for r in $(ls -t "$achados"/* 2>/dev/null | head -3); do
      echo "  reprodutor: $r   (repetir: $alvo $r)"
    done
  fi
done
echo
# Cabeçalho escrito por extenso: o printf conta bytes, e "execuções" tem acentos.
echo "alvo                execuções  achados"
printf '%s\n' "${resumo[@]}"
exit $falhou
