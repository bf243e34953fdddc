#!/usr/bin/env bash
# The monkey in a window on the phone's drawing path, SDL's GLES2 renderer over EGL (Mesa's under
# Xvfb standing in for the phone's), with every frame drawn in part also drawn whole into a hidden
# twin and the back buffers compared: none may differ, and most must have been drawn in part, or
# the comparison proved nothing. Run by CTest under xvfb-run (label "window").
# Usage: tests/scripts/monkey_egl_test.sh path/to/vantrel [EVENTS]
set -euo pipefail

host=${1:?usage: monkey_egl_test.sh path/to/vantrel [EVENTS]}
events=${2:-400}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
SDL_VIDEO_X11_FORCE_EGL=1 SDL_RENDER_DRIVER=opengles2 SDL_AUDIODRIVER=dummy \
  "$host" --store "$scratch/store.db" --no-sound --monkey "$events" --seed 3 --check-redraw \
  >"$scratch/out" 2>"$scratch/err" || status=$?
cat "$scratch/out"
grep -E "^vantrel: .* window" "$scratch/err" || true

failures=0
if [[ $status -ne 0 ]]; then
  echo "FAIL: the monkey exited $status:"
  tail -20 "$scratch/err"
  failures=$((failures + 1))
fi
if ! grep -q "drawn in part through EGL's" "$scratch/err"; then
  echo "FAIL: the window did not draw in part through EGL"
  failures=$((failures + 1))
fi
summary=$(grep -E "^window redraw check: " "$scratch/out" || true)
if [[ ! $summary =~ ([0-9]+)\ frames\ compared,\ ([0-9]+)\ drawn\ in\ part,\ 0\ differing ]]; then
  echo "FAIL: no clean comparison: '$summary'"
  failures=$((failures + 1))
elif ((BASH_REMATCH[2] * 2 < BASH_REMATCH[1])); then
  echo "FAIL: only ${BASH_REMATCH[2]} of ${BASH_REMATCH[1]} frames drawn in part"
  failures=$((failures + 1))
fi
exit $((failures == 0 ? 0 : 1))
