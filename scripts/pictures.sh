#!/usr/bin/env bash
# The README's pictures: the bot plays from a fresh store on the placeholder pack, headless, and
# writes a PNG of each screen and panel the first time it settles there, into docs/.
# Usage: scripts/pictures.sh [build-dir (default build)]
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build}
[[ -x "$dir/desktop/vantrel" ]] || scripts/build.sh "$dir"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Store pages open with a program that does nothing.
VANTREL_URL_OPENER=true "$dir/desktop/vantrel" --headless --size 270x480 --seed 4 --store "$scratch/store.db" \
  --bot 0.9 --bot-runs 3 --bot-pictures "$scratch" --frames 2000000 >/dev/null 2>"$scratch/log.txt" || {
  tail -5 "$scratch/log.txt" >&2
  exit 1
}
# The menu and a question on other shapes of screen, each 270 pixels wide: a 20:9 phone (as
# 1080x2400), the nearly square inner screen of a foldable (as 1768x2208) and a tablet (as 1200x1920).
shapes="phone_20x9:270x600 foldable:270x337 tablet:270x432"
for entry in $shapes; do
  shape=${entry%%:*}
  mkdir -p "$scratch/$shape"
  VANTREL_URL_OPENER=true "$dir/desktop/vantrel" --headless --size "${entry#*:}" --seed 4 \
    --store "$scratch/$shape/store.db" --bot 0.9 --bot-runs 1 --bot-pictures "$scratch/$shape" \
    --frames 2000000 >/dev/null 2>"$scratch/$shape/log.txt" || {
    tail -5 "$scratch/$shape/log.txt" >&2
    exit 1
  }
done
# The daily challenge's results panel and the Stats panel at two sizes of phone: the bot plays the
# day's run first, then an ordinary one, and looks at both panels.
daily_sizes="540x960 1080x2400"
for size in $daily_sizes; do
  mkdir -p "$scratch/daily_$size"
  VANTREL_URL_OPENER=true "$dir/desktop/vantrel" --headless --size "$size" --seed 4 --date 2027-01-03 \
    --store "$scratch/daily_$size/store.db" --bot 0.9 --bot-runs 4 --bot-pictures "$scratch/daily_$size" \
    --frames 2000000 >/dev/null 2>"$scratch/daily_$size/log.txt" || {
    tail -5 "$scratch/daily_$size/log.txt" >&2
    exit 1
  }
done
mkdir -p docs
for size in $daily_sizes; do
  for pair in game_over:daily_results stats:stats; do
    if [[ ! -f "$scratch/daily_$size/${pair%%:*}.png" ]]; then
      echo "pictures: the bot never reached '${pair%%:*}' at $size with a daily run" >&2
      exit 1
    fi
    cp "$scratch/daily_$size/${pair%%:*}.png" "docs/${pair#*:}_$size.png"
  done
done
for entry in $shapes; do
  shape=${entry%%:*}
  for picture in menu question_kind1; do
    if [[ ! -f "$scratch/$shape/$picture.png" ]]; then
      echo "pictures: the bot never reached '$picture' on the $shape shape" >&2
      exit 1
    fi
    cp "$scratch/$shape/$picture.png" "docs/${shape}_$picture.png"
  done
done
for picture in introduction menu free_stuff more_games leaderboards reward_pop_up rewarded_video \
  question_kind1 question_kind2 question_kind3 score_pop_up game_over feedback_right feedback_wrong bonus_bar \
  pause_panel review review_scrolled; do
  if [[ ! -f "$scratch/$picture.png" ]]; then
    echo "pictures: the bot never reached '$picture'" >&2
    exit 1
  fi
  cp "$scratch/$picture.png" "docs/$picture.png"
done
ls -l docs/*.png
