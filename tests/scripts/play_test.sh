#!/usr/bin/env bash
# scripts/play.sh called from another folder: relative paths among the game's arguments mean that
# folder, not the checkout, and it builds the game alone. Runs a copy of the script in a checkout of
# its own, whose build step only writes down what it was asked to build and whose game is the
# built host.
# Usage: tests/scripts/play_test.sh path/to/play.sh path/to/vantrel
set -euo pipefail

play=${1:?usage: play_test.sh path/to/play.sh path/to/vantrel}
host=${2:?usage: play_test.sh path/to/play.sh path/to/vantrel}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

checkout=$scratch/checkout
mkdir -p "$checkout/scripts" "$checkout/build/desktop" "$scratch/elsewhere"
cp "$play" "$checkout/scripts/play.sh"
# The stand-in build writes down what it was asked to build.
printf '#!/bin/sh\necho "$@" >>"%s"\nexit 0\n' "$scratch/built" >"$checkout/scripts/build.sh"
chmod +x "$checkout/scripts/play.sh" "$checkout/scripts/build.sh"
ln -s "$(cd "$(dirname "$host")" && pwd)/$(basename "$host")" "$checkout/build/desktop/vantrel"

cd "$scratch/elsewhere"
printf 'wait 0.1\ndump scripted.json\n' >run.txt
status=0
"$checkout/scripts/play.sh" --headless --store store.db --script run.txt --screenshot end.png \
  >"$scratch/out" 2>"$scratch/err" || status=$?

failures=0
if [[ $status -ne 0 ]]; then
  echo "FAIL: play.sh exited $status:"
  cat "$scratch/err"
  failures=$((failures + 1))
fi
for file in scripted.json end.png store.db; do
  if [[ ! -s "$scratch/elsewhere/$file" ]]; then
    echo "FAIL: $file is not in the folder play.sh was called from"
    failures=$((failures + 1))
  fi
  if [[ -e "$checkout/$file" ]]; then
    echo "FAIL: $file landed in the checkout"
    failures=$((failures + 1))
  fi
done
# Playing builds the game alone, not the tests and benchmarks of a whole build.
if [[ "$(cat "$scratch/built" 2>/dev/null)" != "build vantrel" ]]; then
  echo "FAIL: play.sh asked the build for '$(cat "$scratch/built" 2>/dev/null)', not 'build vantrel'"
  failures=$((failures + 1))
fi
echo "play.sh from another folder: $failures failed"
[[ $failures -eq 0 ]]
