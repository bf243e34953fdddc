#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [--sanitize] [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh "$@"
sanitize=no
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize=yes
  shift
fi
dir=${1:-$([[ $sanitize == yes ]] && echo build-sanitize || echo build)}

if [[ $sanitize == yes ]]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
