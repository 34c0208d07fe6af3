#!/usr/bin/env bash
# Refaz os PNG do ícone a partir do SVG (precisa do rsvg-convert: apt-get install
# librsvg2-bin). Os PNG ficam no repositório: a construção não depende dele.
set -euo pipefail
cd "$(dirname "$0")"
for lado in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$lado" -h "$lado" kap-restaura.svg -o "kap-restaura-$lado.png"
done
