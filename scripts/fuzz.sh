#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) and runs each over its seed corpus
# plus a few seconds of new inputs. Usage: scripts/fuzz.sh [--seconds N] [build-dir]
# A longer run of one target is in the README.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=5
if [[ "${1:-}" == "--seconds" ]]; then
  seconds=${2:?"--seconds takes a number"}
  shift 2
fi
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1 || seconds > 86400)); then
  echo "fuzz: --seconds takes a whole number from 1 to 86400, not '$seconds'" >&2
  exit 2
fi
dir=${1:-build-fuzz}

scripts/setup.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON \
  -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF -DVANTREL_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build "$dir" --target vantrel_fuzz
ctest --test-dir "$dir" -L fuzz --output-on-failure -j "$(nproc)"
