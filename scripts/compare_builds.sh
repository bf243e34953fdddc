#!/usr/bin/env bash
# A seed replays the same runs on any build: the bot's per-run lines and the monkey's summary for a
# few seeds, and the daily run of a few dates (its questions, whoever plays it), must be identical
# between two builds of the desktop host, by default the GCC/libstdc++
# one (build/) and the clang/libc++ one (build-libcxx/, scripts/test.sh --phone). Only the resident
# size, which is the allocator's and not the game's, is left out of the bot's lines.
# Usage: scripts/compare_builds.sh [first-build-dir second-build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

first=${1:-build}
second=${2:-build-libcxx}
for dir in "$first" "$second"; do
  if [[ ! -x "$dir/desktop/vantrel" ]]; then
    echo "compare_builds: $dir/desktop/vantrel is not built" >&2
    exit 1
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# What one build prints for every seed, into one file.
play() {
  local dir=$1 out=$2 seed
  : >"$out"
  for seed in 1 5 9; do
    echo "bot seed $seed" >>"$out"
    VANTREL_URL_OPENER=true "$dir/desktop/vantrel" --headless --store "$scratch/bot-$seed-$(basename "$out").db" \
      --seed "$seed" --bot 0.8 --bot-runs 4 --frames 2000000 2>/dev/null | sed -E 's/, rss [0-9]+ kB//' >>"$out"
  done
  for date in 2027-01-03 2027-02-28 2028-02-29; do
    echo "daily $date" >>"$out"
    VANTREL_URL_OPENER=true "$dir/desktop/vantrel" --headless --store "$scratch/daily-$date-$(basename "$out").db" \
      --date "$date" --seed 2 --bot 0.8 --bot-runs 1 --frames 2000000 2>/dev/null | sed -E 's/, rss [0-9]+ kB//' >>"$out"
  done
  for seed in 3 7 11; do
    echo "monkey seed $seed" >>"$out"
    VANTREL_URL_OPENER=true "$dir/desktop/vantrel" --headless --store "$scratch/monkey-$seed-$(basename "$out").db" \
      --monkey 4000 --seed "$seed" 2>/dev/null | grep '^monkey: seed' >>"$out"
  done
}
play "$first" "$scratch/first"
play "$second" "$scratch/second"

lines=$(grep -c '^bot run\|^bot daily\|^monkey: seed' "$scratch/first" || true)
if [[ $lines -ne 21 ]]; then
  echo "compare_builds: $first printed $lines of the 21 lines expected (15 bot runs, 3 daily runs, 3 monkey summaries)" >&2
  cat "$scratch/first" >&2
  exit 1
fi
if ! diff -u --label "$first" --label "$second" "$scratch/first" "$scratch/second"; then
  echo "compare_builds: the same seeds played differently on $first and $second" >&2
  exit 1
fi
grep '^bot daily' "$scratch/first"
echo "compare_builds: $lines lines identical on $first and $second (bot seeds 1 5 9, daily 2027-01-03 2027-02-28 2028-02-29, monkey seeds 3 7 11)"
