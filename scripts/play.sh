#!/usr/bin/env bash
# Sets up, builds and plays the game. Extra arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh build >&2
if [[ -x build/desktop/vantrel ]]; then
  exec build/desktop/vantrel "$@"
fi
echo "play: the desktop host is not built yet; what exists so far:" >&2
ls build/tests 2>/dev/null | sed 's/^/  /' >&2
