#!/usr/bin/env bash
# The soak: the bot plays many runs headless while the live node count and the resident size are
# sampled at every game over; neither may keep growing (scripts/soak_judge.awk says how it judges).
# Usage: scripts/soak.sh [runs (default 1000)] [build-dir (default build)]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-1000}
dir=${2:-build}
[[ -x "$dir/desktop/vantrel" ]] || scripts/build.sh "$dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$dir/desktop/vantrel" --headless --bot 0.8 --bot-runs "$runs" --seed 1 --store "$scratch/store.db" \
  --frames 1000000000 >"$scratch/runs.txt" 2>/dev/null

awk -v runs="$runs" -f scripts/soak_judge.awk "$scratch/runs.txt"
