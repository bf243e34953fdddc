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
mkdir -p docs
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
