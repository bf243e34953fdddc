#!/usr/bin/env bash
# Sets up, builds and plays the game in a window. Extra arguments go to the game (see --help); the
# game runs in the folder this is called from, so relative paths in them mean what they say there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Only the game and what it reads (the pack and the sounds): the tests and benchmarks of a full
# build take most of its time, and playing needs none of them.
"$root/scripts/build.sh" build vantrel >&2

headless=0
for argument in "$@"; do
  [[ "$argument" == "--headless" ]] && headless=1
done
if [[ $headless -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<'TEXT'
play: there is no display here (DISPLAY and WAYLAND_DISPLAY are unset), so no window can open.
Run the game headless instead, for example:
  scripts/play.sh --headless --frames 120 --screenshot menu.png --dump menu.json
or drive it with a script of taps and waits (build/desktop/vantrel --help lists the commands):
  scripts/play.sh --headless --script my-script.txt
TEXT
  exit 1
fi
exec "$root/build/desktop/vantrel" "$@"
