#!/usr/bin/env bash
# Configures and builds one build directory. Usage: scripts/build.sh [--sanitize] [build-dir]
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

scripts/setup.sh
cmake -S . -B "$dir" -G Ninja -DVANTREL_SANITIZE=$sanitize -DVANTREL_BENCH=$([[ $sanitize == ON ]] && echo OFF || echo ON) >/dev/null
cmake --build "$dir"
