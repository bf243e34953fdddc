#!/usr/bin/env bash
# CPU time per frame of a still screen (the menu at rest) in the window, with frames that show
# nothing new skipped and with every frame drawn. Each figure is the difference between a long and
# a short run, so that starting and closing the game cancel out. Needs a display: run it under
# xvfb-run. Usage: bench/still_screen_cpu.sh [build-dir] [frames]
set -euo pipefail
build=${1:-build}
frames=${2:-600}
host="$build/desktop/vantrel"
[[ -x "$host" ]] || { echo "still_screen_cpu: no $host (build first)" >&2; exit 2; }
[[ "$frames" =~ ^[0-9]+$ && "$frames" -gt 0 ]] || { echo "still_screen_cpu: frames must be a positive whole number" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
store="$scratch/store.db"
# A launch before: the introduction has been seen, so the menu stands alone and still.
"$host" --headless --store "$store" --frames 1 >/dev/null 2>&1

# Prints the CPU seconds (user + system) of one windowed run of that many frames.
cpu_of() {
  local out="$scratch/time.txt"
  local TIMEFORMAT='%U %S'
  { time "$host" --store "$store" --frames "$@" >/dev/null 2>&1; } 2>"$out"
  awk '{ printf "%.3f\n", $1 + $2 }' "$out"
}

short=60
long=$((short + frames))
for mode in skip every; do
  flag=()
  [[ $mode == every ]] && flag=(--draw-every-frame)
  a=$(cpu_of "$short" "${flag[@]}")
  b=$(cpu_of "$long" "${flag[@]}")
  per=$(awk -v a="$a" -v b="$b" -v n="$frames" 'BEGIN { printf "%.4f", (b - a) * 1000 / n }')
  echo "$mode: ${short} frames ${a} s, ${long} frames ${b} s, ${per} ms CPU a frame"
  eval "per_$mode=$per"
done
awk -v s="$per_skip" -v e="$per_every" 'BEGIN { if (e > 0) printf "skipped / every frame = %.3f\n", s / e }'
