#!/usr/bin/env bash
# The soak: the bot plays many runs headless while the live node count and the resident size are
# sampled at every game over; neither may grow past what the first tenth of the runs reached.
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

awk -v runs="$runs" '
  /^bot run / {
    n++
    for (i = 1; i <= NF; i++) {
      if ($i == "nodes") nodes = $(i + 1) + 0
      if ($i == "rss") rss = $(i + 1) + 0
    }
    if (n <= runs / 10) {
      if (nodes > warmNodes) warmNodes = nodes
      if (rss > warmRss) warmRss = rss
    } else {
      if (nodes > lateNodes) lateNodes = nodes
      if (rss > lateRss) lateRss = rss
    }
    if (n % (runs / 10 > 0 ? int(runs / 10) : 1) == 0) printf "run %5d: nodes %4d, rss %7d kB\n", n, nodes, rss
  }
  END {
    if (n != runs) { printf "soak: %d runs of %d finished\n", n, runs; exit 1 }
    printf "soak: %d runs; first tenth at most %d nodes, %d kB; later at most %d nodes, %d kB\n", n, warmNodes, warmRss, lateNodes, lateRss
    if (lateNodes > warmNodes || lateRss > warmRss) { print "soak: grew past the first runs"; exit 1 }
  }' "$scratch/runs.txt"
