#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [--sanitize | --tsan] [build-dir]
# --tsan builds with ThreadSanitizer and runs only what crosses threads: the queue onto the engine's
# thread (the rest of the engine runs on one thread, and SDL and the GL driver are not built for it).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "--tsan" ]]; then
  shift
  dir=${1:-build-tsan}
  scripts/setup.sh
  cmake -S . -B "$dir" -G Ninja -DVANTREL_TSAN=ON -DVANTREL_BENCH=OFF >/dev/null
  cmake --build "$dir" --target vantrel_engine_queue_tests
  # Run many times over: a race shows only on the interleavings that happen.
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$dir/tests/vantrel_engine_queue_tests" --gtest_repeat=20 \
    --gtest_brief=1
  exit 0
fi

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
