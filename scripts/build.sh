#!/usr/bin/env bash
# Configures and builds one build directory, whole or only the targets named after it.
# Usage: scripts/build.sh [--sanitize] [build-dir [target...]]
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=OFF
if [[ "${1:-}" == "--sanitize" ]]; then
  sanitize=ON
  shift
fi
default_dir=build
[[ $sanitize == ON ]] && default_dir=build-sanitize
dir=${1:-$default_dir}
targets=("${@:2}")

scripts/setup.sh
cmake -S . -B "$dir" -G Ninja -DVANTREL_SANITIZE=$sanitize -DVANTREL_BENCH=$([[ $sanitize == ON ]] && echo OFF || echo ON) >/dev/null
if [[ ${#targets[@]} -gt 0 ]]; then
  cmake --build "$dir" --target "${targets[@]}"
else
  cmake --build "$dir"
fi
